#include "api/rights_report.h"
#include "api/userright_catalogue.h"
#include "services/operation_counters.h"
#include "services/update_check.h"
#include "ui/admin/system_info.h"

#include <QRegularExpression>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ConnectionTestResult)
Q_DECLARE_METATYPE(TerminalSettings)

namespace {

const QDateTime kNow(QDate(2026, 8, 17), QTime(7, 5, 9));

const InfoSection *sectionOf(const QList<InfoSection> &sections, const QString &title)
{
    for (const InfoSection &section : sections) {
        if (section.title == title)
            return &section;
    }
    return nullptr;
}

/// The first item with that label, or an item labelled "(fehlt)".
InfoItem itemOf(const QList<InfoSection> &sections, const QString &title, const QString &label)
{
    if (const InfoSection *section = sectionOf(sections, title)) {
        for (const InfoItem &item : section->items) {
            if (item.label == label)
                return item;
        }
    }
    return InfoItem{ QStringLiteral("(fehlt)"), {}, false };
}

QStringList labelsOf(const QList<InfoSection> &sections, const QString &title)
{
    QStringList labels;
    if (const InfoSection *section = sectionOf(sections, title)) {
        for (const InfoItem &item : section->items)
            labels.append(item.label);
    }
    return labels;
}

/// The rights of an account that has every right the terminal needs.
RightsReport allRights()
{
    QSet<QString> granted;
    for (const Userright &right : UserrightCatalogue::all())
        granted.insert(right.guid());
    return RightsReport::from(granted, false);
}

ConnectionTestResult success()
{
    return ConnectionTestResult().withReachable(true).withLoginOk(true);
}

} // namespace

class TestSystemInfo : public QObject
{
    Q_OBJECT

private:
    TerminalSettings _settings = TerminalSettings::defaults()
                                     .withBaseUrl(QStringLiteral("http://10.0.0.5:9000"))
                                     .withServiceUser(QStringLiteral("terminal"));

    QList<InfoSection> build(const std::optional<ConnectionTestResult> &test,
        const TerminalSettings &settings, const OperationCounters &counters,
        const QStringList &errors = {}, qsizetype waiting = 0) const
    {
        const UpdateCheck update([settings] { return settings; }, [] { return QString(); });
        return SystemInfo::build(test, counters, errors, waiting, settings, update,
            VersionInfo{ QStringLiteral("0.1.0"), QStringLiteral("42"), kNow.addDays(-3) }, kNow);
    }
    QList<InfoSection> build(const std::optional<ConnectionTestResult> &test) const
    {
        const OperationCounters counters;
        return build(test, _settings, counters);
    }

private Q_SLOTS:
    void asTextByteForByte()
    {
        const QList<InfoSection> sections{
            { QStringLiteral("Terminal"),
                { { QStringLiteral("Version"), QStringLiteral("0.1.0 (42)"), false },
                    { QStringLiteral("Sperre nach Fehleingaben"), QStringLiteral("aus"), true },
                    { QStringLiteral("Gerätename"), QStringLiteral("Empfang"), false } } },
            { QStringLiteral("Letzte Fehler"),
                { { QString(), QStringLiteral("2026-08-17 07:02:00  FEHLER    x"), true } } },
        };
        const QByteArray expected = "QVDazevodiro — Systeminformationen\n"
                                    "\n"
                                    "[Terminal]\n"
                                    "Version              0.1.0 (42)\n"
                                    "Sperre nach Fehleingaben aus\n"
                                    "Gerätename           Empfang\n"
                                    "\n"
                                    "[Letzte Fehler]\n"
                                    "                     2026-08-17 07:02:00  FEHLER    x\n";
        QCOMPARE(SystemInfo::asText(sections).toUtf8(), expected);
        QCOMPARE(
            SystemInfo::asText({}).toUtf8(), QByteArray("QVDazevodiro — Systeminformationen\n"));
    }

    void standardSectionsAndTheirText()
    {
        const QList<InfoSection> sections = build(std::nullopt);
        QStringList titles;
        for (const InfoSection &section : sections)
            titles.append(section.title);
        QCOMPARE(titles, QStringList({ "Terminal", "Server", "Konfiguration", "Betrieb" }));
        QCOMPARE(labelsOf(sections, QStringLiteral("Terminal")),
            QStringList(
                { "Version", "Build", "Plattform", "Gerätename", "Abgerufen", "Aktualisierung" }));
        QCOMPARE(itemOf(sections, "Terminal", "Version").value, QStringLiteral("0.1.0 (42)"));
        QCOMPARE(
            itemOf(sections, "Terminal", "Build").value, QStringLiteral("14.08.2026 07:05:09"));
        QCOMPARE(
            itemOf(sections, "Terminal", "Abgerufen").value, QStringLiteral("17.08.2026 07:05:09"));
        QCOMPARE(itemOf(sections, "Terminal", "Aktualisierung").value,
            QStringLiteral("Noch nicht nachgesehen."));
        QCOMPARE(
            itemOf(sections, "Server", "Adresse").value, QStringLiteral("http://10.0.0.5:9000"));
        QCOMPARE(itemOf(sections, "Server", "Systemkonto").value, QStringLiteral("terminal"));
        QCOMPARE(itemOf(sections, "Server", "Zustand").value, QStringLiteral("nicht geprüft"));

        const QString text = SystemInfo::asText(sections);
        QVERIFY(
            text.startsWith(QStringLiteral("QVDazevodiro — Systeminformationen\n\n[Terminal]\n")));
        QCOMPARE(text.count(QRegularExpression(
                     QStringLiteral("^\\[[^\\]]+\\]$"), QRegularExpression::MultilineOption)),
            4);

        const OperationCounters counters;
        const QList<InfoSection> withErrors = build(std::nullopt, _settings, counters,
            { QStringLiteral("zweiter Fehler"), QStringLiteral("erster Fehler") });
        QCOMPARE(withErrors.size(), 5);
        QCOMPARE(withErrors.last().title, QStringLiteral("Letzte Fehler"));
        QCOMPARE(withErrors.last().items,
            QList<InfoItem>({ { QString(), QStringLiteral("zweiter Fehler"), true },
                { QString(), QStringLiteral("erster Fehler"), true } }));
    }

    void unknownVersion()
    {
        const OperationCounters counters;
        const UpdateCheck update([this] { return _settings; }, [] { return QString(); });
        const QList<InfoSection> sections = SystemInfo::build(
            std::nullopt, counters, {}, 0, _settings, update, std::nullopt, kNow);
        QCOMPARE(itemOf(sections, "Terminal", "Version").value, QStringLiteral("unbekannt"));
        QCOMPARE(itemOf(sections, "Terminal", "Build").value, QStringLiteral("unbekannt"));
    }

    void serverItems_data()
    {
        QTest::addColumn<ConnectionTestResult>("test");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("highlight");

        QTest::newRow("success") << success() << "Zustand"
                                 << "erreichbar, Konto angenommen" << false;
        QTest::newRow("failure with message") << ConnectionTestResult().withFailure(
            ConnectionFailure::unreachable, QStringLiteral("Server nicht erreichbar."))
                                              << "Zustand"
                                              << "Server nicht erreichbar." << true;
        QTest::newRow("failure without message") << ConnectionTestResult() << "Zustand"
                                                 << "nicht erreichbar" << true;
        QTest::newRow("30 s behind") << success().withClockOffset(-30s) << "Uhrabweichung"
                                     << "-30s (Terminal geht nach)" << false;
        QTest::newRow("30.9 s behind, cut towards zero")
            << success().withClockOffset(-30900ms) << "Uhrabweichung"
            << "-30s (Terminal geht nach)" << false;
        QTest::newRow("61 s ahead") << success().withClockOffset(61s) << "Uhrabweichung"
                                    << "+61s (Terminal geht vor)" << true;
        QTest::newRow("exactly 60 s ahead") << success().withClockOffset(60s) << "Uhrabweichung"
                                            << "+60s (Terminal geht vor)" << false;
        QTest::newRow("61 s behind") << success().withClockOffset(-61s) << "Uhrabweichung"
                                     << "-61s (Terminal geht nach)" << true;
        QTest::newRow("in step") << success().withClockOffset(0ms) << "Uhrabweichung"
                                 << "+0s (Terminal geht vor)" << false;
        QTest::newRow("answer 1000 ms") << success().withPingDuration(1000ms) << "Antwortzeit"
                                        << "1000 ms" << false;
        QTest::newRow("answer 1001 ms") << success().withPingDuration(1001ms) << "Antwortzeit"
                                        << "1001 ms" << true;
        QTest::newRow("administrator")
            << success().withUserName(QStringLiteral("Terminal")).withIsAdmin(true)
            << "Angemeldet als"
            << "Terminal (Administrator)" << false;
        QTest::newRow("user") << success().withUserName(QStringLiteral("Terminal"))
                              << "Angemeldet als"
                              << "Terminal" << false;
        QTest::newRow("server version")
            << success().withVersion(QStringLiteral("8.2.1")) << "Serverversion"
            << "8.2.1" << false;
        QTest::newRow("server time as received")
            << success().withServerTime(QStringLiteral("2026-08-17T07:05:09+02:00")) << "Serverzeit"
            << "2026-08-17T07:05:09+02:00" << false;
        QTest::newRow("slow host")
            << success().withSlowHostHint(QStringLiteral("Langsam.")) << "Hinweis"
            << "Langsam." << true;
        QTest::newRow("no rights report") << success() << "Rechte"
                                          << "nicht abrufbar" << false;
        QTest::newRow("all rights") << success().withRights(allRights()) << "Rechte"
                                    << "Alle nötigen Rechte vorhanden." << false;
        QTest::newRow("rights missing")
            << success().withRights(RightsReport::from({}, false)) << "Rechte"
            << RightsReport::from({}, false).summary() << true;
    }

    void serverItems()
    {
        QFETCH(ConnectionTestResult, test);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(bool, highlight);
        const InfoItem item = itemOf(build(test), QStringLiteral("Server"), label);
        QCOMPARE(item.label, label);
        QCOMPARE(item.value, value);
        QCOMPARE(item.highlight, highlight);
    }

    void missingRightsAreListedAfterTheSummary()
    {
        const RightsReport rights = RightsReport::from({}, false);
        QVERIFY(rights.missing().size() >= 2);
        const QList<InfoSection> sections = build(success().withRights(rights));
        const QStringList labels = labelsOf(sections, QStringLiteral("Server"));
        const qsizetype at = labels.indexOf(QStringLiteral("Rechte"));
        QCOMPARE(labels.size(), at + 1 + rights.missing().size());
        const InfoItem first = sectionOf(sections, QStringLiteral("Server"))->items[at + 1];
        QCOMPARE(first.label, QStringLiteral("  fehlt"));
        QCOMPARE(first.value,
            rights.missing().first().key() + QStringLiteral(" — ")
                + rights.missing().first().description());
        QVERIFY(first.highlight);
        // A failed test shows neither figures nor rights it could not read.
        QCOMPARE(labelsOf(build(ConnectionTestResult()), QStringLiteral("Server")),
            QStringList({ "Adresse", "Systemkonto", "Zustand", "Rechte" }));
    }

    void configuration_data()
    {
        QTest::addColumn<TerminalSettings>("settings");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");

        const TerminalSettings base = TerminalSettings::defaults();
        QTest::newRow("no extra buttons") << base.withShowAccountButton(false)
                                                 .withShowWeekButton(false)
                                                 .withShowMonthButton(false)
                                                 .withShowCorrectionButton(false)
                                                 .withPresenceBoardEnabled(false)
                                          << "Zusatzknöpfe"
                                          << "keine";
        QTest::newRow("every extra button") << base.withShowAccountButton(true)
                                                   .withShowWeekButton(true)
                                                   .withShowMonthButton(true)
                                                   .withShowCorrectionButton(true)
                                                   .withPresenceBoardEnabled(true)
                                            << "Zusatzknöpfe"
                                            << "Zeitkonto, Woche, Monat, Nachtrag, Wer ist da?";
        QTest::newRow("lock") << base.withLoginLockEnabled(true) << "Sperre nach Fehleingaben"
                              << "nach 3 Versuchen, zuerst 30 s";
        QTest::newRow("no lock") << base.withLoginLockEnabled(false) << "Sperre nach Fehleingaben"
                                 << "aus";
        QTest::newRow("default workplace") << base << "Arbeitsplatz"
                                           << "Vorgabe des Mitarbeiters";
        QTest::newRow("workplace") << base.withWorkplaceNr(QStringLiteral("{A1}")) << "Arbeitsplatz"
                                   << "{A1}";
        QTest::newRow("theme") << base.withThemeName(QStringLiteral("darkYellow")) << "Farbschema"
                               << "Dunkel Gelb";
        QTest::newRow("kiosk on") << base.withKioskMode(true) << "Kiosk-Modus"
                                  << "ein";
        QTest::newRow("photo off") << base.withShowPhoto(false) << "Mitarbeiterfoto"
                                   << "aus";
        QTest::newRow("session") << base << "Abmeldung nach"
                                 << "30 s";
        QTest::newRow("staff number") << base << "Personalnummer"
                                      << "bis 6 Stellen";
        QTest::newRow("log on") << base.withLogEnabled(true).withLogDirectory(QStringLiteral("/x"))
                                << "Protokoll"
                                << "/x";
        QTest::newRow("log off") << base.withLogEnabled(false).withLogDirectory(
            QStringLiteral("/x")) << "Protokoll"
                                 << "ausgeschaltet";
        QTest::newRow("empty time zone") << base.withTimezone(QString()) << "Zeitzone"
                                         << "—";
    }

    void configuration()
    {
        QFETCH(TerminalSettings, settings);
        QFETCH(QString, label);
        QFETCH(QString, value);
        const OperationCounters counters;
        QCOMPARE(
            itemOf(build(std::nullopt, settings, counters), QStringLiteral("Konfiguration"), label)
                .value,
            value);
    }

    void countsAndTheirWarnings()
    {
        OperationCounters counters(Clock([] { return kNow.addSecs(-3600); }));
        const QList<InfoSection> quiet = build(std::nullopt, _settings, counters);
        QCOMPARE(sectionOf(quiet, QStringLiteral("Betrieb"))->items,
            QList<InfoItem>({ { "Wartende Buchungen", "keine", false },
                { "Gezählt seit", "17.08.2026 06:05:09", false }, { "Buchungen", "0", false },
                { "Abgelehnte Buchungen", "0", false }, { "Fehlanmeldungen", "0", false },
                { "Verbindungsausfälle", "0", false },
                { "Vorgemerkt / nachgetragen", "0 / 0", false },
                { "Fehlermeldungen", "0", false } }));

        counters.countPunch();
        counters.countRefusedPunch();
        counters.countFailedLogin();
        counters.countOutage();
        counters.countQueued();
        counters.countQueued();
        counters.countReplayed();
        counters.countError();
        const QList<InfoSection> busy = build(std::nullopt, _settings, counters, {}, 2);
        QCOMPARE(sectionOf(busy, QStringLiteral("Betrieb"))->items,
            QList<InfoItem>({ { "Wartende Buchungen", "2", true },
                { "Gezählt seit", "17.08.2026 06:05:09", false }, { "Buchungen", "1", false },
                { "Abgelehnte Buchungen", "1", true }, { "Fehlanmeldungen", "1", true },
                { "Verbindungsausfälle", "1", true },
                { "Vorgemerkt / nachgetragen", "2 / 1", true },
                { "Fehlermeldungen", "1", true } }));
    }

    void noSecretInTheText()
    {
        const TerminalSettings settings
            = _settings.withBaseUrl(QStringLiteral("http://verwalter:Adressgeheim9@10.0.0.5:9000"))
                  .withServicePassword(QStringLiteral("Dienstgeheim1"))
                  .withApiUser(QStringLiteral("api"))
                  .withApiPassword(QStringLiteral("Apigeheim2"))
                  .withApiKey(QStringLiteral("Schluessel3"));
        const OperationCounters counters;
        const QString text = SystemInfo::asText(build(std::nullopt, settings, counters));
        for (const char *secret : { "Adressgeheim9", "Dienstgeheim1", "Apigeheim2", "Schluessel3" })
            QVERIFY2(!text.contains(QLatin1String(secret)), secret);
        QVERIFY(text.contains(QStringLiteral("http://verwalter@10.0.0.5:9000")));
    }
};

QTEST_GUILESS_MAIN(TestSystemInfo)
#include "tst_system_info.moc"
