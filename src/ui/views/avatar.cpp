/*
 * Shows an employee as a photo or as initials in a fixed square. setEmployee decodes the photo,
 * from bytes first, otherwise from a file, and sizes the square by photo source and phone.
 * paintEvent clips to an 18 px rounded square on surfaceHigh, then either covers it with the photo
 * or draws the initials.
 */
#include "ui/views/avatar.h"

#include "api/employee.h"
#include "ui/theme/terminal_palette.h"

#include <QPainter>
#include <QPainterPath>

Avatar::Avatar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("avatar"));
}

void Avatar::setEmployee(
    const Employee &employee, const QString &photoFile, const QByteArray &photoBytes, bool phone)
{
    _initials = employee.initials();
    // The old photo is cleared first, so a failed decode leaves a null pixmap and the initials are
    // drawn.
    _photo = QPixmap();
    if (!photoBytes.isEmpty()) {
        _photo.loadFromData(photoBytes);
    } else if (!photoFile.isEmpty()) {
        _photo.load(photoFile);
    }
    // The size depends on whether bytes were passed, not on whether they decoded. A photo from a
    // file, or none, gets the smaller square.
    const bool large = !photoBytes.isEmpty();
    const int side = large ? (phone ? 88 : 168) : (phone ? 72 : 132);
    setFixedSize(side, side);
    setAccessibleName(showsPhoto() ? QStringLiteral("Foto") : _initials);
    update();
}

void Avatar::paintEvent(QPaintEvent *)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 18, 18);
    painter.setClipPath(clip);
    painter.fillRect(rect(), palette.surfaceHigh());
    if (!_photo.isNull()) {
        // Cover the square: scale to fill, crop the rest centred.
        const QSize scaled
            = _photo.size().scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding);
        const QPixmap cover
            = _photo.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QPointF offset((width() - scaled.width() / devicePixelRatioF()) / 2,
            (height() - scaled.height() / devicePixelRatioF()) / 2);
        painter.drawPixmap(QRectF(offset, QSizeF(scaled) / devicePixelRatioF()), cover,
            QRectF(QPointF(0, 0), QSizeF(scaled)));
        return;
    }
    QFont initialsFont = font();
    // Initials take a third of the height, for example 44 px in a 132 px square.
    initialsFont.setPixelSize(height() / 3);
    initialsFont.setWeight(QFont::DemiBold);
    painter.setFont(initialsFont);
    painter.setPen(palette.textMuted());
    painter.drawText(rect(), Qt::AlignCenter, _initials);
}
