/*
 * Builds a numpad key that paints its own rounded face with either a centred text or a centred
 * icon, both sized from one key height. The two factory functions choose text or icon by leaving
 * the other string empty. setKeyHeight feeds the fixed height, the size hints and the sizes used
 * in paintEvent. paintEvent reads the palette on every paint, so a theme change needs only a
 * repaint.
 */
#include "ui/views/numpad_key.h"

#include "ui/widgets/terminal_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Gap between the widget's edge and the drawn face, so that neighbouring keys show space between
// them; kRadius rounds the face's corners.
constexpr qreal kInset = 4;
constexpr qreal kRadius = 12;

} // namespace

NumpadKey *NumpadKey::labelled(const QString &label, QWidget *parent)
{
    return new NumpadKey(label, QString(), parent);
}

NumpadKey *NumpadKey::withIcon(const QString &iconName, QWidget *parent)
{
    return new NumpadKey(QString(), iconName, parent);
}

NumpadKey::NumpadKey(QString label, QString iconName, QWidget *parent)
    : QPushButton(label, parent)
    , _label(std::move(label))
    , _iconName(std::move(iconName))
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Applies the default height of 64, so the fixed height matches _keyHeight before any caller
    // sets one.
    setKeyHeight(_keyHeight);
}

void NumpadKey::setKeyHeight(qreal height)
{
    _keyHeight = height;
    // Only the height is fixed, rounded (57.6 gives 58); the width stays free under the Expanding
    // policy.
    setFixedHeight(static_cast<int>(std::round(height)));
    updateGeometry();
    update();
}

void NumpadKey::setLabelRole(TerminalPalette::Role role)
{
    _labelRole = role;
    update();
}

QSize NumpadKey::sizeHint() const
{
    const int height = static_cast<int>(std::round(_keyHeight));
    // A square hint from the key height, e.g. 64 gives 64×64.
    return { height, height };
}

QSize NumpadKey::minimumSizeHint() const
{
    // A minimum width of 40 lets a crowded row squeeze keys narrower than they are tall.
    return { 40, static_cast<int>(std::round(_keyHeight)) };
}

void NumpadKey::paintEvent(QPaintEvent *)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF face = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    QColor fill = palette.surfaceHigh();
    // The press shade stands in for the ripple of a touch screen.
    if (isDown())
        fill = fill.lightnessF() < 0.5 ? fill.lighter(135) : fill.darker(115);
    QPainterPath path;
    path.addRoundedRect(face, kRadius, kRadius);
    painter.fillPath(path, fill);

    QColor ink = palette.color(_labelRole);
    if (!isEnabled())
        ink = palette.textMuted();
    if (!_iconName.isEmpty()) {
        // The icon side is 40 percent of the key height: 64 gives 25.6, rounded to 26 pixels.
        const int side = static_cast<int>(std::round(_keyHeight * 0.4));
        const QPixmap icon
            = TerminalIcon::pixmap(_iconName, ink, QSize(side, side), devicePixelRatioF());
        const QPointF topLeft = face.center() - QPointF(side / 2.0, side / 2.0);
        painter.drawPixmap(topLeft, icon);
        // An icon key returns here, so it never also draws the label.
        return;
    }
    QFont font = this->font();
    // The text is 38 percent of the key height with a floor of 12 pixels: 64 gives 24, while 30
    // gives 11.4, which is raised to 12.
    font.setPixelSize(std::max(12, static_cast<int>(std::round(_keyHeight * 0.38))));
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(face, Qt::AlignCenter, _label);
}
