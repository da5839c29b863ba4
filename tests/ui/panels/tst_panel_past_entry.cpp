/*
 * Tests PastEntryDialog, which collects a day, start, end and optional break for a work entry
 * after the fact and returns a PastEntry or nullopt. The dialog checks the entry against that
 * day's bookings, which it loads through PastEntryLookups. PanelScreen starts a backend and window
 * for each test, and open() passes a clock, the backend's unless a test brings its own. The
 * helpers drive the time and day pickers by keyboard and read the problem label and the visibility
 * of parts. waitLoaded holds until the bookings lookup for the chosen day has finished. Scripts on
 * the pairs request simulate failures, odd bodies and slow answers.
 */
#include "manual_clock.h"
#include "panel_backend.h"
#include "panel_screen.h"
#include "punch_test_support.h"
#include "services/entry_check.h"
#include "ui/panels/day_picker_dialog.h"
#include "ui/panels/past_entry_dialog.h"
#include "ui/panels/tap_field.h"
#include "ui/panels/time_picker_dialog.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimeZone>

#include <memory>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

const QString kPairs = QStringLiteral("WTGetWorktimestampPairs");
// The date the tests take as the backend clock's today; the dialog starts on the day before it.
const QDate kToday(2026, 3, 11);

QString span(const BookedSpan &booked)
{
    // Renders a span the way the bookings label lists it, e.g. "08:00 – 12:00", with "offen" when
    // it has no end.
    return QStringLiteral("%1 – %2").arg(EntryCheck::formatTimeOfDay(booked.from),
        booked.till ? EntryCheck::formatTimeOfDay(*booked.till) : QStringLiteral("offen"));
}

} // namespace

class TestPanelPastEntry : public QObject
{
    Q_OBJECT

private:
    PanelScreen _panel;
    QString _anna;

    PastEntryDialog *dialog() const { return _panel.window()->findChild<PastEntryDialog *>(); }
    template <typename T>
    T *part(const char *name) const
    {
        return dialog()->findChild<T *>(QString::fromLatin1(name));
    }
    // Takes a clock so a test can open the dialog at another moment than the backend's; the
    // lookups always use the backend's services.
    QCoro::Task<std::optional<PastEntry>> open(Clock clock)
    {
        return PastEntryDialog::ask(_panel.window(), QStringLiteral("Anna Müller"),
            PastEntryLookups::of(
                _panel.backend().corrections(), _panel.backend().dayNotices(), _anna),
            clock);
    }
    QCoro::Task<std::optional<PastEntry>> open() { return open(_panel.backend().clock().clock()); }
    // isVisibleTo asks whether the part would show inside the dialog, so parts hidden by the
    // dialog's own logic read as not shown.
    bool shown(const char *name) const { return part<QWidget>(name)->isVisibleTo(dialog()); }
    QString problem() const
    {
        // An empty string when no problem is shown, so tests compare "no problem" as QString().
        return shown("pastEntryProblem") ? part<QLabel>("pastEntryProblem")->text() : QString();
    }
    /// Picks a time with the keyboard: Enter on the field, the digits, Enter.
    void pickTime(const char *field, QTime time) const
    {
        TapField *button = part<TapField>(field);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        // A QPointer, so waiting for it to turn null confirms the picker was deleted once the time
        // was taken.
        QPointer<TimePickerDialog> picker;
        QTRY_VERIFY((picker = dialog()->findChild<TimePickerDialog *>()) && picker->isVisible());
        auto *edit = picker->findChild<QTimeEdit *>(QStringLiteral("timePickerEdit"));
        QTest::keyClicks(edit, time.toString(QStringLiteral("HHmm")));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(!picker);
    }
    /// Picks a day: the calendar's selection moved there, then Enter.
    void pickDay(QDate day) const
    {
        QTest::mouseClick(part<TapField>("pastEntryDay"), Qt::LeftButton);
        QPointer<DayPickerDialog> picker;
        QTRY_VERIFY((picker = dialog()->findChild<DayPickerDialog *>()) && picker->isVisible());
        QCalendarWidget *calendar = picker->calendar();
        // The calendar allows the last 365 days up to today and nothing later.
        QCOMPARE(calendar->minimumDate(), _panel.backend().clock().now().date().addDays(-365));
        QCOMPARE(calendar->maximumDate(), _panel.backend().clock().now().date());
        calendar->setSelectedDate(day);
        // Return on the calendar's table commits the selection just set.
        QTest::keyClick(calendar->findChild<QTableView *>(), Qt::Key_Return);
        QTRY_VERIFY(!picker);
    }
    void waitLoaded() const { QTRY_VERIFY(!dialog()->isLoading()); }

private Q_SLOTS:
    void initTestCase() { PanelBackend::prepareApplication(); }
    // Each test starts a screen of 1280 × 900; a failed start fails init and skips the test.
    void init()
    {
        QString error;
        QVERIFY2(_panel.start(QSize(1280, 900), &error), qPrintable(error));
        _anna = _panel.backend().userOf(4711);
    }
    void cleanup() { _panel.stop(); }

    void yesterdaysBookingsKeepTheDefaultEntryOut()
    {
        const QList<BookedSpan> booked
            = blockingWait(_panel.backend().corrections().bookedOn(_anna, kToday.addDays(-1)));
        QVERIFY(!booked.isEmpty());

        QCoro::Task<std::optional<PastEntry>> asking = open();
        QCOMPARE(part<QLabel>("pastEntryTitle")->text(), QStringLiteral("Arbeitszeit nachtragen"));
        QCOMPARE(part<QLabel>("pastEntryName")->text(), QStringLiteral("Anna Müller"));
        QCOMPARE(part<TapField>("pastEntryDay")->value(), QStringLiteral("gestern, 10.03.2026"));
        QCOMPARE(part<TapField>("pastEntryStart")->value(), QStringLiteral("08:00"));
        QCOMPARE(part<TapField>("pastEntryEnd")->value(), QStringLiteral("17:00"));
        QCOMPARE(part<TapField>("pastEntryBreakStart")->value(), QStringLiteral("keine"));
        QVERIFY(!shown("pastEntryRemoveBreak"));
        // Before the lookup answers, a loading note is shown and submit stays disabled.
        QVERIFY(shown("pastEntryBookingsLoading"));
        QVERIFY(!part<QPushButton>("pastEntrySubmit")->isEnabled());

        waitLoaded();
        // The expected list is built from the same spans, one per line and indented by two spaces.
        QStringList lines{ QStringLiteral("Bereits gebucht:") };
        for (const BookedSpan &one : booked)
            lines << QStringLiteral("  ") + span(one);
        QCOMPARE(part<QLabel>("pastEntryBookings")->text(), lines.join('\n'));
        // Only the first overlapping span is named in the problem.
        QCOMPARE(problem(), QStringLiteral("Überschneidet sich mit %1.").arg(span(booked.at(0))));
        QVERIFY(!shown("pastEntryResult"));
        QVERIFY(!part<QPushButton>("pastEntrySubmit")->isEnabled());
        QVERIFY(!shown("pastEntryNotice"));

        QTest::mouseClick(part<QPushButton>("pastEntryCancel"), Qt::LeftButton);
        QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
    }

    void freeDayIsBookedWithABreak()
    {
        const QDate sunday(2026, 3, 8);
        QCoro::Task<std::optional<PastEntry>> asking = open();
        waitLoaded();
        pickDay(sunday);
        QCOMPARE(part<TapField>("pastEntryDay")->value(), QStringLiteral("08.03.2026"));
        waitLoaded();
        // The Sunday is free in the working-time model, so the notice shows and nothing is booked
        // there.
        QCOMPARE(part<QLabel>("pastEntryBookings")->text(),
            QStringLiteral("An diesem Tag ist noch nichts gebucht."));
        QTRY_VERIFY(shown("pastEntryNotice"));
        QCOMPARE(part<QLabel>("pastEntryNoticeText")->text(),
            QStringLiteral("Laut Arbeitszeitmodell ist der 08.03.2026 kein Arbeitstag."));
        // With no break, 08:00 to 17:00 gives 9:00 hours; a 12:00–12:30 break gives 9:00 − 0:30 =
        // 8:30.
        QCOMPARE(part<QLabel>("pastEntryResult")->text(),
            QStringLiteral("Ergibt 9:00 Std. Arbeitszeit."));

        pickTime("pastEntryBreakStart", QTime(12, 0));
        // A break with a start but no end blocks submitting until its end is picked.
        QCOMPARE(problem(), QStringLiteral("Für die Pause fehlt das Ende."));
        QVERIFY(shown("pastEntryRemoveBreak"));
        pickTime("pastEntryBreakEnd", QTime(12, 30));
        QCOMPARE(problem(), QString());
        QCOMPARE(part<QLabel>("pastEntryResult")->text(),
            QStringLiteral("Ergibt 8:30 Std. Arbeitszeit (9:00 Std. abzüglich Pause)."));
        QVERIFY(part<QPushButton>("pastEntrySubmit")->isEnabled());

        QTest::mouseClick(part<QPushButton>("pastEntrySubmit"), Qt::LeftButton);
        const std::optional<PastEntry> entry = blockingWait(std::move(asking));
        QVERIFY(entry);
        QCOMPARE(entry->day, sunday);
        QCOMPARE(entry->start, 8h);
        QCOMPARE(entry->end, 17h);
        QCOMPARE(entry->breakStart, std::optional<std::chrono::minutes>(12h));
        QCOMPARE(entry->breakEnd, std::optional<std::chrono::minutes>(12h + 30min));

        // Booked, the entry is what the next dialog finds on that day.
        blockingWait(_panel.backend().corrections().addPastEntry(_anna, *entry));
        // Once stored, the entry comes back as three spans split at the break, and the first of
        // them overlaps the default times.
        QCoro::Task<std::optional<PastEntry>> again = open();
        pickDay(sunday);
        waitLoaded();
        QCOMPARE(part<QLabel>("pastEntryBookings")->text(),
            QStringLiteral("Bereits gebucht:\n  08:00 – 12:00\n  12:00 – 12:30\n  12:30 – 17:00"));
        QCOMPARE(problem(), QStringLiteral("Überschneidet sich mit 08:00 – 12:00."));
        QTest::mouseClick(_panel.window()->findChild<QWidget *>(QStringLiteral("overlayBackdrop")),
            Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(blockingWait(std::move(again)), std::nullopt);
    }

    void todayEndsAtTheLatestNow()
    {
        QCoro::Task<std::optional<PastEntry>> asking = open();
        pickDay(kToday);
        QCOMPARE(part<TapField>("pastEntryDay")->value(), QStringLiteral("heute, 11.03.2026"));
        waitLoaded();
        // Today cannot end later than the clock's present time, so the default 17:00 end is
        // refused.
        QCOMPARE(problem(),
            QStringLiteral("Das Ende liegt in der Zukunft. Es kann höchstens 12:00 eingetragen "
                           "werden."));
        QTest::keyClick(part<QPushButton>("pastEntryCancel"), Qt::Key_Return);
        QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
    }

    void failedLookupBlocksUntilTheNextChange()
    {
        // The pairs request fails once; the dialog treats the day as unknown and blocks
        // submitting.
        _panel.backend().server().script(
            kPairs, SimScript::answer(200, rpcError(QStringLiteral("kaputt"))).once());
        QCoro::Task<std::optional<PastEntry>> asking = open();
        waitLoaded();
        QCOMPARE(problem(),
            QStringLiteral(
                "Die Buchungen dieses Tages konnten nicht geladen werden. Ohne sie lässt "
                "sich eine Überschneidung nicht ausschließen."));
        QCOMPARE(part<QLabel>("pastEntryBookings")->text(),
            QStringLiteral("An diesem Tag ist noch nichts gebucht."));
        QVERIFY(!part<QPushButton>("pastEntrySubmit")->isEnabled());

        // After a change the day counts as having no bookings.
        pickTime("pastEntryStart", QTime(9, 0));
        // Any change after the failed lookup clears the block, and the day then counts as having
        // no bookings.
        QCOMPARE(problem(), QString());
        QVERIFY(part<QPushButton>("pastEntrySubmit")->isEnabled());
        QTest::keyClick(part<QPushButton>("pastEntrySubmit"), Qt::Key_Space);
        const std::optional<PastEntry> entry = blockingWait(std::move(asking));
        QVERIFY(entry);
        QCOMPARE(entry->start, 9h);
        // The default day, the one before kToday, is kept when only the start time changes.
        QCOMPARE(entry->day, kToday.addDays(-1));
    }

    void unusualAnswersOfTheServer_data()
    {
        QTest::addColumn<QJsonValue>("pairs");
        QTest::addColumn<QString>("bookings");
        QTest::addColumn<QString>("problem");

        // A pair with a start and no end, which the dialog lists as still running.
        const QJsonObject open{ { "worktimestamp_pair_nr",
                                    "{5A1B2C3D-0000-4000-8000-00000000B001}" },
            { "itemdate", "2026-03-10T00:00:00" }, { "fromtime", "2026-03-10T14:00:00" } };
        QTest::newRow("a pair without an end")
            << QJsonValue(QJsonArray{ open }) << "Bereits gebucht:\n  14:00 – offen"
            << "Ab 14:00 läuft an diesem Tag noch eine Buchung. Sie muss zuerst beendet werden.";
        // An answer that is no list and rows that are not pairs both read as an empty day, with no
        // problem.
        QTest::newRow("no list") << QJsonValue(QStringLiteral("Fehler?"))
                                 << "An diesem Tag ist noch nichts gebucht." << QString();
        QTest::newRow("rows that are no pairs")
            << QJsonValue(QJsonArray{ 7, QJsonObject{ { "itemdate", "gestern" } } })
            << "An diesem Tag ist noch nichts gebucht." << QString();
    }

    void unusualAnswersOfTheServer()
    {
        QFETCH(QJsonValue, pairs);
        QFETCH(QString, bookings);
        QFETCH(QString, problem);
        answer(_panel.backend().server(), kPairs, pairs);
        QCoro::Task<std::optional<PastEntry>> asking = open();
        waitLoaded();
        QCOMPARE(part<QLabel>("pastEntryBookings")->text(), bookings);
        QCOMPARE(this->problem(), problem);
        // Submit is enabled exactly when no problem is shown.
        QCOMPARE(part<QPushButton>("pastEntrySubmit")->isEnabled(), problem.isEmpty());
        QTest::mouseClick(part<QPushButton>("pastEntryCancel"), Qt::LeftButton);
        QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
    }

    void removingTheBreakClearsBothTimes()
    {
        QCoro::Task<std::optional<PastEntry>> asking = open();
        waitLoaded();
        pickTime("pastEntryBreakEnd", QTime(12, 30));
        // An end without a start is its own problem; removing the break clears both times.
        QCOMPARE(problem(), QStringLiteral("Für die Pause fehlt der Beginn."));
        QTest::mouseClick(part<QPushButton>("pastEntryRemoveBreak"), Qt::LeftButton);
        QCOMPARE(part<TapField>("pastEntryBreakEnd")->value(), QStringLiteral("keine"));
        QVERIFY(!shown("pastEntryRemoveBreak"));
        // With the break gone, the default day's overlap is the remaining problem.
        QVERIFY(problem().startsWith(QStringLiteral("Überschneidet sich mit ")));
        QTest::mouseClick(part<QPushButton>("pastEntryCancel"), Qt::LeftButton);
        QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
    }

    void dayLabelsAfterTheSpringChange()
    {
        // Monday after the clocks went forward: Sunday is yesterday, Saturday the day before.
        const ManualClock monday(
            QDateTime(QDate(2026, 3, 30), QTime(9, 0), QTimeZone("Europe/Berlin")));
        // Monday after the clocks went forward; the day label must still name the previous
        // calendar day as yesterday.
        QCoro::Task<std::optional<PastEntry>> asking = open(monday.clock());
        QCOMPARE(part<TapField>("pastEntryDay")->value(), QStringLiteral("gestern, 29.03.2026"));
        waitLoaded();
        QTest::mouseClick(part<QPushButton>("pastEntryCancel"), Qt::LeftButton);
        QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
    }

    void resultsAfterClosingAreDropped()
    {
        // The pairs answer is held for 300 ms, once, so the dialog is cancelled before its lookup
        // returns.
        _panel.backend().server().script(kPairs, SimScript::delayed(300ms).once());
        QCoro::Task<std::optional<PastEntry>> asking = open();
        QTest::mouseClick(part<QPushButton>("pastEntryCancel"), Qt::LeftButton);
        QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
        // Waiting 500 ms lets the late answer arrive; it must not bring a dialog back.
        QTest::qWait(500);
        QVERIFY(!_panel.window()->findChild<PastEntryDialog *>());
    }
};

QTEST_MAIN(TestPanelPastEntry)
#include "tst_panel_past_entry.moc"
