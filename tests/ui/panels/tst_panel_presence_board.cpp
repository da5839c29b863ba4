/*
 * Drives the presence board dialog against the simulated panel backend and checks what it shows:
 * the headline count of colleagues in the house, the present and on-break groups with their "seit"
 * times, the absent group hidden behind a toggle, the empty and error states, and how the shared
 * loading monitor is held and released. Each test starts a fresh panel screen in init and stops it
 * in cleanup. open() starts the dialog's show coroutine, and close() clicks the close button and
 * waits for that coroutine, so each test closes what it opened. Server answers are scripted per
 * RPC name before opening, so the dialog's first load already sees them.
 */
#include "api/qv_exception.h"
#include "panel_backend.h"
#include "panel_screen.h"
#include "punch_test_support.h"
#include "services/punch_service.h"
#include "ui/panels/presence_board.h"
#include "ui/panels/presence_board_dialog.h"
#include "ui/widgets/elided_label.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScroller>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

// RPC name the board's list is fetched under; scripts and request counts in the tests are keyed by
// it.
const QString kBoard = QStringLiteral("GetActiveTimestamps");

/// A row of the server's list; state 1 present, 2 absent, 3 on break.
QJsonObject row(int index, int state, const QString &firstStamp = QStringLiteral("07:05"))
{
    // Indexed by the state number, so index 0 is an unused placeholder and states 1 to 3 map to
    // their texts; a state outside 0 to 3 would make at() fail.
    static const QStringList texts{ {}, "Anwesend", "Abwesend", "In der Pause" };
    // The user number pads the index to 12 decimal digits, e.g. index 7 ends in 000000000007, so
    // each row gets a distinct id; names follow VornameN NachnameN so tests can predict the shown
    // text.
    QJsonObject json{
        { "user_nr",
            QStringLiteral("{0A1B2C3D-0000-4000-8000-%1}").arg(index, 12, 10, QChar('0')) },
        { "firstname", QStringLiteral("Vorname%1").arg(index) },
        { "lastname", QStringLiteral("Nachname%1").arg(index) }, { "presencestate", state },
        { "presencestatetext", texts.at(state) }
    };
    // An empty firstStamp leaves firststamptime out entirely, giving a row without a first stamp.
    if (!firstStamp.isEmpty())
        json.insert("firststamptime", "2026-03-11T" + firstStamp + ":00");
    return json;
}

} // namespace

// The helpers look parts up by object name on every call instead of keeping pointers, because the
// tests expect parts to appear, disappear or change after loading, toggling and retrying.
class TestPanelPresenceBoard : public QObject
{
    Q_OBJECT

private:
    PanelScreen _panel;

    // Finds the dialog anywhere under the panel window; the helpers below dereference it, so they
    // assume a dialog is open.
    PresenceBoardDialog *dialog() const
    {
        return _panel.window()->findChild<PresenceBoardDialog *>();
    }
    // Returns null when the dialog has no child of that type and name, which several tests use to
    // assert that a part is absent.
    template <typename T>
    T *part(const char *name) const
    {
        return dialog()->findChild<T *>(QString::fromLatin1(name));
    }
    // Hands the backend's employee service and its loading monitor to the dialog; the returned
    // task completes only when the dialog closes, so it must be passed to close() or awaited.
    QCoro::Task<void> open()
    {
        return PresenceBoardDialog::show(
            _panel.window(), _panel.backend().employees(), _panel.backend().loading());
    }
    // Loading runs through the event loop, so tests poll this with QTRY_VERIFY rather than
    // checking it once.
    bool loaded() const { return !dialog()->board()->isLoading(); }
    // Only labels visible within the dialog count, so collapsed absent rows are left out and the
    // result follows the toggle state; order is widget order.
    QStringList names() const
    {
        QStringList shown;
        for (const ElidedLabel *name :
            dialog()->findChildren<ElidedLabel *>(QStringLiteral("presenceName"))) {
            if (name->isVisibleTo(dialog()))
                shown << name->text();
        }
        return shown;
    }
    // Blocks on the show task after the click, so the coroutine has finished before cleanup()
    // stops the panel.
    void close(QCoro::Task<void> showing) const
    {
        QTest::mouseClick(part<QPushButton>("presenceBoardClose"), Qt::LeftButton);
        blockingWait(std::move(showing));
    }

private Q_SLOTS:
    void initTestCase() { PanelBackend::prepareApplication(); }
    void init()
    {
        QString error;
        // The panel runs at 1024x768; start reports why it failed through error, which becomes the
        // failure message.
        QVERIFY2(_panel.start(QSize(1024, 768), &error), qPrintable(error));
    }
    void cleanup() { _panel.stop(); }

    // Compares the dialog with the list the employee service itself returns, so expectations
    // follow the demo data instead of fixed names.
    void colleaguesOfTheDemoCompany()
    {
        // Fetched directly before opening, only to learn the expected counts.
        const QList<PresenceEntry> expected
            = blockingWait(_panel.backend().employees().presenceBoard());
        qsizetype present = 0;
        qsizetype onBreak = 0;
        for (const PresenceEntry &entry : expected) {
            // Each comparison adds 1 when true and 0 otherwise, counting entries per state.
            present += entry.presenceState() == PresenceState::present;
            onBreak += entry.presenceState() == PresenceState::onBreak;
        }
        // The demo company has colleagues in and on a break at noon, each since a first stamp.
        QVERIFY(present >= 3);
        QVERIFY(onBreak >= 1);

        QCoro::Task<void> showing = open();
        QCOMPARE(part<QLabel>("presenceBoardTitle")->text(), QStringLiteral("Wer ist da?"));
        // Checked right after show returns: the monitor is already held before the answer arrives.
        QVERIFY(_panel.backend().loading().isLoading());
        QTRY_VERIFY(loaded());
        QVERIFY(!_panel.backend().loading().isLoading());
        // The headline counts present plus on break against the whole list including absent ones;
        // e.g. 4 present and 1 on break out of 9 gives "5 von 9 im Haus".
        QCOMPARE(part<QLabel>("presenceTitle")->text(),
            QStringLiteral("%1 von %2 im Haus").arg(present + onBreak).arg(expected.size()));
        QCOMPARE(part<QLabel>("presenceGroupPresent")->text(),
            QStringLiteral("Anwesend (%1)").arg(present));
        QCOMPARE(part<QLabel>("presenceGroupBreak")->text(),
            QStringLiteral("In Pause (%1)").arg(onBreak));
        // Every entry's name is visible; since absent rows are collapsed by default, this also
        // asserts the demo list has no absent colleague.
        QCOMPARE(names().size(), expected.size());
        for (const QLabel *since :
            dialog()->findChildren<QLabel *>(QStringLiteral("presenceSince")))
            QVERIFY2(since->text().startsWith(QStringLiteral("seit ")), qPrintable(since->text()));
        // The list scrolls by dragging.
        QVERIFY(QScroller::hasScroller(
            part<QWidget>("presenceBoardScroll")
                ->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport"))));
        close(std::move(showing));
    }

    // Books through the same punch service the terminal uses, then checks that the board shows the
    // booking and, after a refresh, the break.
    void boardFollowsTheBookings()
    {
        // Settings are read through a lambda on each use, and the clock is the backend's
        // controllable one, so advancing it below also moves the punch service's time.
        PunchService punch(
            _panel.backend().client(), [this] { return _panel.backend().settings(); },
            _panel.backend().clock().clock());
        const QString anna = _panel.backend().userOf(4711);
        blockingWait(punch.punchIn(anna, QStringLiteral("2026-03-11T12:00:00")));

        QCoro::Task<void> showing = open();
        QTRY_VERIFY(loaded());
        // Finds a colleague's row by the exact shown name; the row is the name label's parent,
        // which also holds its presenceSince label. Null when the name is not shown.
        const auto lineOf = [this](const QString &name) -> QWidget * {
            for (ElidedLabel *label :
                dialog()->findChildren<ElidedLabel *>(QStringLiteral("presenceName"))) {
                if (label->text() == name)
                    return label->parentWidget();
            }
            return nullptr;
        };
        QWidget *line = lineOf(QStringLiteral("Anna Müller"));
        QVERIFY(line);
        QCOMPARE(line->findChild<QLabel *>(QStringLiteral("presenceSince"))->text(),
            QStringLiteral("seit 12:00"));
        // Reads the number in parentheses of a group header, e.g. "In Pause (2)": mid after '('
        // gives "2)", chopped(1) gives "2", toInt gives 2.
        const auto count = [this](const char *group) {
            const QString text = part<QLabel>(group)->text();
            return text.mid(text.indexOf('(') + 1).chopped(1).toInt();
        };
        const int present = count("presenceGroupPresent");
        const int onBreak = count("presenceGroupBreak");

        // Her break moves her from one group to the other.
        _panel.backend().clock().advance(5min);
        // The backend clock was moved five minutes first, matching the break stamp passed here.
        blockingWait(punch.toggleBreak(anna, QStringLiteral("2026-03-11T12:05:00")));
        // Space on the refresh button reloads the list from the server.
        QTest::keyClick(part<QToolButton>("presenceRefresh"), Qt::Key_Space);
        // loaded() alone is already true from the first load, so the break count is polled too to
        // wait for the refreshed data.
        QTRY_VERIFY(loaded() && count("presenceGroupBreak") == onBreak + 1);
        QCOMPARE(count("presenceGroupPresent"), present - 1);
        // She is still listed after moving groups.
        QVERIFY(lineOf(QStringLiteral("Anna Müller")));
        close(std::move(showing));
    }

    // Feeds twelve scripted rows and checks grouping, order, the since column and the absent
    // toggle.
    void groupsAndAbsentColleagues()
    {
        QJsonArray rows;
        // States of rows 1 to 12: present are 1, 3, 5, 8 and 11, on break 4 and 9, absent 2, 6, 7,
        // 10 and 12; that gives 5 present, 2 on break, 7 in the house and 5 absent.
        const QList<int> states{ 1, 2, 1, 3, 1, 2, 2, 1, 3, 2, 1, 2 };
        for (qsizetype index = 0; index < states.size(); ++index)
            rows.append(row(int(index) + 1, states.at(index), index == 4 ? QString() : "07:05"));
        // Scripted before opening, so the dialog's first load gets these rows.
        answer(_panel.backend().server(), kBoard, rows);

        QCoro::Task<void> showing = open();
        QTRY_VERIFY(loaded());
        QCOMPARE(part<QLabel>("presenceTitle")->text(), QStringLiteral("7 von 12 im Haus"));
        QCOMPARE(part<QLabel>("presenceGroupPresent")->text(), QStringLiteral("Anwesend (5)"));
        QCOMPARE(part<QLabel>("presenceGroupBreak")->text(), QStringLiteral("In Pause (2)"));
        QVERIFY(!part<QLabel>("presenceEmpty"));
        // Present group first, then on break, each in server order; absent rows are hidden.
        QCOMPARE(names(),
            (QStringList{ "Vorname1 Nachname1", "Vorname3 Nachname3", "Vorname5 Nachname5",
                "Vorname8 Nachname8", "Vorname11 Nachname11", "Vorname4 Nachname4",
                "Vorname9 Nachname9" }));
        // Collected over all since labels, hidden absent rows included; the visible ones come
        // first, so the third entry is row 5.
        QStringList since;
        for (const QLabel *label :
            dialog()->findChildren<QLabel *>(QStringLiteral("presenceSince")))
            since << label->text();
        // A present colleague without a first stamp shows the state instead of a time.
        QCOMPARE(since,
            (QStringList{ "seit 07:05", "seit 07:05", "Anwesend", "seit 07:05", "seit 07:05",
                "seit 07:05", "seit 07:05" }));

        auto *toggle = part<QPushButton>("presenceAbsentToggle");
        // The toggle names how many absent rows it hides.
        QCOMPARE(toggle->text(), QStringLiteral("5 Abwesende anzeigen"));
        // Focus first, so Return reaches the button by keyboard.
        toggle->setFocus();
        QTest::keyClick(toggle, Qt::Key_Return);
        // Looked up again by name and polled, since the toggle changes after the key press.
        QTRY_COMPARE(part<QPushButton>("presenceAbsentToggle")->text(),
            QStringLiteral("Abwesende ausblenden"));
        QCOMPARE(names().size(), 12);
        // Absent rows follow the in-house groups, so the last visible name is row 12.
        QCOMPARE(names().last(), QStringLiteral("Vorname12 Nachname12"));
        // An absent colleague is shown with the state, even with a first stamp today.
        QCOMPARE(dialog()->findChildren<QLabel *>(QStringLiteral("presenceSince")).last()->text(),
            QStringLiteral("Abwesend"));
        // Space hides them again, back to the seven in-house names.
        QTest::keyClick(part<QPushButton>("presenceAbsentToggle"), Qt::Key_Space);
        QTRY_COMPARE(names().size(), 7);
        close(std::move(showing));
    }

    // Three answers with nothing usable: an empty array, a string instead of an array, and an
    // array whose items are not objects.
    void emptyOrUnreadableList_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("empty list") << QJsonValue(QJsonArray());
        QTest::newRow("garbage") << QJsonValue(QStringLiteral("keine Liste"));
        QTest::newRow("rows that are no objects") << QJsonValue(QJsonArray{ 1, "x", QJsonValue() });
    }

    void emptyOrUnreadableList()
    {
        QFETCH(QJsonValue, answer);
        // Qualified because QFETCH declared a local named answer that hides the helper function.
        PunchTestSupport::answer(_panel.backend().server(), kBoard, answer);
        QCoro::Task<void> showing = open();
        QTRY_VERIFY(loaded());
        // Every unusable answer ends like an empty list: zero counts and only the empty message,
        // with no groups and no toggle.
        QCOMPARE(part<QLabel>("presenceTitle")->text(), QStringLiteral("0 von 0 im Haus"));
        QCOMPARE(part<QLabel>("presenceEmpty")->text(),
            QStringLiteral("Zurzeit ist niemand eingestempelt."));
        QVERIFY(!part<QLabel>("presenceGroupPresent"));
        QVERIFY(!part<QLabel>("presenceGroupBreak"));
        QVERIFY(!part<QPushButton>("presenceAbsentToggle"));
        close(std::move(showing));
    }

    void failureShowsTheMessageAndRetries()
    {
        // Two error answers: one is consumed by the direct call below to learn the message text,
        // one by the dialog's first load, so the retry gets the server's normal answer.
        _panel.backend().server().script(
            kBoard, SimScript::answer(200, rpcError(QStringLiteral("Datenbank weg"))).only(2));
        QString message;
        try {
            blockingWait(_panel.backend().employees().presenceBoard());
        } catch (const QvException &failure) {
            message = failure.message();
        }
        // A non-empty message makes the comparison below check real text.
        QVERIFY(!message.isEmpty());

        QCoro::Task<void> showing = open();
        // Polled, since the error label appears only after the failed answer arrived.
        QTRY_VERIFY(part<QLabel>("presenceError"));
        QCOMPARE(part<QLabel>("presenceError")->text(), message);
        // The monitor is released on failure as well, and no list is shown.
        QVERIFY(!_panel.backend().loading().isLoading());
        QVERIFY(!part<QLabel>("presenceTitle"));

        // Retry loads again; the title replaces the error once the list arrives.
        QTest::mouseClick(part<QPushButton>("presenceRetry"), Qt::LeftButton);
        QTRY_VERIFY(part<QLabel>("presenceTitle"));
        QVERIFY(!part<QLabel>("presenceError"));
        QVERIFY(!_panel.backend().loading().isLoading());
        close(std::move(showing));
    }

    void refreshHoldsTheSessionUntilTheListHasArrived()
    {
        QCoro::Task<void> showing = open();
        QTRY_VERIFY(loaded());
        const qsizetype before = _panel.backend().server().requestsFor(kBoard).size();
        // Delays only the next board answer by 300 ms, so the loading state can be seen between
        // the key press and the answer.
        _panel.backend().server().script(kBoard, SimScript::delayed(300ms).once());
        auto *refresh = part<QToolButton>("presenceRefresh");
        QCOMPARE(refresh->toolTip(), QStringLiteral("Aktualisieren"));
        refresh->setFocus();
        QTest::keyClick(refresh, Qt::Key_Space);
        // Checked right after the key press: the monitor is held and the loading indicator is in
        // place before the answer.
        QVERIFY(_panel.backend().loading().isLoading());
        QVERIFY(part<QWidget>("presenceLoading"));
        QTRY_VERIFY(loaded());
        QVERIFY(!_panel.backend().loading().isLoading());
        // Exactly one request more: the refresh asked once.
        QCOMPARE(_panel.backend().server().requestsFor(kBoard).size(), before + 1);
        close(std::move(showing));
    }

    void closingWhileLoadingReleasesTheMonitor()
    {
        // Only the first load is delayed, so the dialog is still waiting when it is closed.
        _panel.backend().server().script(kBoard, SimScript::delayed(300ms).once());
        QCoro::Task<void> showing = open();
        QVERIFY(_panel.backend().loading().isLoading());
        // Closes by the corner icon while the answer is still pending; the show task must still
        // finish.
        QTest::mouseClick(part<QToolButton>("presenceBoardCloseIcon"), Qt::LeftButton);
        blockingWait(std::move(showing));
        // Polled, since the monitor is released once the abandoned load winds down; no board is
        // left under the window.
        QTRY_VERIFY(!_panel.backend().loading().isLoading());
        QVERIFY(!_panel.window()->findChild<PresenceBoard *>());
    }
};

QTEST_MAIN(TestPanelPresenceBoard)
#include "tst_panel_presence_board.moc"
