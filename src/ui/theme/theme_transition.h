#pragma once

#include "ui/theme/terminal_theme.h"

#include <QObject>
#include <QVariantAnimation>

#include <chrono>
#include <functional>
#include <optional>

/// Moves the application from one theme to the next in a short fade: every step applies
/// the colours mixed so far, the last step the new theme itself. The first theme is applied
/// at once; the theme already shown or on its way is not applied again.
class ThemeTransition : public QObject
{
    Q_OBJECT

public:
    using Apply = std::function<void(const TerminalTheme &)>;

    static constexpr std::chrono::milliseconds duration{ 200 };

    explicit ThemeTransition(Apply apply, QObject *parent = nullptr);

    void moveTo(const TerminalTheme &target);
    bool isRunning() const { return _fade.state() == QAbstractAnimation::Running; }

Q_SIGNALS:
    /// The target theme is fully applied.
    void finished();

private:
    void _step(const QVariant &progress);

    Apply _apply;
    QVariantAnimation _fade;
    std::optional<TerminalTheme> _shown;
    std::optional<TerminalTheme> _from;
    std::optional<TerminalTheme> _target;
};
