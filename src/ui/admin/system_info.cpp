/*
 * Collects diagnostics into titled sections of label and value items, flagging values that need
 * attention, and renders them as plain text. build gathers four sections in a set order, plus an
 * errors section when lines are given. Each helper turns optional inputs either into an item or
 * into a fallback such as unbekannt or nicht geprüft. Thresholds for answer time and clock drift
 * decide which items are highlighted. The server address passes through shownAddress, so a
 * password written into it does not reach the output.
 */
#include "ui/admin/system_info.h"

#include "platform/system_facts.h"
#include "services/operation_counters.h"
#include "services/update_check.h"
#include "ui/theme/app_theme.h"

#include <QUrl>

#include <chrono>
#include <cstdlib>

namespace {

// Label column width in asText. Longer labels are not cut, so their value just starts later, as
// with the 24-character Sperre nach Fehleingaben.
constexpr qsizetype kInfoLabelWidth = 20;
// Answers slower than this are highlighted; exactly 1000 ms is not.
constexpr qint64 kSlowAnswerMillis = 1000;
// Offsets beyond this many seconds either way are highlighted: 61 is, 60 is not.
constexpr qint64 kClockDriftSeconds = 60;

/// An empty value reads "—".
InfoItem infoItem(const QString &label, const QString &value, bool highlight = false)
{
    // Every item passes through here, so no value is blank in the output.
    return InfoItem{ label, value.isEmpty() ? QStringLiteral("—") : value, highlight };
}

QString orUnknown(const QString &text)
{
    // Blank-only text counts as empty, but other text is returned untrimmed.
    return text.trimmed().isEmpty() ? QStringLiteral("unbekannt") : text;
}

QString onOff(bool on)
{
    return on ? QStringLiteral("ein") : QStringLiteral("aus");
}

/// A password written into the address stays out of what is shown and copied.
QString shownAddress(const QString &baseUrl)
{
    const QUrl url(baseUrl);
    return url.password().isEmpty() ? baseUrl : url.toDisplayString(QUrl::RemovePassword);
}

QString clockOffsetText(qint64 seconds)
{
    // Zero counts as ahead and gives +0s; -75 gives -75s (Terminal geht nach).
    return seconds >= 0 ? QStringLiteral("+%1s (Terminal geht vor)").arg(seconds)
                        : QStringLiteral("-%1s (Terminal geht nach)").arg(std::llabs(seconds));
}

} // namespace

QList<InfoSection> SystemInfo::build(const std::optional<ConnectionTestResult> &test,
    const OperationCounters &counters, const QStringList &lastErrors, qsizetype waiting,
    const TerminalSettings &settings, const UpdateCheck &update,
    const std::optional<VersionInfo> &version, const QDateTime &now)
{
    // This order of the four sections is the order in the output text.
    QList<InfoSection> sections{ _terminal(update, version, now), _server(test, settings),
        _configuration(settings), _operation(counters, waiting) };
    if (!lastErrors.isEmpty()) {
        InfoSection errors{ QStringLiteral("Letzte Fehler"), {} };
        for (const QString &line : lastErrors) {
            // Error lines have no label and are always highlighted.
            errors.items.append(infoItem(QString(), line, true));
        }
        sections.append(errors);
    }
    return sections;
}

QString SystemInfo::asText(const QList<InfoSection> &sections)
{
    QString text = QStringLiteral("QVDazevodiro — Systeminformationen\n");
    for (const InfoSection &section : sections) {
        text += QStringLiteral("\n[%1]\n").arg(section.title);
        for (const InfoItem &item : section.items) {
            text += item.label.leftJustified(kInfoLabelWidth) + QLatin1Char(' ') + item.value
                + QLatin1Char('\n');
        }
    }
    return text;
}

QString SystemInfo::timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

InfoSection SystemInfo::_terminal(
    const UpdateCheck &update, const std::optional<VersionInfo> &version, const QDateTime &now)
{
    QString versionText = QStringLiteral("unbekannt");
    QString buildText = QStringLiteral("unbekannt");
    if (version) {
        versionText = orUnknown(version->version);
        // The build number is added only beside a non-empty version: 2.3.1 and 145 give 2.3.1
        // (145). An empty version stays unbekannt.
        if (!version->version.isEmpty() && !version->buildNumber.isEmpty()) {
            versionText += QStringLiteral(" (%1)").arg(version->buildNumber);
        }
        if (version->buildTime) {
            buildText = timeText(*version->buildTime);
        }
    }
    // Without an OS version, the platform reads unbekannt even if its name is known.
    const QString os = SystemFacts::osVersion();
    return InfoSection{ QStringLiteral("Terminal"),
        {
            infoItem(QStringLiteral("Version"), versionText),
            infoItem(QStringLiteral("Build"), buildText),
            infoItem(QStringLiteral("Plattform"),
                os.isEmpty() ? QStringLiteral("unbekannt")
                             : SystemFacts::platformName() + QLatin1Char(' ') + os),
            infoItem(QStringLiteral("Gerätename"), orUnknown(SystemFacts::hostName())),
            infoItem(QStringLiteral("Abgerufen"), timeText(now)),
            infoItem(QStringLiteral("Aktualisierung"), update.summary(),
                update.state() == UpdateState::available),
        } };
}

InfoSection SystemInfo::_server(
    const std::optional<ConnectionTestResult> &test, const TerminalSettings &settings)
{
    QList<InfoItem> items{
        infoItem(QStringLiteral("Adresse"), shownAddress(settings.baseUrl())),
        infoItem(QStringLiteral("Systemkonto"), settings.serviceUser()),
    };
    if (test) {
        _addTestResult(items, *test);
    } else {
        items.append(infoItem(QStringLiteral("Zustand"), QStringLiteral("nicht geprüft")));
    }
    return InfoSection{ QStringLiteral("Server"), items };
}

void SystemInfo::_addTestResult(QList<InfoItem> &items, const ConnectionTestResult &test)
{
    const bool success = test.isSuccess();
    // A failed test shows the server's message, or nicht erreichbar, and highlights it.
    items.append(infoItem(QStringLiteral("Zustand"),
        success ? QStringLiteral("erreichbar, Konto angenommen")
                : test.message().value_or(QStringLiteral("nicht erreichbar")),
        !success));
    // Each optional fact of the test adds an item only when present.
    if (test.version()) {
        items.append(infoItem(QStringLiteral("Serverversion"), *test.version()));
    }
    if (test.userName()) {
        items.append(infoItem(QStringLiteral("Angemeldet als"),
            *test.userName() + (test.isAdmin() ? QStringLiteral(" (Administrator)") : QString())));
    }
    if (test.pingDuration()) {
        const qint64 millis = test.pingDuration()->count();
        items.append(infoItem(QStringLiteral("Antwortzeit"), QStringLiteral("%1 ms").arg(millis),
            millis > kSlowAnswerMillis));
    }
    if (test.serverTime()) {
        items.append(infoItem(QStringLiteral("Serverzeit"), *test.serverTime()));
    }
    if (test.clockOffset()) {
        // The cast truncates toward zero, so 60.9 s counts as 60 and is not flagged.
        const qint64 seconds
            = std::chrono::duration_cast<std::chrono::seconds>(*test.clockOffset()).count();
        items.append(infoItem(QStringLiteral("Uhrabweichung"), clockOffsetText(seconds),
            std::llabs(seconds) > kClockDriftSeconds));
    }
    if (test.slowHostHint()) {
        items.append(infoItem(QStringLiteral("Hinweis"), *test.slowHostHint(), true));
    }
    const std::optional<RightsReport> &rights = test.rights();
    // Without a rights report the section ends here with nicht abrufbar.
    if (!rights) {
        items.append(infoItem(QStringLiteral("Rechte"), QStringLiteral("nicht abrufbar")));
        return;
    }
    items.append(infoItem(QStringLiteral("Rechte"), rights->summary(), !rights->isComplete()));
    // Each missing right gets its own indented, highlighted line with its key and description.
    for (const Userright &right : rights->missing()) {
        items.append(infoItem(QStringLiteral("  fehlt"),
            QStringLiteral("%1 — %2").arg(right.key(), right.description()), true));
    }
}

InfoSection SystemInfo::_configuration(const TerminalSettings &settings)
{
    QStringList extras;
    // Button flags and labels in a fixed order; only the shown ones are joined, for example Woche,
    // Monat.
    const std::pair<bool, const char *> buttons[] = {
        { settings.showAccountButton(), "Zeitkonto" },
        { settings.showWeekButton(), "Woche" },
        { settings.showMonthButton(), "Monat" },
        { settings.showCorrectionButton(), "Nachtrag" },
        { settings.presenceBoardEnabled(), "Wer ist da?" },
    };
    for (const auto &[shown, label] : buttons) {
        if (shown) {
            extras.append(QString::fromUtf8(label));
        }
    }
    // An empty workplace number is shown as the employee's default, and the log item shows the
    // directory only while logging is on.
    return InfoSection{ QStringLiteral("Konfiguration"),
        {
            infoItem(QStringLiteral("Zeitzone"), settings.timezone()),
            infoItem(QStringLiteral("Arbeitsplatz"),
                settings.workplaceNr().isEmpty() ? QStringLiteral("Vorgabe des Mitarbeiters")
                                                 : settings.workplaceNr()),
            infoItem(QStringLiteral("Farbschema"),
                appThemeLabel(appThemeFromName(settings.themeName()))),
            infoItem(QStringLiteral("Kiosk-Modus"), onOff(settings.kioskMode())),
            infoItem(QStringLiteral("NFC-Anmeldung"), onOff(settings.nfcEnabled())),
            infoItem(QStringLiteral("Signaltöne"), onOff(settings.soundEnabled())),
            infoItem(QStringLiteral("Mitarbeiterfoto"), onOff(settings.showPhoto())),
            infoItem(QStringLiteral("Kennwortabfrage"), onOff(settings.requirePassword())),
            infoItem(QStringLiteral("Sperre nach Fehleingaben"),
                settings.loginLockEnabled() ? QStringLiteral("nach %1 Versuchen, zuerst %2 s")
                                                  .arg(settings.loginLockTries())
                                                  .arg(settings.loginLockSeconds())
                                            : QStringLiteral("aus")),
            infoItem(QStringLiteral("Abmeldung nach"),
                QStringLiteral("%1 s").arg(settings.sessionTimeoutSeconds())),
            infoItem(QStringLiteral("Zusatzknöpfe"),
                extras.isEmpty() ? QStringLiteral("keine") : extras.join(QStringLiteral(", "))),
            infoItem(QStringLiteral("Personalnummer"), QStringLiteral("bis 6 Stellen")),
            infoItem(QStringLiteral("Protokoll"),
                settings.logEnabled() ? settings.effectiveLogDirectory()
                                      : QStringLiteral("ausgeschaltet")),
        } };
}

InfoSection SystemInfo::_operation(const OperationCounters &counters, qsizetype waiting)
{
    // Flags a count only when the caller asks for it and the count is above zero, so plain punches
    // never are.
    const auto count = [](const char *label, int value, bool warnAboveZero) {
        return infoItem(
            QString::fromUtf8(label), QString::number(value), warnAboveZero && value > 0);
    };
    // Waiting bookings are highlighted above zero. Queued against replayed is highlighted while
    // fewer were replayed than queued, for example 5 / 3.
    return InfoSection{ QStringLiteral("Betrieb"),
        {
            infoItem(QStringLiteral("Wartende Buchungen"),
                waiting == 0 ? QStringLiteral("keine") : QString::number(waiting), waiting > 0),
            infoItem(QStringLiteral("Gezählt seit"), timeText(counters.since())),
            count("Buchungen", counters.punches(), false),
            count("Abgelehnte Buchungen", counters.refusedPunches(), true),
            count("Fehlanmeldungen", counters.failedLogins(), true),
            count("Verbindungsausfälle", counters.outages(), true),
            infoItem(QStringLiteral("Vorgemerkt / nachgetragen"),
                QStringLiteral("%1 / %2").arg(counters.queued()).arg(counters.replayed()),
                counters.replayed() < counters.queued()),
            count("Fehlermeldungen", counters.errors(), true),
        } };
}
