/*
 * Runs the qvsim executable as a child process with the demo company written to a temporary
 * folder, sets its clock over standard input and reads each answer as one line of standard output.
 * start() must succeed before setClock() or baseUrl() mean anything; requests are counted by
 * reading back the standard-error log that the server writes into the same folder.
 */
#include "sim_process.h"

#include "punch_test_support.h"

#include <QFile>
#include <QJsonDocument>

SimProcess::~SimProcess()
{
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        // Ten seconds' grace after the terminate request, then a hard kill.
        if (!_process.waitForFinished(10000)) {
            _process.kill();
            _process.waitForFinished();
        }
    }
}

bool SimProcess::start(const QDateTime &now, QString *error, int latencyMs)
{
    const std::optional<QJsonObject> company = PunchTestSupport::demoCompanyJson(error);
    if (!company) {
        return false;
    }
    const QString path = _dir.filePath(QStringLiteral("firma.json"));
    QFile file(path);
    if (!_dir.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(*company).toJson()) < 0 || !file.flush()) {
        *error = QStringLiteral("Firmendaten nicht schreibbar: %1").arg(file.errorString());
        return false;
    }
    file.close();
    // Every request is logged on standard error; unread, it would pile up in this process,
    // so it goes to a file, where the requests can be counted.
    _process.setStandardErrorFile(_dir.filePath(QStringLiteral("requests.log")));
    // Port 0 leaves the choice of a free port to the server, whose address is then read from its
    // first line.
    _process.start(QStringLiteral(QVSIM_EXECUTABLE),
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--clock-from-stdin"),
            QStringLiteral("--data"), path, QStringLiteral("--latency"),
            QString::number(latencyMs) });
    if (!_process.waitForStarted()) {
        *error = _process.errorString();
        return false;
    }
    // The starting time goes in before the announcement is awaited.
    _process.write(now.toString(Qt::ISODate).toUtf8() + '\n');
    const QByteArray prefix = "qvsim hört auf ";
    const QByteArray announced = readLine();
    if (!announced.startsWith(prefix)) {
        *error = QStringLiteral("qvsim meldet keine Adresse: %1").arg(QString::fromUtf8(announced));
        return false;
    }
    // The base URL is the rest of the line after the prefix.
    _baseUrl = QString::fromUtf8(announced.mid(prefix.size()));
    return true;
}

bool SimProcess::setClock(const QDateTime &now)
{
    const QByteArray time = now.toString(Qt::ISODate).toUtf8();
    _process.write(time + '\n');
    const QByteArray confirmed = readLine();
    return confirmed.startsWith("Uhr: ")
        && QDateTime::fromString(QString::fromUtf8(confirmed.mid(5)), Qt::ISODate) == now;
}

QByteArray SimProcess::readLine(int timeoutMs)
{
    while (!_process.canReadLine()) {
        if (!_process.waitForReadyRead(timeoutMs)) {
            return {};
        }
    }
    return _process.readLine().trimmed();
}

int SimProcess::requestCount() const
{
    return int(requestLines(0).size());
}

QStringList SimProcess::requestLines(int first) const
{
    QFile log(_dir.filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    int number = 0;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine().trimmed();
        // Only lines with " -> " are requests; number counts those alone, so with first = 2 the
        // first two requests are skipped whatever other lines lie between.
        if (line.contains(" -> ") && number++ >= first)
            lines.append(QString::fromUtf8(line));
    }
    return lines;
}
