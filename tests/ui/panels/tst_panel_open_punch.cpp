/*
 * Tests OpenPunchDialog, which asks when a pair that has a start but no end was closed, together
 * with the TimePickerDialog it opens. Each case builds pair JSON with pairFrom and passes it
 * through WorktimestampPair::fromJson to OpenPunchDialog::ask. The test then drives the dialog by
 * keyboard or mouse and reads the task's result: a date and time on submit, nullopt on
 * openPunchLater or a backdrop click. init gives each test a new dialog screen and cleanup
 * destroys it. The last test runs a full PanelBackend to carry a forgotten punch-out from the
 * corrections service through the dialog and back.
 */
#include "dialog_screen.h"
#include "panel_backend.h"
#include "ui/panels/open_punch_dialog.h"
#include "ui/panels/time_picker_dialog.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <memory>

namespace {

/// A pair as the server sends it; "" leaves a member out.
QJsonObject pairFrom(const QString &day, const QString &from, int mode = 0)
{
    // The pair number is fixed and stampmode defaults to 0; rows that pass 1 expect the break
    // wording and the 30-minute default, the others the work wording.
    QJsonObject json{ { "worktimestamp_pair_nr", "{5A1B2C3D-0000-4000-8000-00000000A001}" },
        { "stampmode", mode } };
    // itemdate gets a midnight time, while fromtime is passed as given.
    if (!day.isEmpty())
        json.insert("itemdate", day + "T00:00:00");
    if (!from.isEmpty())
        json.insert("fromtime", from);
    return json;
}

QDateTime local(const QString &text)
{
    // Text without an offset parses as local time; results are compared by date and time
    // separately, so the zone does not matter.
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

class TestPanelOpenPunch : public QObject
{
    Q_OBJECT

private:
    // The screen parents the dialog, so resetting it in cleanup also removes any dialog still
    // open.
    std::unique_ptr<QWidget> _screen;

    OpenPunchDialog *dialog() const { return _screen->findChild<OpenPunchDialog *>(); }
    template <typename T>
    T *part(const char *name) const
    {
        return dialog()->findChild<T *>(QString::fromLatin1(name));
    }
    /// Opens the time picker with Enter on the time button, types the time and confirms with
    /// Enter, as with a keyboard.
    void pick(QTime time) const
    {
        // Focus plus Return opens the picker the way a keyboard user would; the mouse path is
        // tested in stepButtonsWrapHoursAndMinutes.
        QPushButton *button = part<QPushButton>("openPunchTime");
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        TimePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = dialog()->findChild<TimePickerDialog *>()) && picker->isVisible());
        auto *edit = picker->findChild<QTimeEdit *>(QStringLiteral("timePickerEdit"));
        // Digits without a separator, e.g. 21:01 becomes "2101" typed into the time edit.
        QTest::keyClicks(edit, time.toString(QStringLiteral("HHmm")));
        // The guard turns null once the picker is deleted, which is the sign that the chosen time
        // has been handed to the dialog.
        const QPointer<TimePickerDialog> open(picker);
        QTest::keyClick(edit, Qt::Key_Return);
        // Gone once the time has reached the dialog.
        QTRY_VERIFY(!open);
    }

private Q_SLOTS:
    // Runs once before all tests, so every screen shares one prepared application.
    void initTestCase() { PanelBackend::prepareApplication(); }
    void init() { _screen = showDialogScreen(); }
    void cleanup() { _screen.reset(); }

    void endOfTheForgottenPair_data()
    {
        QTest::addColumn<QJsonObject>("pair");
        QTest::addColumn<QTime>("picked");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("afterMidnight");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("error");

        // Expected for spans over 20 hours. The first row starts at 22:00 and ends at the default
        // 06:00, which lies before the start and so falls on the next day with the next-day label
        // shown.
        const QString refused
            = QStringLiteral("Das wären mehr als 20 Stunden am Stück. Bitte die Uhrzeit prüfen.");
        // The clocks go forward in the night to Sunday 29 March 2026.
        QTest::newRow("night shift before the spring change ends the next day")
            << pairFrom("2026-03-28", "2026-03-28T22:00:00") << QTime() << "06:00 Uhr" << true
            << local("2026-03-29T06:00:00") << QString();
        // An invalid picked time keeps the dialog's default: for a break 30 minutes after its
        // start, 12:10 + 30 = 12:40.
        QTest::newRow("a break opens 30 minutes after its start")
            << pairFrom("2026-03-10", "2026-03-10T12:10:00", 1) << QTime() << "12:40 Uhr" << false
            << local("2026-03-10T12:40:00") << QString();
        // 01:00 to 21:00 is exactly 20 hours and passes; 21:01 is 20 h 1 min and is refused.
        QTest::newRow("exactly 20 hours is accepted")
            << pairFrom("2026-03-10", "2026-03-10T01:00:00") << QTime(21, 0) << "21:00 Uhr" << false
            << local("2026-03-10T21:00:00") << QString();
        QTest::newRow("20 hours and a minute is refused")
            << pairFrom("2026-03-10", "2026-03-10T01:00:00") << QTime(21, 1) << "21:01 Uhr" << false
            << QDateTime() << refused;
        // Picking the start time itself is taken as the next day, i.e. 24 hours later, which
        // exceeds 20 hours.
        QTest::newRow("the start time itself moves to the next day and is refused")
            << pairFrom("2026-03-10", "2026-03-10T08:00:00") << QTime(8, 0) << "08:00 Uhr" << true
            << QDateTime() << refused;
        // With no start the default end is 17:00 on the pair's day.
        QTest::newRow("without a start: 17:00 of the day")
            << pairFrom("2026-03-10", "") << QTime() << "17:00 Uhr" << false
            << local("2026-03-10T17:00:00") << QString();
        // Without a day the dialog still shows a time, but submitting is refused with the
        // missing-date text.
        QTest::newRow("without a day: refused")
            << pairFrom("", "2026-03-10T08:00:00") << QTime() << "16:00 Uhr" << false << QDateTime()
            << QStringLiteral("Zu dieser Buchung fehlt das Datum.");
    }

    void endOfTheForgottenPair()
    {
        QFETCH(QJsonObject, pair);
        QFETCH(QTime, picked);
        QFETCH(QString, shown);
        QFETCH(bool, afterMidnight);
        QFETCH(QDateTime, end);
        QFETCH(QString, error);

        QCoro::Task<std::optional<QDateTime>> asking
            = OpenPunchDialog::ask(_screen.get(), WorktimestampPair::fromJson(pair));
        QVERIFY(dialog()->isVisible());
        // Only rows with a valid time pick one; the others submit the default shown.
        if (picked.isValid())
            pick(picked);
        QCOMPARE(part<QPushButton>("openPunchTime")->text(), shown);
        QCOMPARE(part<QLabel>("openPunchNextDay")->isVisible(), afterMidnight);

        QTest::mouseClick(part<QPushButton>("openPunchSubmit"), Qt::LeftButton);
        // A refused submit keeps the dialog open with the error shown; the task must not have
        // ended yet.
        if (!error.isEmpty()) {
            QVERIFY(dialog()->isVisible());
            QVERIFY(part<QLabel>("openPunchError")->isVisible());
            QCOMPARE(part<QLabel>("openPunchError")->text(), error);
            // A new time removes the error; "Später" yields nothing.
            pick(QTime(9, 0));
            // Picking any new time hides the error again before the dialog is left through
            // openPunchLater.
            QVERIFY(!part<QLabel>("openPunchError")->isVisible());
            QTest::mouseClick(part<QPushButton>("openPunchLater"), Qt::LeftButton);
            QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
            return;
        }
        const std::optional<QDateTime> answer = blockingWait(std::move(asking));
        QVERIFY(answer);
        // Date and time are compared apart so a zone difference between the answer and local()
        // cannot fail the row.
        QCOMPARE(answer->date(), end.date());
        QCOMPARE(answer->time(), end.time());
    }

    void textsOfWorkAndBreak_data()
    {
        QTest::addColumn<QJsonObject>("pair");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("question");

        QTest::newRow("work") << pairFrom("2026-03-09", "2026-03-09T07:05:00")
                              << "Ausstempeln nachtragen"
                              << "Am Montag, 09.03.2026 haben Sie um 07:05 Uhr eingestempelt, aber "
                                 "nicht ausgestempelt."
                              << "Wann sind Sie gegangen?";
        QTest::newRow("break") << pairFrom("2026-03-09", "2026-03-09T12:10:00", 1)
                               << "Pausenende nachtragen"
                               << "Am Montag, 09.03.2026 haben Sie um 12:10 Uhr eine Pause "
                                  "begonnen, aber nicht beendet."
                               << "Wann war die Pause zu Ende?";
        // A missing start is written as "?" in the sentence.
        QTest::newRow("work without a start")
            << pairFrom("2026-03-09", "") << "Ausstempeln nachtragen"
            << "Am Montag, 09.03.2026 haben Sie um ? Uhr "
               "eingestempelt, aber nicht ausgestempelt."
            << "Wann sind Sie gegangen?";
        // With neither day nor start the text is a single fixed sentence, while the title and
        // question stay those of work.
        QTest::newRow("without a day") << pairFrom("", "") << "Ausstempeln nachtragen"
                                       << "Zu dieser Buchung fehlt das Ende."
                                       << "Wann sind Sie gegangen?";
    }

    void textsOfWorkAndBreak()
    {
        QFETCH(QJsonObject, pair);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, question);

        QCoro::Task<std::optional<QDateTime>> asking
            = OpenPunchDialog::ask(_screen.get(), WorktimestampPair::fromJson(pair));
        QCOMPARE(part<QLabel>("openPunchTitle")->text(), title);
        QCOMPARE(part<QLabel>("openPunchText")->text(), text);
        QCOMPARE(part<QLabel>("openPunchQuestion")->text(), question);
        QCOMPARE(part<QLabel>("openPunchNote")->text(),
            QStringLiteral("Die Zeit wird als Nachtrag gekennzeichnet."));
        // A click near the backdrop's corner dismisses the dialog like openPunchLater and yields
        // nullopt.
        QTest::mouseClick(_screen->findChild<QWidget *>(QStringLiteral("overlayBackdrop")),
            Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
    }

    void stepButtonsWrapHoursAndMinutes()
    {
        QCoro::Task<std::optional<QDateTime>> asking = OpenPunchDialog::ask(_screen.get(),
            WorktimestampPair::fromJson(pairFrom("2026-03-09", "2026-03-09T15:59:00")));
        QTest::mouseClick(part<QPushButton>("openPunchTime"), Qt::LeftButton);
        TimePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = dialog()->findChild<TimePickerDialog *>()) && picker->isVisible());
        const auto press = [picker](const char *name) {
            auto *button = picker->findChild<QPushButton *>(QString::fromLatin1(name));
            // Every step button must be at least 44 pixels tall.
            QVERIFY(button->minimumHeight() >= 44);
            QTest::mouseClick(button, Qt::LeftButton);
        };
        press("timePickerMinuteUp"); // 23:59 → 23:00: minutes wrap without the hour
        press("timePickerHourUp"); // 23:00 → 00:00
        press("timePickerMinuteDown"); // 00:00 → 00:59
        QTest::mouseClick(
            picker->findChild<QPushButton *>(QStringLiteral("timePickerConfirm")), Qt::LeftButton);
        QTRY_COMPARE(part<QPushButton>("openPunchTime")->text(), QStringLiteral("00:59 Uhr"));
        // 00:59 lies before the 15:59 start, so it belongs to the next day and the answer is 00:59
        // on the 10th.
        QVERIFY(part<QLabel>("openPunchNextDay")->isVisible());
        // Space on the focused submit button works like a click.
        QTest::keyClick(part<QPushButton>("openPunchSubmit"), Qt::Key_Space);
        const std::optional<QDateTime> answer = blockingWait(std::move(asking));
        QVERIFY(answer);
        QCOMPARE(*answer, QDateTime(QDate(2026, 3, 10), QTime(0, 59)));
    }

    void forgottenPunchOutOfTheDemoCompanyIsClosed()
    {
        QString error;
        const std::unique_ptr<PanelBackend> backend
            = PanelBackend::start(PanelBackend::wednesdayNoon(), &error);
        QVERIFY2(backend, qPrintable(error));
        const QString anna = backend->userOf(4711);
        const QList<WorktimestampPair> open
            = blockingWait(backend->corrections().forgottenPunchOuts(anna));
        QCOMPARE(open.size(), 1);
        const WorktimestampPair pair = open.at(0);
        QCOMPARE(pair.itemDate()->date(), QDate(2026, 3, 9));

        QCoro::Task<std::optional<QDateTime>> asking = OpenPunchDialog::ask(_screen.get(), pair);
        QVERIFY(part<QLabel>("openPunchText")->text().startsWith("Am Montag, 09.03.2026"));
        pick(QTime(16, 45));
        QTest::mouseClick(part<QPushButton>("openPunchSubmit"), Qt::LeftButton);
        const std::optional<QDateTime> end = blockingWait(std::move(asking));
        QVERIFY(end);

        // Finalizing closes the pair: no forgotten punch-out remains, and the day has one booked
        // span.
        blockingWait(backend->corrections().finalizeOpenPair(anna, pair, *end));
        QVERIFY(blockingWait(backend->corrections().forgottenPunchOuts(anna)).isEmpty());
        const QList<BookedSpan> booked
            = blockingWait(backend->corrections().bookedOn(anna, QDate(2026, 3, 9)));
        QCOMPARE(booked.size(), 1);
        // The span's end is kept in minutes after midnight: 16 × 60 + 45 = 1005 for 16:45.
        QCOMPARE(booked.at(0).till, std::optional(std::chrono::minutes(16 * 60 + 45)));
    }
};

QTEST_MAIN(TestPanelOpenPunch)
#include "tst_panel_open_punch.moc"
