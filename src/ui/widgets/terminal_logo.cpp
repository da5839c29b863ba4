#include "ui/widgets/terminal_logo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

TerminalLogo::TerminalLogo(QWidget *parent)
    : QWidget(parent)
    , _image(new QLabel(this))
{
    setObjectName(QStringLiteral("terminalLogo"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_image);
}

QString TerminalLogo::builtInLogo(bool darkTheme)
{
    return darkTheme ? QStringLiteral(":/assets/images/logo/quavel_on_dark.png")
                     : QStringLiteral(":/assets/images/logo/quavel.png");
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
    // Naming the format spares probing every image plugin, which loads them all.
    const QPixmap source = _builtIn ? QPixmap(builtInLogo(darkTheme), "PNG") : custom;
    const qreal ratio = devicePixelRatioF();
    QPixmap scaled = source.isNull()
        ? QPixmap()
        : source.scaledToHeight(int(height * ratio), Qt::SmoothTransformation);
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
