#pragma once

#include "services/terminal_log.h"

#include <QApplication>

#include <optional>

/// The toolkit's application with the terminal's error hook: an exception that escapes an
/// event handler (building or drawing the screen, a timer, a tap) is written to the log
/// instead of ending the terminal.
class TerminalApplication : public QApplication
{
    Q_OBJECT

public:
    TerminalApplication(int &argc, char **argv);

    /// From then on escaping exceptions are written to this log.
    void setLog(TerminalLog log);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::optional<TerminalLog> _log;
};
