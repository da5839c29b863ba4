/*
 * Fades between themes with a 200 ms QVariantAnimation running from 0 to 1. Each value mixes _from
 * and _target through TerminalTheme::between and passes the result to the apply callback. _shown
 * records what was last applied. A new target during a fade starts from _shown, and the finish
 * handler applies the exact target if the last step left a mix.
 */
#include "ui/theme/theme_transition.h"

ThemeTransition::ThemeTransition(Apply apply, QObject *parent)
    : QObject(parent)
    , _apply(std::move(apply))
{
    _fade.setDuration(int(duration.count()));
    _fade.setStartValue(0.0);
    _fade.setEndValue(1.0);
    connect(&_fade, &QVariantAnimation::valueChanged, this, &ThemeTransition::_step);
    connect(&_fade, &QAbstractAnimation::finished, this, [this] {
        // The last animation value may not produce a theme equal to the target, so the target
        // itself is applied once more before finished.
        if (_shown != _target) {
            _shown = _target;
            _apply(*_target);
        }
        Q_EMIT finished();
    });
}

void ThemeTransition::moveTo(const TerminalTheme &target)
{
    // Asking again for the target already shown or under way does nothing.
    if (_target == target)
        return;
    _fade.stop();
    _target = target;
    if (!_shown) {
        _shown = target;
        _apply(target);
        Q_EMIT finished();
        return;
    }
    // A change during a fade starts from the colours reached so far.
    _from = _shown;
    _fade.start();
}

void ThemeTransition::_step(const QVariant &progress)
{
    // Values that arrive while the fade is not running, such as those from a stop or a restart,
    // are ignored.
    if (!_from || !_target || _fade.state() != QAbstractAnimation::Running)
        return;
    _shown = TerminalTheme::between(*_from, *_target, progress.toDouble());
    _apply(*_shown);
}
