/*
 * Renders every named screen icon and both logos to pixmaps and inspects their pixels. Icons are
 * drawn at 48 by 48 in one tint and may show opaque pixels only in that tint. An unknown name must
 * give an empty picture of the requested size. The logos must load from the resources, be wider
 * than tall, and have ink dark or light enough for their background.
 */
#include "ui/widgets/terminal_icon.h"

#include <QImage>
#include <QTest>

namespace {

const QSize iconSize(48, 48);

/// Pixels that are at least partly drawn, and those among the fully opaque ones whose colour
/// differs from the tint.
struct Coverage
{
    int drawn = 0;
    int opaque = 0;
    // Translucent edge pixels count only as drawn, since their colour is mixed with transparency.
    int offColour = 0;
};

/// Where two anti-aliased edges overlap, premultiplied rounding can leave an opaque pixel one
/// or two steps off the tint.
bool nearlyEqual(QRgb a, QRgb b)
{
    // The tolerance applies to each channel separately, so a pixel one step off in red and two in
    // blue still matches. Alpha is not compared.
    constexpr int tolerance = 2;
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

Coverage coverageOf(const QPixmap &pixmap, const QColor &tint)
{
    // Converting to unpremultiplied ARGB32 lets pixel() return colours that can be set against the
    // tint directly.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Coverage result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Fully transparent pixels are skipped before any count, so a blank picture gives zero
            // in all three fields.
            if (qAlpha(pixel) == 0) {
                continue;
            }
            ++result.drawn;
            if (qAlpha(pixel) == 255) {
                ++result.opaque;
                // tint.rgb() carries no alpha and nearlyEqual ignores alpha, so only colour is
                // checked.
                if (!nearlyEqual(pixel, tint.rgb())) {
                    ++result.offColour;
                }
            }
        }
    }
    return result;
}

/// Mean lightness of the opaque pixels: tells which background a logo is drawn for.
int averageInkLightness(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                // Lightness runs from 0 to 255. Translucent pixels are left out so antialiased
                // edges do not pull the mean.
                sum += QColor(pixel).lightness();
                ++count;
            }
        }
    }
    // -1 marks a picture with no opaque pixel, which the logo test rejects before comparing
    // against 128.
    return count == 0 ? -1 : static_cast<int>(sum / count);
}

} // namespace

class TestTerminalIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyScreenIconRendersInTheTint_data();
    void everyScreenIconRendersInTheTint();
    void unknownNameGivesAnEmptyPicture();
    void logosLoadFromTheResources_data();
    void logosLoadFromTheResources();
};

void TestTerminalIcon::everyScreenIconRendersInTheTint_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names{ QStringLiteral("login"), QStringLiteral("logout"),
        QStringLiteral("coffee"), QStringLiteral("wallet"), QStringLiteral("calendar-week"),
        QStringLiteral("calendar-month"), QStringLiteral("calendar-edit"), QStringLiteral("group"),
        QStringLiteral("done-all"), QStringLiteral("backspace"), QStringLiteral("check"),
        QStringLiteral("check-circle"), QStringLiteral("error-circle"),
        QStringLiteral("info-circle"), QStringLiteral("close"), QStringLiteral("cloud-off"),
        QStringLiteral("clock"), QStringLiteral("timer"), QStringLiteral("queue-clock"),
        QStringLiteral("place"), QStringLiteral("expand"), QStringLiteral("lock"),
        QStringLiteral("lock-open"), QStringLiteral("eye"), QStringLiteral("eye-off"),
        QStringLiteral("battery-alert"), QStringLiteral("nfc"), QStringLiteral("time-lapse"),
        QStringLiteral("settings"), QStringLiteral("power"), QStringLiteral("key"),
        QStringLiteral("person"), QStringLiteral("wifi"), QStringLiteral("server"),
        QStringLiteral("computer"), QStringLiteral("shield"), QStringLiteral("router"),
        QStringLiteral("refresh"), QStringLiteral("network"), QStringLiteral("network-check"),
        QStringLiteral("download"), QStringLiteral("save"), QStringLiteral("question"),
        QStringLiteral("clock-alert"), QStringLiteral("calendar-check"), QStringLiteral("help"),
        QStringLiteral("logo-mark") };
    for (const QString &name : names) {
        // The name becomes the row label, so a failure names its icon.
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestTerminalIcon::everyScreenIconRendersInTheTint()
{
    QFETCH(QString, name);
    // exists is checked first, so a missing icon fails here rather than as a blank pixmap below.
    QVERIFY(TerminalIcon::exists(name));
    const QColor tint(0x1e, 0x88, 0xe5);
    const QPixmap pixmap = TerminalIcon::pixmap(name, tint, iconSize);
    QCOMPARE(pixmap.size(), iconSize);
    const Coverage coverage = coverageOf(pixmap, tint);
    // Requiring at least one opaque pixel keeps a blank picture from passing the off-colour check
    // trivially.
    QVERIFY(coverage.opaque > 0);
    QCOMPARE(coverage.offColour, 0);
}

void TestTerminalIcon::unknownNameGivesAnEmptyPicture()
{
    const QString name = QStringLiteral("no-such-icon");
    QVERIFY(!TerminalIcon::exists(name));
    // An unknown name still yields a pixmap of the requested size with nothing drawn, both through
    // pixmap and through icon.
    const QPixmap pixmap = TerminalIcon::pixmap(name, Qt::black, iconSize);
    QCOMPARE(pixmap.size(), iconSize);
    QCOMPARE(coverageOf(pixmap, Qt::black).drawn, 0);
    QCOMPARE(coverageOf(TerminalIcon::icon(name, Qt::black).pixmap(iconSize), Qt::black).drawn, 0);
}

void TestTerminalIcon::logosLoadFromTheResources_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("darkInk");
    QTest::newRow("light themes") << QStringLiteral(":/assets/images/logo/quavel.svg") << true;
    QTest::newRow("dark themes") << QStringLiteral(":/assets/images/logo/quavel_on_dark.svg")
                                 << false;
}

void TestTerminalIcon::logosLoadFromTheResources()
{
    QFETCH(QString, path);
    QFETCH(bool, darkInk);
    const QPixmap logo(path);
    QVERIFY(!logo.isNull());
    // The aspect check uses the resource's natural size, loaded without scaling.
    QVERIFY(logo.width() > logo.height());
    const int lightness = averageInkLightness(logo);
    QVERIFY(lightness >= 0);
    // Lightness below 128 means dark ink, which belongs to the logo for light themes. The on-dark
    // logo must have light ink.
    QCOMPARE(lightness < 128, darkInk);
}

QTEST_MAIN(TestTerminalIcon)
#include "tst_terminal_icon.moc"
