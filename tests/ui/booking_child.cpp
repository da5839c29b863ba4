// The terminal screen with its real services on the given profile and the real clock, driven
// by commands on standard input, one per line, and saying on standard output what it shows:
//
//   identify N  types staff number N and Enter  ->  "identified N USER_NR" or "error N TEXT"
//   tap         the booking the status allows   ->  "shown N gebucht|vorgemerkt FROM TILL TEXT"
//                                                    or "error N TEXT"
//
// FROM and TILL enclose the tap (seconds since the epoch). Every change of the offline queue
// is reported as "queue COUNT FLUSHING". The kill test kills it at random moments.

#include "config/memory_secure_store.h"
#include "config/settings_controller.h"
#include "config/settings_store.h"
#include "platform/app_paths.h"
#include "punch_test_support.h"
#include "services/punch_queue.h"
#include "services/terminal_services.h"
#include "ui/activity_monitor.h"
#include "ui/terminal_page.h"
#include "ui/views/action_button.h"

#include <QApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

/// Runs the commands on one screen; the employee in hand stays between identify and tap.
class Driver
{
public:
    explicit Driver(TerminalPage &page)
        : _page(page)
    { }

    void run(const QString &command)
    {
        const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 2 && words[0] == QLatin1String("identify"))
            _identify(words[1]);
        else if (words.size() == 1 && words[0] == QLatin1String("tap"))
            _tap();
        else
            say(QStringLiteral("error 0 unbekannter Befehl: %1").arg(command));
    }

private:
    TerminalPageState &state() { return _page.state(); }

    void _identify(const QString &number)
    {
        _number = number;
        QTest::keyClicks(&_page, number);
        QTest::keyClick(&_page, Qt::Key_Return);
        const bool shown = QTest::qWaitFor(
            [this] { return state().employee().has_value() || _failed(); }, 20000);
        if (!shown || !state().employee()) {
            _fail();
            return;
        }
        say(QStringLiteral("identified %1 %2").arg(number, state().employee()->userNr()));
    }

    void _tap()
    {
        const bool absent
            = state().status() && state().status()->presenceState() == PresenceState::absent;
        auto *button = _page.findChild<ActionButton *>(
            absent ? QStringLiteral("punchCome") : QStringLiteral("punchLeave"));
        if (!button || !button->isEnabled()) {
            say(QStringLiteral("error %1 keine Buchung möglich").arg(_number));
            return;
        }
        const qint64 from = QDateTime::currentSecsSinceEpoch();
        QTest::mouseClick(button, Qt::LeftButton);
        const bool done = QTest::qWaitFor(
            [this] { return state().feedback().has_value() && !state().busy(); }, 30000);
        const qint64 till = QDateTime::currentSecsSinceEpoch();
        if (!done || state().feedback()->isError()) {
            _fail();
            return;
        }
        const QString &message = state().feedback()->message();
        say(QStringLiteral("shown %1 %2 %3 %4 %5")
                .arg(_number,
                    message.contains(QLatin1String("vorgemerkt")) ? QStringLiteral("vorgemerkt")
                                                                  : QStringLiteral("gebucht"))
                .arg(from)
                .arg(till)
                .arg(message));
        _backToNumberEntry();
    }

    bool _failed() { return state().feedback() && state().feedback()->isError(); }

    void _fail()
    {
        say(QStringLiteral("error %1 %2")
                .arg(_number,
                    state().feedback() ? state().feedback()->message()
                                       : QStringLiteral("keine Anzeige")));
        _backToNumberEntry();
    }

    void _backToNumberEntry()
    {
        QTest::keyClick(&_page, Qt::Key_Escape);
        if (!QTest::qWaitFor([this] { return !state().employee().has_value() && !state().busy(); }))
            say(QStringLiteral("error %1 Nummerneingabe kehrt nicht zurück").arg(_number));
    }

    TerminalPage &_page;
    QString _number;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "Aufruf: booking_child PROFILORDNER SERVERADRESSE\n");
        return 2;
    }
    AppPaths::setProfile(arguments.at(1));

    const TerminalSettings settings = TerminalSettings()
                                          .withBaseUrl(arguments.at(2))
                                          .withServiceUser(QStringLiteral("terminal"))
                                          .withServicePassword(PunchTestSupport::servicePassword())
                                          .withTimezone(QStringLiteral("Europe/Berlin"));
    SettingsController controller(SettingsStore(std::make_shared<MemorySecureStore>()), settings);
    TerminalServicesOptions options;
    options.requestTimeout = std::chrono::seconds(5);
    TerminalServices services(controller, options);
    ActivityMonitor activity;
    TerminalPage page(controller, services, activity, TerminalPageState::Options());
    QObject::connect(&services.queue(), &PunchQueue::changed, [&services] {
        say(QStringLiteral("queue %1 %2")
                .arg(services.queue().count())
                .arg(services.queue().flushing() ? 1 : 0));
    });
    page.resize(1280, 860);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return 1;

    Driver driver(page);
    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        input.append(buffer, got);
        // One command at a time; those that arrive meanwhile wait in `input`.
        commands.setEnabled(false);
        for (qsizetype end = input.indexOf('\n'); end >= 0; end = input.indexOf('\n')) {
            const QString command = QString::fromUtf8(input.left(end)).trimmed();
            input.remove(0, end + 1);
            driver.run(command);
        }
        commands.setEnabled(true);
    });
    say(QStringLiteral("ready"));
    return QApplication::exec();
}
