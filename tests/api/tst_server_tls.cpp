/*
 * Tests TLS between QvApiClient or ConnectionTest and a SimHttpServer, and the TLS command-line
 * handling of the program at QV_SIM_PROGRAM. initTestCase must run first: it uses openssl to make
 * two CAs and four server certificates in a temporary directory, then adds test-ca to the default
 * SSL configuration. Each data row starts a server with one certificate. The test then checks that
 * login either succeeds or fails with a network error whose detail names the certificate problem.
 * The remaining tests launch the program as a child process and check its announced URL, its exit
 * codes and its stderr messages.
 */
#include "api/connection_test.h"
#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "http/sim_http_server.h"
#include "util/blocking_wait.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslKey>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace std::chrono_literals;

namespace {

// The message expected on the QvException for every refused certificate; the certificate reason
// goes into the detail instead.
const QString kNoConnection
    = QStringLiteral("Keine Verbindung zum Server. Bitte den Administrator verständigen.");
// A fixed token returned by the scripted login; client.login() must hand it back unchanged.
const QString kToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.e30.c2ln");

} // namespace

/// The terminal talks HTTPS to the stand-in server. Certificates come from a CA that the
/// test makes with openssl and trusts for this process only; a certificate that is not
/// trusted, has expired or names another host is refused before any header (and with it
/// any password) leaves the terminal.
class TstServerTls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void clientChecksTheServerCertificate_data();
    void clientChecksTheServerCertificate();
    void standInServesHttpsFromItsCommandLine();
    void standInRefusesUnusableTlsFiles_data();
    void standInRefusesUnusableTlsFiles();

private:
    // Resolves names inside the temporary directory, which is also where _openssl runs, so
    // relative names in openssl arguments and the paths built here refer to the same files.
    QString _path(const QString &name) const { return _dir.filePath(name); }
    bool _openssl(const QStringList &arguments) const;
    bool _makeCa(const QString &name) const;
    bool _makeServerCertificate(
        const QString &name, const QString &ca, const QString &altNames, int days) const;
    bool _startServer(SimHttpServer &server, const QString &name) const;

    // Lives as long as the test object, so the certificates made in initTestCase stay available to
    // every test; QTemporaryDir deletes the directory when it is destroyed.
    QTemporaryDir _dir;
};

// Runs openssl in _dir. It counts as success only on a normal exit with code 0 within 60 seconds;
// on failure it logs stderr, so a broken certificate setup shows its cause.
bool TstServerTls::_openssl(const QStringList &arguments) const
{
    QProcess process;
    process.setWorkingDirectory(_dir.path());
    process.start(QStringLiteral("openssl"), arguments);
    const bool done = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!done)
        qWarning("openssl %s: %s", qPrintable(arguments.join(u' ')),
            process.readAllStandardError().constData());
    return done;
}

// Writes a self-signed CA named after name, valid for 30 days, with an unencrypted key (-nodes) in
// name.key next to name.pem.
bool TstServerTls::_makeCa(const QString &name) const
{
    return _openssl({ "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key",
        "-out", name + ".pem", "-days", "30", "-subj", "/CN=" + name });
}

bool TstServerTls::_makeServerCertificate(
    const QString &name, const QString &ca, const QString &altNames, int days) const
{
    QFile extensions(_path(name + ".ext"));
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write("subjectAltName=" + altNames.toLatin1() + "\n") < 0)
        return false;
    extensions.close();
    // A negative number of days ends the validity before it begins: expired from the start.
    return _openssl({ "req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out",
               name + ".csr", "-subj", "/CN=" + name })
        && _openssl({ "x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey",
            ca + ".key", "-CAcreateserial", "-out", name + ".pem", "-days", QString::number(days),
            "-extfile", name + ".ext" });
}

// Loads name.pem and name.key from _dir into the server's TLS setup and starts listening; a listen
// result of 0 counts as failure.
bool TstServerTls::_startServer(SimHttpServer &server, const QString &name) const
{
    QFile certificate(_path(name + ".pem"));
    QFile key(_path(name + ".key"));
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    server.useTls(
        QSslCertificate(certificate.readAll(), QSsl::Pem), QSslKey(key.readAll(), QSsl::Rsa));
    return server.listen() != 0;
}

void TstServerTls::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(),
        "openssl is needed to make the test certificates (scripts/install-deps.sh)");
    QVERIFY(_dir.isValid());
    // Two CAs: test-ca is trusted below and foreign-ca never is, which produces the unknown-issuer
    // case.
    QVERIFY(_makeCa(QStringLiteral("test-ca")));
    QVERIFY(_makeCa(QStringLiteral("foreign-ca")));
    const QString local = QStringLiteral("IP:127.0.0.1,DNS:localhost");
    QVERIFY(
        _makeServerCertificate(QStringLiteral("trusted"), QStringLiteral("test-ca"), local, 30));
    QVERIFY(_makeServerCertificate(
        QStringLiteral("untrusted"), QStringLiteral("foreign-ca"), local, 30));
    // Same CA and host names as trusted, so expiry is the only fault.
    QVERIFY(
        _makeServerCertificate(QStringLiteral("expired"), QStringLiteral("test-ca"), local, -1));
    // Signed by the trusted CA but naming only another DNS name, so the only fault is the mismatch
    // with 127.0.0.1.
    QVERIFY(_makeServerCertificate(QStringLiteral("other-host"), QStringLiteral("test-ca"),
        QStringLiteral("DNS:zeiterfassung.example.org"), 30));

    // Trusted in addition to the system's CAs, by this process only.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificates(_path(QStringLiteral("test-ca.pem")));
    // The tests that follow build their clients after this point, so their TLS connections use the
    // configuration with test-ca added.
    QSslConfiguration::setDefaultConfiguration(trusting);
}

void TstServerTls::clientChecksTheServerCertificate_data()
{
    QTest::addColumn<QString>("certificate");
    // None: the exchange works.
    QTest::addColumn<std::optional<QSslError::SslError>>("refusal");
    // What the detail says about it in German.
    QTest::addColumn<QString>("reason");

    // An empty refusal marks the one row where login and the connection test must both succeed.
    QTest::newRow("signed by the trusted CA")
        << "trusted" << std::optional<QSslError::SslError>() << QString();
    QTest::newRow("signed by an unknown CA")
        << "untrusted" << std::optional(QSslError::UnableToGetLocalIssuerCertificate)
        << "Zertifikat des Servers abgelehnt: nicht von einer vertrauenswürdigen Stelle "
           "ausgestellt";
    QTest::newRow("expired") << "expired" << std::optional(QSslError::CertificateExpired)
                             << "Zertifikat des Servers abgelehnt: abgelaufen";
    QTest::newRow("issued for another host")
        << "other-host" << std::optional(QSslError::HostNameMismatch)
        << "Zertifikat des Servers abgelehnt: für einen anderen Servernamen ausgestellt";
}

void TstServerTls::clientChecksTheServerCertificate()
{
    QFETCH(QString, certificate);
    QFETCH(std::optional<QSslError::SslError>, refusal);
    QFETCH(QString, reason);

    SimHttpServer server;
    // Scripts both endpoints so that a successful exchange can log in and read the version; in
    // refused rows neither endpoint is ever reached.
    server.script(QStringLiteral("/api/login"),
        SimScript::answer(200, R"({"token":")" + kToken.toLatin1() + "\"}"));
    server.script(QStringLiteral("/api/ping"), SimScript::answer(200, R"({"version":"7.3.0"})"));
    QVERIFY(_startServer(server, certificate));
    QVERIFY(server.baseUrl().startsWith(QLatin1String("https://127.0.0.1:")));
    const TerminalSettings settings = TerminalSettings()
                                          .withBaseUrl(server.baseUrl())
                                          .withServiceUser(QStringLiteral("terminal"))
                                          .withServicePassword(QStringLiteral("dienst-geheim"));

    // The client reads its settings through a callback, which here always returns the same
    // captured settings.
    QvApiClient client([settings] { return settings; });
    // The login failure is stored instead of propagating, so that the connection test below still
    // runs against the same certificate.
    std::optional<QvException> failure;
    try {
        QCOMPARE(blockingWait(client.login()), kToken);
    } catch (const QvException &error) {
        failure = error;
    }
    // Runs the connection test against the same server, giving a second check of the same
    // certificate.
    const ConnectionTestResult tested
        = blockingWait(ConnectionTest::testConnection(settings, ConnectionTestOptions{}));

    if (!refusal) {
        QVERIFY2(!failure, failure ? failure->what() : "");
        // Two login requests reach the server: one from client.login() and, as loginOk shows, one
        // from the connection test.
        QCOMPARE(server.requestsFor(QStringLiteral("/api/login")).size(), 2);
        QVERIFY(tested.reachable());
        QVERIFY(tested.loginOk());
        return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind(), QvErrorKind::network);
    QCOMPARE(failure->message(), kNoConnection);
    // The reason in German for whoever sets the terminal up, the library's text for the log.
    QVERIFY2(failure->detail().startsWith(reason), qPrintable(failure->detail()));
    // The detail must also contain Qt's error string for the expected QSslError, which ties the
    // German reason to that specific refusal.
    QVERIFY2(failure->detail().contains(QSslError(*refusal).errorString()),
        qPrintable(failure->detail()));
    QVERIFY(!tested.reachable());
    QCOMPARE(tested.failure(), std::optional(ConnectionFailure::unreachable));
    // An empty request log shows that the refusal happened during the handshake.
    QVERIFY(server.requests().isEmpty());
}

void TstServerTls::standInServesHttpsFromItsCommandLine()
{
    QProcess standIn;
    // Starts the program on port 0 with the trusted certificate and key; QV_SIM_PROGRAM is a
    // macro, so the path is fixed at compile time.
    standIn.start(QStringLiteral(QV_SIM_PROGRAM),
        { "--port", "0", "--tls-cert", _path("trusted.pem"), "--tls-key", _path("trusted.key") });
    QVERIFY(standIn.waitForReadyRead(30000));
    const QRegularExpressionMatch announced
        = QRegularExpression(QStringLiteral("hört auf (https://127\\.0\\.0\\.1:\\d+)"))
              .match(QString::fromUtf8(standIn.readLine()));
    // If the line does not match, stderr is printed to show why the program did not start.
    QVERIFY2(announced.hasMatch(), standIn.readAllStandardError().constData());

    // The demo company's service account with a wrong password: the server answers over
    // HTTPS and refuses the account.
    const TerminalSettings settings = TerminalSettings()
                                          .withBaseUrl(announced.captured(1))
                                          .withServiceUser(QStringLiteral("terminal"))
                                          .withServicePassword(QStringLiteral("falsch"));
    const ConnectionTestResult tested
        = blockingWait(ConnectionTest::testConnection(settings, ConnectionTestOptions{}));
    QVERIFY(tested.reachable());
    QVERIFY(tested.version());
    // Reachable with a version but accountRefused, so TLS and HTTP both worked and only the wrong
    // password was rejected.
    QCOMPARE(tested.failure(), std::optional(ConnectionFailure::accountRefused));

    // terminate asks the child to end, and waitForFinished confirms that it did so within 30
    // seconds.
    standIn.terminate();
    QVERIFY(standIn.waitForFinished(30000));
}

void TstServerTls::standInRefusesUnusableTlsFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("reason");

    // Exit code 2 means an incomplete option pair and 1 means a file that cannot be read. The
    // expected reason is only a prefix, because the unreadable-file messages continue after the
    // colon.
    QTest::newRow("certificate without key") << QStringList{ "--tls-cert",
        _path("trusted.pem") } << 2 << QByteArray("--tls-cert und --tls-key gehören zusammen.");
    QTest::newRow("key without certificate") << QStringList{ "--tls-key",
        _path("trusted.key") } << 2 << QByteArray("--tls-cert und --tls-key gehören zusammen.");
    QTest::newRow("certificate missing")
        << QStringList{ "--tls-cert", _path("fehlt.pem"), "--tls-key", _path("trusted.key") } << 1
        << QByteArray("TLS-Zertifikat nicht lesbar: ");
    // A certificate file given as the key fails at the key step, so the key is parsed and not just
    // read.
    QTest::newRow("certificate given as key")
        << QStringList{ "--tls-cert", _path("trusted.pem"), "--tls-key", _path("trusted.pem") } << 1
        << QByteArray("TLS-Schlüssel nicht lesbar: ");
}

void TstServerTls::standInRefusesUnusableTlsFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, reason);

    QProcess standIn;
    // Port 0 goes before each row's arguments; the process must exit on its own within 30 seconds.
    standIn.start(QStringLiteral(QV_SIM_PROGRAM), QStringList{ "--port", "0" } + arguments);
    QVERIFY(standIn.waitForFinished(30000));
    QCOMPARE(standIn.exitCode(), exitCode);
    const QByteArray errors = standIn.readAllStandardError();
    QVERIFY2(errors.startsWith(reason), errors.constData());
    // Stdout stays empty, so no listening URL is announced for a rejected setup.
    QVERIFY(standIn.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TstServerTls)
#include "tst_server_tls.moc"
