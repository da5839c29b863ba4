// Queues one punch in the given profile, says "queued" once enqueue has returned, and then
// waits to be killed. The queue test kills it at that moment and checks that the punch is
// on disk.

#include "api/qv_api_client.h"
#include "platform/app_paths.h"
#include "services/pending_punch.h"
#include "services/punch_queue.h"
#include "services/punch_service.h"
#include "services/terminal_log.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "Aufruf: enqueue_child PROFILORDNER USER_NR STEMPELZEIT\n");
        return 2;
    }
    AppPaths::setProfile(arguments.at(1));

    // The server is never asked: queuing is local.
    const TerminalSettings settings;
    const auto source = [settings] { return settings; };
    QvApiClient client(source);
    PunchService service(client, source);
    PunchQueue queue(TerminalLog(source), service);

    const QDateTime now = QDateTime::currentDateTime();
    const PendingPunch punch(arguments.at(2), QStringLiteral("Anna Müller (4711)"),
        PendingAction::come, arguments.at(3), now, std::chrono::minutes(now.offsetFromUtc() / 60));
    if (!queue.enqueue(punch)) {
        std::fprintf(stderr, "nicht gespeichert\n");
        return 1;
    }
    std::fputs("queued\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}
