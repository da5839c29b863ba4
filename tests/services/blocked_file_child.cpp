// Starts a heartbeat or an update check on a path whose open() never returns (a FIFO that
// nobody opens from the other side), lets the event loop run for a moment, says "waiting"
// while the file work still hangs, and then ends like the terminal does: services stopped
// and destroyed, application gone. The tests check that this exit neither hangs nor crashes.

#include "services/heartbeat.h"
#include "services/update_check.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3
        || (arguments.at(1) != QStringLiteral("heartbeat")
            && arguments.at(1) != QStringLiteral("update"))) {
        std::fprintf(stderr, "Aufruf: blocked_file_child heartbeat|update PFAD\n");
        return 2;
    }
    const QString path = arguments.at(2);
    const bool heartbeatMode = arguments.at(1) == QStringLiteral("heartbeat");

    auto heartbeat
        = std::make_unique<Heartbeat>([path] { return TerminalSettings().withHeartbeatPath(path); },
            [] { return HeartbeatState(); }, [](const QString &) {});
    auto update = std::make_unique<UpdateCheck>(
        [path] { return TerminalSettings().withUpdateFeedUrl(path); }, [] { return QString(); });
    if (heartbeatMode)
        heartbeat->start();
    else
        update->start();

    int result = 1;
    QTimer::singleShot(100, &app, [&] {
        const bool hanging = heartbeatMode
            ? !heartbeat->lastOutcome().has_value()
            : update->summary() == QStringLiteral("Noch nicht nachgesehen.");
        if (hanging) {
            std::fputs("waiting\n", stdout);
            std::fflush(stdout);
            result = 0;
        }
        heartbeat->stop();
        update->dispose();
        heartbeat.reset();
        update.reset();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return result;
}
