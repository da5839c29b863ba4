/*
 * Tests TokenIssuer and PasswordHash. A token is three dot-separated parts whose middle part
 * decodes from base64url to JSON claims. `verify` accepts a token only from the same issuer
 * object, with claims unchanged and before `exp`. Password hashes must not contain the password,
 * must differ on each creation, and must verify only the exact password.
 */
#include "company/password_hash.h"
#include "company/staff_account.h"
#include "company/token_issuer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;

class TestSimTokenIssuer : public QObject
{
    Q_OBJECT

private:
    // A non-admin account with a fixed user number and login name.
    StaffAccount account() const
    {
        StaffAccount terminal;
        terminal.userNr = QStringLiteral("{0A4F1C2E-0000-4000-8000-000000000001}");
        terminal.loginName = QStringLiteral("terminal");
        return terminal;
    }

    const QDateTime _now{ QDate(2025, 3, 12), QTime(8, 0), QTimeZone("Europe/Berlin") };

private Q_SLOTS:
    void tokenCarriesTheClaimsTheTerminalReads()
    {
        const TokenIssuer issuer;
        const QByteArray token = issuer.issue(account(), _now, 60min);
        const QList<QByteArray> parts = token.split('.');
        QCOMPARE(parts.size(), 3);
        const QJsonObject claims = QJsonDocument::fromJson(
            QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding))
                                       .object();
        QCOMPARE(claims.value(QLatin1String("qvuser_nr")).toString(), account().userNr);
        QCOMPARE(claims.value(QLatin1String("qvusername")).toString(), QStringLiteral("terminal"));
        // `qvisadmin` is a string, "0", not a number or bool.
        QCOMPARE(claims.value(QLatin1String("qvisadmin")).toString(), QStringLiteral("0"));
        QCOMPARE(
            claims.value(QLatin1String("exp")).toInteger(), _now.addSecs(3600).toSecsSinceEpoch());
        QCOMPARE(issuer.verify(token, _now)->userNr, account().userNr);
    }

    void tokenIsRefused_data()
    {
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<bool>("tampered");
        // Rows: 3599 s after issue is still valid, but exactly 3600 s is expired. A token from a
        // second default-built issuer is refused. Claims swapped for another user and a later
        // `exp`, with the other parts kept, are refused.
        QTest::newRow("one second before expiry") << 3599 << false << false;
        QTest::newRow("at expiry") << 3600 << false << false;
        QTest::newRow("from another issuer") << 0 << true << false;
        QTest::newRow("claims changed") << 0 << false << true;
    }

    void tokenIsRefused()
    {
        QFETCH(int, secondsLater);
        QFETCH(bool, foreign);
        QFETCH(bool, tampered);
        const TokenIssuer issuer;
        const TokenIssuer other;
        // Two default-constructed issuers do not accept each other's tokens.
        QByteArray token = (foreign ? other : issuer).issue(account(), _now, 60min);
        if (tampered) {
            QList<QByteArray> parts = token.split('.');
            parts[1]
                = QJsonDocument(
                    QJsonObject{ { "qvuser_nr", "{00000000-0000-4000-8000-000000000002}" },
                        { "exp", _now.addDays(1).toSecsSinceEpoch() } })
                      .toJson(QJsonDocument::Compact)
                      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
            token = parts.join('.');
        }
        // Of the rows, only "one second before expiry" gives a valid token.
        const bool valid = secondsLater < 3600 && !foreign && !tampered;
        QCOMPARE(issuer.verify(token, _now.addSecs(secondsLater)).has_value(), valid);
        // A string of only two parts is rejected.
        QVERIFY(!issuer.verify("kein.token", _now));
    }

    void passwordHashesVerifyOnlyTheirPassword()
    {
        const QString stored = PasswordHash::create(QStringLiteral("terminal-demo"), 1000);
        QVERIFY(PasswordHash::isWellFormed(stored));
        QVERIFY(!stored.contains(QStringLiteral("terminal-demo")));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("terminal-demo")));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("terminal-demo ")));
        // Hashing the same password twice gives different results, so the password cannot be read
        // off by matching hashes.
        QVERIFY(stored != PasswordHash::create(QStringLiteral("terminal-demo"), 1000));
        // A plain password is neither well formed nor accepted as a stored hash.
        QVERIFY(!PasswordHash::isWellFormed(QStringLiteral("terminal-demo")));
        QVERIFY(!PasswordHash::verify(
            QStringLiteral("terminal-demo"), QStringLiteral("terminal-demo")));
    }
};

QTEST_GUILESS_MAIN(TestSimTokenIssuer)
#include "tst_sim_token_issuer.moc"
