#include "ui/widgets/terminal_logo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

TerminalLogo::TerminalLogo(QWidget *parent)
    : QWidget(parent)
    , _image(new QLabel(this))
{
    setObjectName(QStringLiteral("terminalLogo"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_image);
}

namespace {

/// The vector logo drawn at its proportions, crisp at any height and without decoding an
/// image file on the way to the first frame.
QPixmap drawnAtHeight(const QString &path, int height)
{
    QSvgRenderer renderer(path);
    const QSize natural = renderer.defaultSize();
    if (!renderer.isValid() || natural.isEmpty() || height < 1)
        return QPixmap();
    QPixmap pixmap(qMax(1, natural.width() * height / natural.height()), height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

} // namespace

QString TerminalLogo::builtInLogo(bool darkTheme)
{
    return darkTheme ? QStringLiteral(":/assets/images/logo/quavel_on_dark.svg")
                     : QStringLiteral(":/assets/images/logo/quavel.svg");
}

void TerminalLogo::setLogo(const QString &path, int height, bool darkTheme)
{
    const QString key = QStringLiteral("%1|%2|%3").arg(path).arg(height).arg(darkTheme);
    if (key == _shownKey) {
        return;
    }
    _shownKey = key;
    QPixmap custom;
    if (!path.isEmpty()) {
        custom.load(path);
    }
    _builtIn = custom.isNull();
    const qreal ratio = devicePixelRatioF();
    QPixmap scaled = _builtIn
        ? drawnAtHeight(builtInLogo(darkTheme), int(height * ratio))
        : custom.scaledToHeight(int(height * ratio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    _image->setPixmap(scaled);
    // A dark custom logo would vanish on a dark theme: it stands on a white box there.
    if (!_builtIn && darkTheme) {
        _image->setStyleSheet(QStringLiteral("background: white; border: 1px solid palette(mid); "
                                             "border-radius: 6px; padding: 4px;"));
    } else {
        _image->setStyleSheet(QString());
    }
}
