/*
 * Runs the simulator as a child process in a directory of its own. start writes the demo company
 * file once, launches the process with its clock read from standard input, sends the start time
 * and parses the announced port. setClock sends later times and checks the echoed line. Requests
 * are logged to a file and counted from there, and stop terminates the process, killing it if it
 * does not end.
 */
#include "sim_server_process.h"

#include "event_wait.h"
#include "punch_test_support.h"

#include <QFile>
#include <QJsonDocument>

SimServerProcess::SimServerProcess()
    : SimServerProcess(Options())
{
}

SimServerProcess::SimServerProcess(Options options)
    : _options(options)
{ }

SimServerProcess::~SimServerProcess()
{
    stop();
}

bool SimServerProcess::start(const QDateTime &now, QString *error)
{
    const QString company = _dir.filePath(QStringLiteral("firma.json"));
    // The company file is written only on the first start in this directory, so a restart reuses
    // it.
    if (!QFile::exists(company)) {
        const std::optional<QJsonObject> data = PunchTestSupport::demoCompanyJson(error);
        if (!data) {
            return false;
        }
        QFile file(company);
        if (!_dir.isValid() || !file.open(QIODevice::WriteOnly)
            || file.write(QJsonDocument(*data).toJson()) < 0 || !file.flush()) {
            *error = QStringLiteral("Firmendaten nicht schreibbar: %1").arg(file.errorString());
            return false;
        }
    }
    // Passes the port of the last start, so a restart asks for the same address.
    QStringList arguments = { QStringLiteral("--port"), QString::number(_port),
        QStringLiteral("--clock-from-stdin"), QStringLiteral("--data"), company,
        QStringLiteral("--latency"), QString::number(_options.latencyMs) };
    // Keeps the bookings in a file in the same directory, so they survive a restart.
    if (_options.keepsStamps) {
        arguments << QStringLiteral("--state") << _dir.filePath(QStringLiteral("buchungen.json"))
                  << QStringLiteral("--min-pair") << QStringLiteral("0");
    }
    // Every request is logged on standard error; unread, it would pile up in this process,
    // so it goes to a file, where the requests can be counted.
    _process.setStandardErrorFile(_dir.filePath(QStringLiteral("requests.log")), QIODevice::Append);
    _process.start(QStringLiteral(QVSIM_EXECUTABLE), arguments);
    if (!_process.waitForStarted()) {
        *error = _process.errorString();
        return false;
    }
    // The start time is the first line the process reads on standard input, before it announces
    // its address.
    _process.write(now.toString(Qt::ISODate).toUtf8() + '\n');
    const QByteArray prefix = "qvsim hört auf ";
    const QByteArray announced = _readLine();
    if (!announced.startsWith(prefix)) {
        *error = QStringLiteral("qvsim meldet keine Adresse: %1").arg(QString::fromUtf8(announced));
        return false;
    }
    // The port is whatever follows the last colon: a line ending in ":8123" gives 8123.
    _port = quint16(announced.mid(announced.lastIndexOf(':') + 1).toUInt());
    return true;
}

bool SimServerProcess::stop()
{
    if (!running()) {
        return true;
    }
    _process.terminate();
    // True only for a normal exit with code 0 within waitForEvents' default timeout.
    if (waitForEvents([this] { return !running(); })) {
        return _process.exitStatus() == QProcess::NormalExit && _process.exitCode() == 0;
    }
    // Killed after the timeout, which counts as a failed stop.
    _process.kill();
    _process.waitForFinished();
    return false;
}

bool SimServerProcess::setClock(const QDateTime &now)
{
    const QByteArray time = now.toString(Qt::ISODate).toUtf8();
    _process.write(time + '\n');
    const QByteArray confirmed = _readLine();
    // Empty on timeout, so a missing echo fails; the echoed time must parse back to exactly the
    // time sent.
    return confirmed.startsWith("Uhr: ")
        && QDateTime::fromString(QString::fromUtf8(confirmed.mid(5)), Qt::ISODate) == now;
}

QString SimServerProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

int SimServerProcess::requestCount() const
{
    return int(requestLines(0).size());
}

QStringList SimServerProcess::requestLines(int first) const
{
    QFile log(_dir.filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    int number = 0;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine().trimmed();
        // The counter only advances on request lines, because the && skips it otherwise; first 3
        // returns the requests from the fourth on.
        if (line.contains(" -> ") && number++ >= first)
            lines.append(QString::fromUtf8(line));
    }
    return lines;
}

QByteArray SimServerProcess::_readLine(int timeoutMs)
{
    // Empty on timeout; the wait also ends when the process stops, so a dead process does not hold
    // it for the full time.
    if (!waitForEvents([this] { return _process.canReadLine() || !running(); }, timeoutMs)) {
        return {};
    }
    return _process.readLine().trimmed();
}
