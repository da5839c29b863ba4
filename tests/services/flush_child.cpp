// Sends the punches queued in the given profile to the server at the given address, as the
// terminal does once its server is back, and says "sent" when the run is over. The queue test
// kills it in the middle of the run.

#include "api/qv_api_client.h"
#include "platform/app_paths.h"
#include "punch_test_support.h"
#include "services/punch_queue.h"
#include "services/punch_service.h"
#include "services/terminal_log.h"
#include "util/blocking_wait.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "Aufruf: flush_child PROFILORDNER SERVERADRESSE\n");
        return 2;
    }
    AppPaths::setProfile(arguments.at(1));

    const TerminalSettings settings = TerminalSettings()
                                          .withBaseUrl(arguments.at(2))
                                          .withServiceUser(QStringLiteral("terminal"))
                                          .withServicePassword(PunchTestSupport::servicePassword());
    const auto source = [settings] { return settings; };
    QvApiClient client(source);
    PunchService service(client, source);
    PunchQueue queue(TerminalLog(source), service);
    queue.load();
    blockingWait(queue.flush());
    std::fputs("sent\n", stdout);
    return queue.count() == 0 ? 0 : 1;
}
