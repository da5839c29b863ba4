/*
 * Command-line entry of qvsim. It either prints a password hash and exits, or loads the company
 * data, optional saved bookings, faults and TLS, and then listens on 127.0.0.1. It runs the event
 * loop until a stop request and afterwards writes the bookings back. Exit status 2 marks bad
 * option values or an unknown fault. Status 1 marks a failure to read, bind or save; otherwise the
 * event loop's status is returned. The stdin clock reads its start line before the backend is
 * built and follows further lines only after the address is announced.
 */
#include "company/company_backend.h"
#include "company/password_hash.h"
#include "company/state_file.h"
#include "http/sim_faults.h"
#include "http/sim_http_server.h"
#include "platform/stop_request.h"
#include "stdin_clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>

#include <cstdio>

namespace {

int hashPassword()
{
    // The password comes from standard input so that it does not show up in the shell history
    // or the process list.
    QTextStream in(stdin);
    // Only the first line is read. An empty line or an immediate end of input gives status 1.
    const QString secret = in.readLine();
    if (secret.isEmpty()) {
        std::fprintf(stderr, "Kein Kennwort auf der Standardeingabe.\n");
        return 1;
    }
    // The hash goes to standard output with a trailing newline.
    std::printf("%s\n", qPrintable(PasswordHash::create(secret)));
    return 0;
}

/// The demo company installed beside the executable ({prefix}/share/qvsim), otherwise the
/// one of the source tree this qvsim was built from.
QString defaultDataFile()
{
    // Resolved relative to the executable's directory, with ".." cleaned away.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
        + QStringLiteral("/../share/qvsim/demo-company.json"));
    // QVSIM_DEFAULT_DATA is a compile-time macro, used when no installed file exists.
    return QFileInfo::exists(installed) ? installed : QStringLiteral(QVSIM_DEFAULT_DATA);
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    // An unreadable file yields empty data, which the certificate and key checks then reject.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Switches the server to HTTPS with the PEM certificate and private key (RSA or EC, not
/// encrypted) from these files.
bool setUpTls(
    SimHttpServer &server, const QString &certificatePath, const QString &keyPath, QString *error)
{
    const QSslCertificate certificate(fileContent(certificatePath), QSsl::Pem);
    if (certificate.isNull()) {
        *error = QStringLiteral("TLS-Zertifikat nicht lesbar: %1").arg(certificatePath);
        return false;
    }
    const QByteArray keyData = fileContent(keyPath);
    // The key is tried as RSA, then as EC, because QSslKey needs the algorithm up front. The first
    // that parses is used.
    for (const QSsl::KeyAlgorithm algorithm : { QSsl::Rsa, QSsl::Ec }) {
        const QSslKey key(keyData, algorithm, QSsl::Pem);
        if (!key.isNull()) {
            server.useTls(certificate, key);
            return true;
        }
    }
    *error = QStringLiteral("TLS-Schlüssel nicht lesbar: %1").arg(keyPath);
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Ersatz für den Zeiterfassungs-Server mit einer Demo-Firma. Hört auf 127.0.0.1 und "
        "beantwortet Anmeldung, JSON-RPC und die GET-Ressourcen, bis er mit Strg+C (SIGINT) "
        "oder SIGTERM beendet wird. Jede Anfrage ergibt eine Zeile auf der "
        "Standardfehlerausgabe."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("Port auf 127.0.0.1 (Standard 9000; 0 wählt einen freien Port)."),
        QStringLiteral("port"), QStringLiteral("9000"));
    // defaultDataFile is evaluated twice, once for the help text and once for the default value.
    const QCommandLineOption data(QStringLiteral("data"),
        QStringLiteral("Firmendaten als JSON-Datei (Standard: die Demo-Firma %1).")
            .arg(defaultDataFile()),
        QStringLiteral("datei"), defaultDataFile());
    const QCommandLineOption latency(QStringLiteral("latency"),
        QStringLiteral("Verzögert jede Antwort um so viele Millisekunden."), QStringLiteral("ms"),
        QStringLiteral("0"));
    const QCommandLineOption hash(QStringLiteral("hash-password"),
        QStringLiteral("Liest ein Kennwort von der Standardeingabe und gibt den Hash für die "
                       "Firmendaten aus."));
    const QCommandLineOption state(QStringLiteral("state"),
        QStringLiteral("Übernimmt beim Start die Buchungen aus dieser Datei, wenn es sie gibt, "
                       "und schreibt sie beim Beenden hinein, sodass ein Neustart die Stempel "
                       "behält."),
        QStringLiteral("datei"));
    const QCommandLineOption minimumPair(QStringLiteral("min-pair"),
        QStringLiteral("Kommt und Geht mit weniger als so vielen Sekunden Abstand löschen "
                       "einander (Standard %1).")
            .arg(StampBook::defaultMinimumPair.count()),
        QStringLiteral("sekunden"), QString::number(StampBook::defaultMinimumPair.count()));
    const QCommandLineOption clockFromStdin(QStringLiteral("clock-from-stdin"),
        QStringLiteral("Die Uhr beginnt bei der ersten Zeile der Standardeingabe (ISO-Datum mit "
                       "Uhrzeit, etwa 2026-03-11T05:00:00+01:00) und wird von jeder weiteren "
                       "Zeile gestellt; jede gestellte Zeit wird mit \"Uhr: <Zeit>\" auf der "
                       "Standardausgabe bestätigt."));
    const QCommandLineOption fault(QStringLiteral("fault"),
        QStringLiteral("Baut einen Fehler ein, den die API-Prüfung des Terminals finden soll; "
                       "mehrfach möglich. Bekannt: %1.")
            .arg(SimFaults::names().join(QStringLiteral(", "))),
        QStringLiteral("name"));
    const QCommandLineOption tlsCertificate(QStringLiteral("tls-cert"),
        QStringLiteral("Antwortet über HTTPS mit diesem Zertifikat (PEM); verlangt --tls-key."),
        QStringLiteral("datei"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"),
        QStringLiteral("Privater Schlüssel (PEM, unverschlüsselt) zum Zertifikat von --tls-cert."),
        QStringLiteral("datei"));
    parser.addOptions({ port, data, latency, hash, state, minimumPair, clockFromStdin, fault,
        tlsCertificate, tlsKey });
    // Handles --help itself and ends the process on unknown options.
    parser.process(app);

    // Checked first, so every other option is ignored in this mode.
    if (parser.isSet(hash))
        return hashPassword();

    bool portOk = false;
    // Values above 65535 are refused here, before the narrowing to quint16 at listen.
    const uint portNumber = parser.value(port).toUInt(&portOk);
    bool latencyOk = false;
    const int latencyMs = parser.value(latency).toInt(&latencyOk);
    bool minimumPairOk = false;
    const int minimumPairSeconds = parser.value(minimumPair).toInt(&minimumPairOk);
    // Port 0 is allowed, while negative latency or min-pair values are not.
    if (!portOk || portNumber > 65535 || !latencyOk || latencyMs < 0 || !minimumPairOk
        || minimumPairSeconds < 0) {
        std::fprintf(stderr, "Ungültiger Wert für --port, --latency oder --min-pair.\n");
        return 2;
    }

    QString error;
    StdinClock stdinClock;
    const bool clockFromInput = parser.isSet(clockFromStdin);
    // The start line is read only when the flag is set. A bad line ends with status 2 before any
    // data is loaded.
    if (clockFromInput && !stdinClock.readStart(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    auto backend = CompanyBackend::fromFile(
        parser.value(data), clockFromInput ? stdinClock.clock() : Clock(), &error);
    if (!backend) {
        std::fprintf(stderr, "Firmendaten nicht lesbar: %s\n", qPrintable(error));
        return 1;
    }
    backend->state().stamps().setMinimumPair(std::chrono::seconds(minimumPairSeconds));
    const StateFile stateFile(parser.value(state));
    const bool keepState = parser.isSet(state);
    // A missing state file is not an error, and save is still attempted at exit.
    if (keepState && stateFile.exists() && !stateFile.load(backend->state(), &error)) {
        std::fprintf(stderr, "Buchungsdatei nicht lesbar: %s\n", qPrintable(error));
        return 1;
    }

    SimHttpServer server(backend.get());
    server.setRequestLogging(true);
    // Requests are only logged, never kept, in this long-running process.
    server.setRecording(false);
    server.setLatency(std::chrono::milliseconds(latencyMs));
    // Faults are applied in command-line order. An unknown name stops with status 2 before
    // listening.
    for (const QString &name : parser.values(fault)) {
        if (!SimFaults::apply(name, server, *backend, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
    }
    // Both TLS options must be given together, or neither.
    if (parser.isSet(tlsCertificate) != parser.isSet(tlsKey)) {
        std::fprintf(stderr, "--tls-cert und --tls-key gehören zusammen.\n");
        return 2;
    }
    // TLS must be set up before listen to take effect.
    if (parser.isSet(tlsCertificate)
        && !setUpTls(server, parser.value(tlsCertificate), parser.value(tlsKey), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // A return of 0 means failure. With --port 0, the chosen port appears in the announced base
    // URL.
    if (server.listen(quint16(portNumber)) == 0) {
        std::fprintf(stderr, "Port %u auf 127.0.0.1 ist nicht verfügbar.\n", portNumber);
        return 1;
    }
    // A stop request is honoured as soon as the address is announced, so that a caller who
    // stops the stand-in right away still gets its bookings written.
    StopRequest stop;
    // quit ends app.exec, which lets the bookings be saved below.
    QObject::connect(&stop, &StopRequest::requested, &app, &QCoreApplication::quit);
    // Flushed so that a parent process reading the pipe sees the address at once.
    std::printf("qvsim hört auf %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    // Started only after the announcement, so later clock lines are read while serving.
    if (clockFromInput)
        stdinClock.follow();
    const int status = app.exec();
    // Runs only with --state. A failed save turns the exit status into 1 even after a clean event
    // loop.
    if (keepState && !stateFile.save(backend->state(), &error)) {
        std::fprintf(stderr, "Buchungsdatei nicht speicherbar: %s\n", qPrintable(error));
        return 1;
    }
    return status;
}
