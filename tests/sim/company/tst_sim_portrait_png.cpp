/*
 * Tests PortraitPng: `render` must give a decodable square PNG that is the same for the same
 * number and differs for another one. `encode` must write raw RGB bytes into a PNG that decodes
 * back to the same pixels.
 */
#include "company/portrait_png.h"

#include <QImage>
#include <QTest>

class TestSimPortraitPng : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portraitDecodesAsPng()
    {
        const QByteArray png = PortraitPng::render(4711, 96);
        QImage image;
        QVERIFY(image.loadFromData(png, "PNG"));
        QCOMPARE(image.size(), QSize(96, 96));
        // The figure is lighter than the background around it.
        QVERIFY(qGray(image.pixel(48, 40)) > qGray(image.pixel(4, 4)));
        QVERIFY(PortraitPng::render(1001, 96) != png);
        QCOMPARE(PortraitPng::render(4711, 96), png);
    }

    void encodesGivenPixels()
    {
        // Four RGB triples in row-major order: the first two form row 0 and the last two form row
        // 1 of the 2×2 image.
        const QByteArray rgb = QByteArray::fromHex("ff0000"
                                                   "00ff00"
                                                   "0000ff"
                                                   "ffffff");
        QImage image;
        QVERIFY(image.loadFromData(PortraitPng::encode(2, 2, rgb), "PNG"));
        QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(1, 0), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(0, 1), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(1, 1), qRgb(255, 255, 255));
    }
};

QTEST_GUILESS_MAIN(TestSimPortraitPng)
#include "tst_sim_portrait_png.moc"
