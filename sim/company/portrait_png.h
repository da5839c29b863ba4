#pragma once

#include <QByteArray>

/// Small generated portraits for the demo employees: a silhouette on a colour of its own
/// per employee, encoded as PNG without any image library.
class PortraitPng
{
public:
    static QByteArray render(int seed, int size);
    /// PNG of 8-bit RGB rows (width × height × 3 bytes).
    static QByteArray encode(int width, int height, const QByteArray &rgb);
};
