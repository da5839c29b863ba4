/*
 * Draws a portrait into raw RGB bytes and wraps them as a minimal PNG. render() picks its colours
 * from the seed, samples the silhouette four times per pixel and blends figure and background by
 * the covered share. encode() writes the IHDR header, the filtered rows compressed into IDAT, and
 * IEND, each framed by chunk() with a length and a CRC-32.
 */
#include "company/portrait_png.h"

#include <QtEndian>

#include <array>
#include <cmath>

namespace {

struct Rgb
{
    double r, g, b;
};

// Converts HSV with the hue in degrees: c is the chroma, the 60-degree sector picks a table row,
// and m lifts all three channels. For hue 0, saturation 0.25 and value 0.95 this gives c 0.2375, x
// 0, m 0.7125, and so (0.95, 0.7125, 0.7125).
Rgb fromHsv(double hue, double saturation, double value)
{
    const double c = value * saturation;
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    const double m = value - c;
    const int sector = int(h);
    const std::array<Rgb, 6> table{ { { c, x, 0 }, { x, c, 0 }, { 0, c, x }, { 0, x, c },
        { x, 0, c }, { c, 0, x } } };
    const Rgb base = table[std::size_t(sector % 6)];
    return { base.r + m, base.g + m, base.b + m };
}

quint32 crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The length counts only the data, while the CRC covers both type and data.
QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

// u and v are fractions of the image size. The head is a circle of radius 0.19 around (0.5, 0.40),
// and the body is an ellipse around (0.5, 1.05) whose lower part lies below the image.
bool insideSilhouette(double u, double v)
{
    const double head = (u - 0.5) * (u - 0.5) + (v - 0.40) * (v - 0.40);
    const double body
        = (u - 0.5) * (u - 0.5) / (0.36 * 0.36) + (v - 1.05) * (v - 1.05) / (0.38 * 0.38);
    return head < 0.19 * 0.19 || body < 1.0;
}

} // namespace

QByteArray PortraitPng::render(int seed, int size)
{
    // Seed 3 gives hue 141. The figure stays pale, and the background darkens from value 0.75 at
    // the top towards 0.5 at the bottom.
    const double hue = (seed * 47) % 360;
    const Rgb figure = fromHsv(hue, 0.25, 0.95);
    QByteArray rgb;
    rgb.reserve(size * size * 3);
    for (int y = 0; y < size; ++y) {
        const Rgb background = fromHsv(hue, 0.55, 0.75 - 0.25 * y / size);
        for (int x = 0; x < size; ++x) {
            // 2 × 2 samples per pixel smooth the edges.
            double cover = 0;
            for (int sy = 0; sy < 2; ++sy) {
                for (int sx = 0; sx < 2; ++sx) {
                    if (insideSilhouette(
                            (x + 0.25 + 0.5 * sx) / size, (y + 0.25 + 0.5 * sy) / size))
                        cover += 0.25;
                }
            }
            const auto mix = [cover](double a, double b) {
                // cover is 0, 0.25, 0.5, 0.75 or 1. With cover 0.5 and channels 0.95 and 0.55, the
                // result is lround(255 × 0.75) = 191.
                return char(std::lround(255 * (a * cover + b * (1 - cover))));
            };
            rgb.append(mix(figure.r, background.r));
            rgb.append(mix(figure.g, background.g));
            rgb.append(mix(figure.b, background.b));
        }
    }
    return encode(size, size, rgb);
}

QByteArray PortraitPng::encode(int width, int height, const QByteArray &rgb)
{
    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header.append(char(8)); // bits per channel
    header.append(char(2)); // colour type RGB
    header.append(3, char(0)); // compression, filter, no interlace
    QByteArray rows;
    rows.reserve(height * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        rows.append(char(0)); // filter type "none"
        rows.append(rgb.mid(qsizetype(y) * width * 3, qsizetype(width) * 3));
    }
    // qCompress writes a zlib stream behind a 4-byte length of its own.
    const QByteArray zlib = qCompress(rows, 9).mid(4);
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
}
