/*
 * Wraps event dispatch so that an exception escaping any handler goes to qWarning and, once setLog
 * has run, to the log too; the event then counts as not handled.
 */
#include "main/terminal_application.h"

#include <QtDebug>

TerminalApplication::TerminalApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

void TerminalApplication::setLog(TerminalLog log)
{
    _log = std::move(log);
}

bool TerminalApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        const QString text = QStringLiteral("Absturz im Bildaufbau: %1 (QtWidgets)")
                                 .arg(QString::fromUtf8(error.what()));
        qWarning().noquote() << text;
        if (_log) {
            _log->write(LogCategory::error, text);
        }
    } catch (...) {
        const QString text
            = QStringLiteral("Absturz im Bildaufbau: unbekannter Fehler (QtWidgets)");
        qWarning().noquote() << text;
        if (_log) {
            _log->write(LogCategory::error, text);
        }
    }
    // Reached only after one of the catches: false tells the toolkit the event was not handled.
    return false;
}
