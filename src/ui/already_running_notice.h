#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

/// What a second start of the terminal shows instead of the terminal: a short notice that
/// the terminal already runs, which ends the process by itself after a few seconds or at
/// once on "Schließen". Shown in the `dark` theme, whatever the settings say.
class AlreadyRunningNotice : public QWidget
{
    Q_OBJECT

public:
    /// Ends the process with the given exit code.
    using ExitAction = std::function<void(int)>;

    static constexpr std::chrono::milliseconds defaultCloseDelay{ 6000 };

    /// The default exit action leaves the application's event loop with the code.
    static void exitApplication(int code);

    explicit AlreadyRunningNotice(ExitAction exitAction = &AlreadyRunningNotice::exitApplication,
        std::chrono::milliseconds closeDelay = defaultCloseDelay, QWidget *parent = nullptr);

protected:
    /// The countdown starts when the notice is first shown.
    void showEvent(QShowEvent *event) override;

private:
    void _exit();

    ExitAction _exitAction;
    QTimer _closeTimer;
    bool _countdownStarted = false;
};
