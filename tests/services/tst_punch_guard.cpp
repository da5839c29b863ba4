/*
 * Table-driven checks of PunchGuard's two functions, run against a fixed current time so that
 * results never depend on the wall clock. punchRefusal takes an action and a UserStatus built from
 * a presence code and a last stamp time. It returns either a refusal text or nothing, and the rows
 * pin each message, the 60-second window after a stamp, and the rule that an unknown presence
 * never refuses. confirmationTime chooses between a server-reported time and local time, depending
 * on how far apart they are.
 */
#include "api/user_status.h"
#include "services/punch_guard.h"

#include <QJsonObject>
#include <QTest>

#include <optional>

// Registers PunchAction as a metatype, which QTest::addColumn and QFETCH need for a column of this
// enum type.
Q_DECLARE_METATYPE(PunchAction)

namespace {

// The fixed "now" passed to every call; stamps in the rows are offsets from it, so the elapsed
// seconds are exact.
const QDateTime kNow(QDate(2024, 3, 11), QTime(16, 0));

// Builds the status the way it arrives as JSON; rows that do not test the stamp window leave
// laststamptime empty.
UserStatus statusOf(int presence, const QString &lastStamp = QString())
{
    return UserStatus::fromJson({ { "presencestate", presence }, { "laststamptime", lastStamp } });
}

QString stampBefore(int seconds)
{
    // Negative seconds give a stamp after now: stampBefore(-30) is 30 s in the future.
    return kNow.addSecs(-seconds).toString(Qt::ISODate);
}

} // namespace

class TestPunchGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void punchRefusal_data();
    void punchRefusal();
    void confirmationTime_data();
    void confirmationTime();
};

void TestPunchGuard::punchRefusal_data()
{
    QTest::addColumn<PunchAction>("action");
    QTest::addColumn<int>("presence");
    QTest::addColumn<QString>("lastStamp");
    QTest::addColumn<QString>("refusal");

    const QString tooSoon = QStringLiteral("Sie haben gerade erst eingestempelt. Bitte einen "
                                           "Moment warten — sonst löscht der Server beide Stempel "
                                           "wieder.");
    // Presence codes as the status JSON carries them; the rows use 0 as a code the guard treats as
    // unknown.
    const int present = 1, absent = 2, onBreak = 3, unknown = 0;
    QTest::newRow("come while present")
        << PunchAction::come << present << QString() << "Sie sind bereits eingestempelt.";
    QTest::newRow("come on a break") << PunchAction::come << onBreak << QString()
                                     << "Sie sind in der Pause. Bitte zuerst die Pause beenden.";
    QTest::newRow("come while absent") << PunchAction::come << absent << QString() << QString();
    QTest::newRow("leave while absent")
        << PunchAction::leave << absent << QString() << "Sie sind nicht eingestempelt.";
    // Leaving is refused from 0 to 59 seconds after the last stamp and allowed from 60 on; the
    // rows at 0, 30, 59 and 60 s fix both edges.
    QTest::newRow("leave 30 s after the stamp")
        << PunchAction::leave << present << stampBefore(30) << tooSoon;
    QTest::newRow("leave 59 s after the stamp")
        << PunchAction::leave << present << stampBefore(59) << tooSoon;
    QTest::newRow("leave 60 s after the stamp")
        << PunchAction::leave << present << stampBefore(60) << QString();
    QTest::newRow("leave at the second of the stamp")
        << PunchAction::leave << present << stampBefore(0) << tooSoon;
    // A stamp 30 s ahead of now gives a negative elapsed time, which is not treated as too soon.
    QTest::newRow("leave with a stamp after now")
        << PunchAction::leave << present << stampBefore(-30) << QString();
    // The window also applies on a break, not only while present.
    QTest::newRow("leave on a break soon after the stamp")
        << PunchAction::leave << onBreak << stampBefore(10) << tooSoon;
    QTest::newRow("pause while absent") << PunchAction::pause << absent << QString()
                                        << "Sie sind nicht eingestempelt — eine Pause ist erst "
                                           "nach \"Kommt\" möglich.";
    QTest::newRow("pause while present") << PunchAction::pause << present << QString() << QString();
    QTest::newRow("pause on a break") << PunchAction::pause << onBreak << QString() << QString();
    // Each action gets its own row; %d formats the enum value so that the row names stay distinct.
    for (const PunchAction action : { PunchAction::come, PunchAction::leave, PunchAction::pause }) {
        QTest::addRow("unknown state never refuses (%d)", int(action))
            << action << unknown << stampBefore(5) << QString();
    }
}

void TestPunchGuard::punchRefusal()
{
    QFETCH(PunchAction, action);
    QFETCH(int, presence);
    QFETCH(QString, lastStamp);
    QFETCH(QString, refusal);

    const std::optional<QString> result
        = PunchGuard::punchRefusal(action, statusOf(presence, lastStamp), kNow);
    // Both comparisons are needed, because value_or alone cannot tell nothing apart from a refusal
    // that holds an empty string.
    QCOMPARE(result.value_or(QString()), refusal);
    QCOMPARE(result.has_value(), !refusal.isEmpty());
}

void TestPunchGuard::confirmationTime_data()
{
    QTest::addColumn<int>("serverOffsetSeconds");
    QTest::addColumn<bool>("serverTimeShown");

    QTest::newRow("4 minutes behind") << -240 << true;
    QTest::newRow("4 minutes ahead") << 240 << true;
    // At 300 s the server time is still shown, so the 5-minute limit is inclusive; at 360 s the
    // result falls back to local time.
    QTest::newRow("exactly 5 minutes") << -300 << true;
    QTest::newRow("6 minutes behind") << -360 << false;
    QTest::newRow("6 minutes ahead") << 360 << false;
}

void TestPunchGuard::confirmationTime()
{
    QFETCH(int, serverOffsetSeconds);
    QFETCH(bool, serverTimeShown);

    const QDateTime server = kNow.addSecs(serverOffsetSeconds);
    QCOMPARE(PunchGuard::confirmationTime(server, kNow), serverTimeShown ? server : kNow);
    // Without a server time the result is local now, whatever the offset.
    QCOMPARE(PunchGuard::confirmationTime(std::nullopt, kNow), kNow);
}

QTEST_GUILESS_MAIN(TestPunchGuard)
#include "tst_punch_guard.moc"
