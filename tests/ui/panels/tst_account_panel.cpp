/*
 * Tests the account panel's rows and figure strip built from a UserStatus, and the presenter that
 * opens the panel in a frame. statusWith builds every status from the same JSON, so a test varies
 * only whether a stamp is open, the overtime balance and the leave text. rowValue and rowNote read
 * a row's labels by object name. Hours are shown as hours and minutes with Std., so 5.25 becomes
 * 5:15 and -3.25 becomes -3:15.
 */
#include "dialog_screen.h"
#include "ui/panels/account_panel.h"
#include "ui/panels/account_panel_presenter.h"
#include "ui/panels/figure_strip.h"
#include "ui/theme/terminal_palette.h"
#include "util/blocking_wait.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

UserStatus statusWith(bool open, double overtime, const QString &leaveText = {})
{
    // The day total is 3.5 without the running stamp and 5.25 with it, and the week is 20, so each
    // test knows the figures to expect.
    QJsonObject json{ { "user_nr", "{0A1B2C3D-0000-4000-8000-000000004711}" },
        { "totalhoursday", 3.5 }, { "totalhoursdaywithcurrenttimestamp", 5.25 },
        { "totalhoursweek", 20 }, { "overtimehours", overtime }, { "vacationlefttext", leaveText },
        { "vacationdaysleft", 12.5 } };
    // An active stamp number is what makes the panel treat a booking as running.
    if (open)
        json.insert("activeworktimestamp_nr", "{00000000-0000-4000-8000-00000000000a}");
    return UserStatus::fromJson(json);
}

QString rowValue(const QWidget &panel, const QString &row)
{
    auto *line = panel.findChild<QWidget *>(row);
    // A marker text when the row is missing makes a failed QCOMPARE show that the row is absent
    // rather than an empty value.
    return line ? line->findChild<QLabel *>(QStringLiteral("rowValue"))->text()
                : QStringLiteral("<keine Zeile>");
}

QString rowNote(const QWidget &panel, const QString &row)
{
    auto *line = panel.findChild<QWidget *>(row);
    auto *note = line ? line->findChild<QLabel *>(QStringLiteral("rowNote")) : nullptr;
    // Empty both when the row is missing and when it has no note, so tests compare against an
    // empty QString in either case.
    return note ? note->text() : QString();
}

} // namespace

class TestAccountPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runningStampCountsTodayAndNamesIt();
    void unaccountedRow_data();
    void unaccountedRow();
    void leaveFromDaysWhenTheServerGivesNoText();
    void negativeBalanceInDangerAndStripDarkInALightTheme();
    void opensInTheFrameAndClosesByTheCloseIcon();
};

// With an open stamp, today shows 5.25 as 5:15 plus a note, and the workplace row gets a note.
// When closed, today shows 3.5 as 3:30 with no notes. An empty workplace name leaves out the
// workplace row.
void TestAccountPanel::runningStampCountsTodayAndNamesIt()
{
    AccountPanel open(statusWith(true, 2), 1.5, QStringLiteral("Backstube"));
    QCOMPARE(rowValue(open, QStringLiteral("todayRow")), QStringLiteral("5:15 Std."));
    QCOMPARE(
        rowNote(open, QStringLiteral("todayRow")), QStringLiteral("inklusive laufender Buchung"));
    QCOMPARE(rowValue(open, QStringLiteral("workplaceRow")), QStringLiteral("Backstube"));
    QCOMPARE(rowNote(open, QStringLiteral("workplaceRow")), QStringLiteral("laufende Buchung"));
    QCOMPARE(rowValue(open, QStringLiteral("weekRow")), QStringLiteral("20:00 Std."));
    const QList<QLabel *> figures = open.findChildren<QLabel *>(QStringLiteral("figureValue"));
    // The strip has three figures, and the first one repeats today's total.
    QCOMPARE(figures.size(), 3);
    QCOMPARE(figures.at(0)->text(), QStringLiteral("5:15"));

    AccountPanel closed(statusWith(false, 2), 1.5, QStringLiteral("Backstube"));
    QCOMPARE(rowValue(closed, QStringLiteral("todayRow")), QStringLiteral("3:30 Std."));
    QCOMPARE(rowNote(closed, QStringLiteral("todayRow")), QString());
    QCOMPARE(rowNote(closed, QStringLiteral("workplaceRow")), QString());

    AccountPanel nowhere(statusWith(false, 2), 1.5, QString());
    QVERIFY(!nowhere.findChild<QWidget *>(QStringLiteral("workplaceRow")));
}

void TestAccountPanel::unaccountedRow_data()
{
    // Unknown and zero leave the row out. A positive or negative value shows it: 4.75 becomes 4:45
    // and -1 becomes -1:00.
    QTest::addColumn<std::optional<double>>("hours");
    QTest::addColumn<QString>("shown");
    QTest::newRow("unknown") << std::optional<double>() << QString();
    QTest::newRow("zero") << std::optional<double>(0) << QString();
    QTest::newRow("positive") << std::optional<double>(4.75) << QStringLiteral("4:45 Std.");
    QTest::newRow("negative") << std::optional<double>(-1) << QStringLiteral("-1:00 Std.");
}

void TestAccountPanel::unaccountedRow()
{
    QFETCH(std::optional<double>, hours);
    QFETCH(QString, shown);
    AccountPanel panel(statusWith(false, 2), hours, QString());
    auto *row = panel.findChild<QWidget *>(QStringLiteral("unaccountedRow"));
    // The row exists exactly when the expected text is non-empty.
    QCOMPARE(row != nullptr, !shown.isEmpty());
    if (row) {
        QCOMPARE(rowValue(panel, QStringLiteral("unaccountedRow")), shown);
        QCOMPARE(rowNote(panel, QStringLiteral("unaccountedRow")),
            QStringLiteral("im Überstundenkonto noch nicht verbucht"));
    }
}

void TestAccountPanel::leaveFromDaysWhenTheServerGivesNoText()
{
    AccountPanel days(statusWith(false, 0), std::nullopt, QString());
    // With an empty vacationlefttext, the remaining days are shown as 12.5 Tage. A non-empty text
    // from the server is shown verbatim instead.
    QCOMPARE(rowValue(days, QStringLiteral("leaveRow")), QStringLiteral("12.5 Tage"));
    AccountPanel text(statusWith(false, 0, QStringLiteral("12 Tage, 4 Std.")), std::nullopt, {});
    QCOMPARE(rowValue(text, QStringLiteral("leaveRow")), QStringLiteral("12 Tage, 4 Std."));
}

void TestAccountPanel::negativeBalanceInDangerAndStripDarkInALightTheme()
{
    QWidget light;
    const TerminalPalette palette = TerminalPalette::forTheme(AppTheme::light);
    // The panel is created as a child of light so that it picks up the light palette attached
    // here; light owns and deletes it.
    palette.attachTo(&light);
    auto *panel = new AccountPanel(statusWith(false, -3.25), std::nullopt, QString(), &light);
    auto *overtime = panel->findChild<QWidget *>(QStringLiteral("overtimeRow"))
                         ->findChild<QLabel *>(QStringLiteral("rowValue"));
    QCOMPARE(overtime->text(), QStringLiteral("-3:15 Std."));
    // A negative balance takes the palette's danger colour, read from the valueColour property.
    QCOMPARE(overtime->property("valueColour").value<QColor>(), palette.danger());

    auto *strip = panel->findChild<FigureStrip *>();
    // In a light theme the strip keeps its own box colour and light ink, with lightness above 0.5.
    QCOMPARE(strip->boxColour(), FigureStrip::lightThemeBox());
    QVERIFY(strip->ink().lightnessF() > 0.5);
    const QList<QLabel *> figures = strip->findChildren<QLabel *>(QStringLiteral("figureValue"));
    QCOMPARE(figures.at(2)->text(), QStringLiteral("-3:15"));
    // The third figure is the overtime, coloured by readableOn so that the danger colour stays
    // legible on the strip's box.
    QCOMPARE(figures.at(2)->property("figureColour").value<QColor>(),
        readableOn(palette.danger(), FigureStrip::lightThemeBox()));
}

void TestAccountPanel::opensInTheFrameAndClosesByTheCloseIcon()
{
    const auto screen = showDialogScreen();
    // The presenter opens the panel over the screen; the frame is polled for up to 5 s because it
    // may appear after show returns.
    QCoro::Task<void> shown = AccountPanelPresenter::show(
        screen.get(), AccountFacts{ statusWith(true, 1), 2 }, QStringLiteral("Backstube"));
    QWidget *frame = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            frame = screen->findChild<QWidget *>(QStringLiteral("terminalPanelFrame"));
            return frame && frame->isVisible();
        },
        5000));
    QVERIFY(frame->width() > 0);
    QVERIFY(frame->findChild<QWidget *>(QStringLiteral("panelScrollArea")));
    QCOMPARE(frame->findChild<QLabel *>(QStringLiteral("panelTitleLabel"))->text(),
        QStringLiteral("Arbeitszeitkonto"));
    auto *icon = frame->findChild<QAbstractButton *>(QStringLiteral("panelCloseButton"));
    QCOMPARE(icon->toolTip(), QStringLiteral("Schließen"));
    // The close icon must be at least 44 pixels tall.
    QVERIFY(icon->height() >= 44);
    QCOMPARE(frame->findChild<QPushButton *>(QStringLiteral("panelCloseAction"))->text(),
        QStringLiteral("Schließen"));
    // Space on the icon activates it as a click would, which closes the frame and lets the
    // presenter's task finish.
    QTest::keyClick(icon, Qt::Key_Space);
    blockingWait(std::move(shown), 5s);
}

// QTEST_MAIN creates the application and runs each private slot in declaration order.
QTEST_MAIN(TestAccountPanel)
#include "tst_account_panel.moc"
