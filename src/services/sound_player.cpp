#include "services/sound_player.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

SoundPlayer::SoundPlayer(QString id, FailureText failureText)
    : _id(std::move(id))
    , _failureText(std::move(failureText))
    , _effect(std::make_unique<QSoundEffect>())
{
    _effect->setObjectName(_id);
    // Loading and playing run in the background; a failure shows only as a status.
    QObject::connect(_effect.get(), &QSoundEffect::statusChanged, _effect.get(), [this] {
        if (_effect->status() == QSoundEffect::Error)
            _reportFailure(QStringLiteral("Wiedergabe fehlgeschlagen"));
    });
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const QString &asset)
{
    if (!_effect)
        return;
    _asset = asset;
    const QString resource = QStringLiteral(":/assets/") + asset;
    if (!QFile::exists(resource)) {
        _reportFailure(QStringLiteral("Datei %1 fehlt").arg(resource));
        return;
    }
    _effect->stop();
    const QUrl source(QStringLiteral("qrc") + resource);
    if (_effect->source() != source)
        _effect->setSource(source);
    _effect->play();
}

void SoundPlayer::release()
{
    if (!_effect)
        return;
    _effect->stop();
    _effect.reset();
}

void SoundPlayer::_reportFailure(const QString &error) const
{
    qWarning().noquote() << _failureText(_asset, error);
}
