/*
 * Checks the animated theme change: a ThemeTransition is given a function that applies each
 * palette step to the application and records it. Each test starts in the dark theme after a
 * completed switch, then moves to other themes and waits for the finished signal. The tests check
 * that the fade starts from the colours on screen and that a second move during a fade ends at the
 * latest theme. They also check that widgets built earlier repaint their text, icons and tints in
 * the new palette. Pixel helpers read the tint of rendered icons and digits, allowing for small
 * rounding differences.
 */
#include "ui/terminal_feedback.h"
#include "ui/theme/terminal_theme.h"
#include "ui/theme/theme_transition.h"
#include "ui/views/battery_warning.h"
#include "ui/views/day_notice_banner.h"
#include "ui/views/nfc_indicator.h"
#include "ui/views/staff_number_display.h"
#include "ui/widgets/dimmed_screen.h"
#include "ui/widgets/feedback_banner.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

/// The most opaque pixel of an icon: the colour it was tinted in.
QColor inkOf(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Starting from transparent, the strict comparison keeps the first pixel of highest alpha
    // found row by row. An image with nothing drawn returns transparent.
    QColor ink(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > ink.alpha())
                ink = pixel;
        }
    }
    return ink;
}

/// Equal up to the rounding of a translucent, smoothed pixel.
bool sameHue(const QColor &actual, const QColor &expected)
{
    // Three steps per channel are allowed. Alpha is ignored because the most opaque pixel may
    // still be slightly translucent.
    return qAbs(actual.red() - expected.red()) <= 3 && qAbs(actual.green() - expected.green()) <= 3
        && qAbs(actual.blue() - expected.blue()) <= 3;
}

/// The ink of the typed digits and of the free places: the display drawn without any
/// background, its drawn width split by places, a place's width kept clear of each border.
std::pair<QColor, QColor> digitInks(StaffNumberDisplay *display)
{
    QImage drawn(display->size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    // The transparent image and the DrawChildren flag alone, without DrawWindowBackground, leave
    // only the widget's own strokes, so alpha marks where ink is.
    display->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // left starts at the width and right at zero so the first inked pixel sets both.
    int left = drawn.width();
    int right = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixelColor(x, y).alpha() > 0) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    // Example with a drawn span of 600 and six places: place is 100. For two typed digits,
    // typedEnd is left + 150 and freeStart is left + 250. That keeps half a place clear on each
    // side of the border at left + 200.
    const int place = (right - left) / StaffNumberDisplay::places;
    const int typedEnd = left + int(display->digits().size()) * place - place / 2;
    const int freeStart = typedEnd + place;
    return { inkOf(QPixmap::fromImage(drawn.copy(left, 0, typedEnd - left, drawn.height()))),
        inkOf(QPixmap::fromImage(drawn.copy(freeStart, 0, right - freeStart, drawn.height()))) };
}

QColor textColorOf(QLabel *label)
{
    // ensurePolished applies the style and its palette first, so the colour read is the one the
    // label paints with.
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class TestThemeChange : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for each test, so no running fade or recorded step carries over between
    // tests.
    std::unique_ptr<ThemeTransition> _themes;
    // Every palette the transition applied, in order. The first test expects it to hold only the
    // dark palette right after init.
    QList<TerminalPalette> _applied;

    /// Switches to `theme` and waits for the end of the fade.
    [[nodiscard]] bool switchTo(AppTheme theme)
    {
        QSignalSpy finished(_themes.get(), &ThemeTransition::finished);
        _themes->moveTo(TerminalTheme::build(theme));
        // finished may already have fired inside moveTo, so the spy is checked before waiting.
        // wait returns false after its default timeout.
        return !finished.isEmpty() || finished.wait();
    }

private Q_SLOTS:
    void init();

    void fadesFromTheShownColours();
    void aChangeDuringTheFadeEndsAtTheLatest();
    void widgetsTakeTheNewColours();
};

void TestThemeChange::init()
{
    _applied.clear();
    // The applier both records and applies, so the test sees each step exactly as the application
    // received it.
    _themes = std::make_unique<ThemeTransition>([this](const TerminalTheme &theme) {
        _applied << theme.terminalPalette();
        theme.applyTo(*qApp);
    });
    QVERIFY(switchTo(AppTheme::dark));
}

void TestThemeChange::fadesFromTheShownColours()
{
    QCOMPARE(_applied, QList<TerminalPalette>{ TerminalPalette::forTheme(AppTheme::dark) });
    const QColor darkWindow = qApp->palette().color(QPalette::Window);

    QSignalSpy finished(_themes.get(), &ThemeTransition::finished);
    _themes->moveTo(TerminalTheme::build(AppTheme::lightSand));
    QVERIFY(_themes->isRunning());
    // Right after moveTo the fade is running but the window colour is still dark, so the first
    // step starts from what is shown.
    QCOMPARE(qApp->palette().color(QPalette::Window), darkWindow);

    QVERIFY(finished.wait());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(_applied.last(), TerminalPalette::forTheme(AppTheme::lightSand));
    // After finishing, of(nullptr) must agree with the last applied palette.
    QCOMPARE(TerminalPalette::of(nullptr), TerminalPalette::forTheme(AppTheme::lightSand));
    QCOMPARE(qApp->palette().color(QPalette::Window),
        TerminalPalette::forTheme(AppTheme::lightSand).background());
    // Every step lies on the way from the old colours to the new ones.
    const TerminalPalette from = TerminalPalette::forTheme(AppTheme::dark);
    const TerminalPalette to = TerminalPalette::forTheme(AppTheme::lightSand);
    // The first entry is the dark palette from init, so only the fade steps are checked. Only red
    // is compared, and the bounds hold only if lightSand's background has at least as much red as
    // dark's.
    for (const TerminalPalette &step : _applied.mid(1)) {
        const QColor reached = step.background();
        QVERIFY(reached.red() <= to.background().red() && reached.red() >= from.background().red());
    }

    // The theme already shown is not faded again.
    _themes->moveTo(TerminalTheme::build(AppTheme::lightSand));
    QVERIFY(!_themes->isRunning());
}

void TestThemeChange::aChangeDuringTheFadeEndsAtTheLatest()
{
    QSignalSpy finished(_themes.get(), &ThemeTransition::finished);
    _themes->moveTo(TerminalTheme::build(AppTheme::light));
    // The second move comes before the first fade ends. Only one finished signal follows, and the
    // last step is lightBlue.
    _themes->moveTo(TerminalTheme::build(AppTheme::lightBlue));

    QVERIFY(finished.wait());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(_applied.last(), TerminalPalette::forTheme(AppTheme::lightBlue));
    QCOMPARE(TerminalPalette::of(nullptr), TerminalPalette::forTheme(AppTheme::lightBlue));
}

void TestThemeChange::widgetsTakeTheNewColours()
{
    QWidget window;
    window.resize(800, 600);
    auto *dimmed = new DimmedScreen(&window);
    // Each widget is put into a state that shows its coloured parts before the switch: the offline
    // mark, a low battery, a note, an error and two digits.
    dimmed->setOffline(true);
    auto *nfc = new NfcIndicator(&window);
    auto *battery = new BatteryWarning(&window);
    battery->setLevel(9, false);
    auto *notice = new DayNoticeBanner(&window);
    notice->setNote(QStringLiteral("Heute ist ein Feiertag."));
    auto *feedback = new FeedbackBanner(&window);
    feedback->setFeedback(
        TerminalFeedback(FeedbackKind::error, QStringLiteral("Server nicht erreichbar")));
    auto *digits = new StaffNumberDisplay(&window);
    // Large enough for the underscores to have fully covered pixels.
    digits->setDigits(QStringLiteral("47"), 80);
    window.show();
    // Exposure makes the widgets polish and paint in the dark theme first, so the switch has to
    // recolour them.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(switchTo(AppTheme::lightContrast));

    const TerminalPalette palette = TerminalPalette::forTheme(AppTheme::lightContrast);
    auto *time = dimmed->findChild<QLabel *>(QStringLiteral("dimmedTime"));
    QVERIFY(time);
    // Text is checked through the label's palette, while pixmap icons are checked by the ink of
    // their most opaque pixel, since they must be redrawn in the new tint.
    QVERIFY2(sameHue(textColorOf(time), palette.textMuted()), qPrintable(textColorOf(time).name()));
    auto *offline = dimmed->findChild<QLabel *>(QStringLiteral("dimmedOffline"));
    QVERIFY(offline);
    QVERIFY2(sameHue(inkOf(offline->pixmap()), palette.danger()),
        qPrintable(inkOf(offline->pixmap()).name()));

    QCOMPARE(nfc->color(), palette.interactive());
    auto *nfcText = nfc->findChild<QLabel *>(QStringLiteral("nfcText"));
    QVERIFY(nfcText);
    QCOMPARE(textColorOf(nfcText), palette.interactive());
    auto *nfcIcon = nfc->findChild<QLabel *>(QStringLiteral("nfcIcon"));
    QVERIFY(nfcIcon);
    QVERIFY2(sameHue(inkOf(nfcIcon->pixmap()), palette.interactive()),
        qPrintable(inkOf(nfcIcon->pixmap()).name()));

    QCOMPARE(battery->color(), palette.warning());
    QCOMPARE(notice->color(), palette.warning());
    QCOMPARE(feedback->color(), palette.danger());
    // Typed digits must use the main text colour and free places the muted one.
    const auto [typedInk, freeInk] = digitInks(digits);
    QVERIFY2(sameHue(typedInk, palette.text()), qPrintable(typedInk.name()));
    QVERIFY2(sameHue(freeInk, palette.textMuted()), qPrintable(freeInk.name()));
    // Texts set before the switch must survive it unchanged.
    QCOMPARE(battery->text(), QStringLiteral("Akku 9 % — bitte das Terminal ans Netz."));
    QCOMPARE(notice->note(), QStringLiteral("Heute ist ein Feiertag."));
}

QTEST_MAIN(TestThemeChange)
#include "tst_theme_change.moc"
