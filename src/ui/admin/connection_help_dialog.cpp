/*
 * Explains a lost server connection and keeps that explanation current while the dialog is open.
 * Everything is read from the ConnectionMonitor: a one-second ticker and the monitor's changed
 * signal both lead to _refresh. _refresh rewrites the reason, the last-online time, the countdown
 * to the next attempt and the checklist, and marks the retry button busy during a check. Once the
 * monitor leaves the offline state, the dialog accepts itself. On finishing, the ticker stops and
 * the monitor connections are dropped.
 */
#include "ui/admin/connection_help_dialog.h"

#include "format/display_formats.h"
#include "services/connection_monitor.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"
#include "util/detached_task.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

using namespace std::chrono_literals;

namespace {

// The label is fixed to the pixmap's size so that icons line up in rows.
QLabel *iconLabel(const QString &name, const QColor &colour, int side)
{
    auto *label = new QLabel;
    label->setPixmap(TerminalIcon::pixmap(name, colour, QSize(side, side)));
    label->setFixedSize(side, side);
    return label;
}

} // namespace

QCoro::Task<void> ConnectionHelpDialog::show(QWidget *parent, ConnectionMonitor &monitor,
    const QString &serverAddress, const std::function<void()> &openSettingsWithPin,
    const Clock &clock)
{
    auto *dialog
        = new ConnectionHelpDialog(parent, monitor, serverAddress, openSettingsWithPin, clock);
    // show returns when the dialog has finished; its result is not used.
    co_await dialog->run();
}

ConnectionHelpDialog::ConnectionHelpDialog(QWidget *parent, ConnectionMonitor &monitor,
    const QString &serverAddress, std::function<void()> openSettingsWithPin, Clock clock)
    : OverlayDialog(parent, maximumWidth, true)
    , _monitor(monitor)
    , _openSettingsWithPin(std::move(openSettingsWithPin))
    , _clock(std::move(clock))
    , _reason(new QLabel)
    , _lastOnline(new QLabel)
    , _nextAttemptLabel(new QLabel)
    , _checkList(new QVBoxLayout)
    , _retry(actionButton(QStringLiteral("Erneut versuchen"), QStringLiteral("helpRetry"),
          QStringLiteral("filled")))
{
    const TerminalPalette palette = TerminalPalette::of(this);

    QLabel *title
        = heading(QStringLiteral("Keine Verbindung zum Server"), QStringLiteral("helpTitle"));
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel(QStringLiteral("cloud-off"), palette.danger(), 32));
    titleRow->addWidget(title, 1);

    QColor reasonFill = palette.danger();
    // An alpha of 40 out of 255 makes the fill a faint tint, while the border uses the full
    // colour. HexArgb keeps that alpha in the stylesheet colour.
    reasonFill.setAlpha(40);
    _reason->setObjectName(QStringLiteral("helpReason"));
    _reason->setWordWrap(true);
    _reason->setMargin(10);
    _reason->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 8px;")
            .arg(reasonFill.name(QColor::HexArgb), palette.danger().name()));

    auto *facts = new QGridLayout;
    auto *server = new QLabel(serverAddress);
    server->setObjectName(QStringLiteral("helpServer"));
    _lastOnline->setObjectName(QStringLiteral("helpLastOnline"));
    _nextAttemptLabel->setObjectName(QStringLiteral("helpNextAttempt"));
    // Each tuple holds an icon name, a caption and a value label; the loop lays them out in three
    // grid columns.
    const QList<std::tuple<QString, QString, QLabel *>> rows = {
        { QStringLiteral("server"), QStringLiteral("Server"), server },
        { QStringLiteral("check-circle"), QStringLiteral("Zuletzt erreichbar"), _lastOnline },
        { QStringLiteral("refresh"), QStringLiteral("Nächster Versuch"), _nextAttemptLabel },
    };
    for (int row = 0; row < rows.size(); ++row) {
        const auto &[iconName, caption, value] = rows.at(row);
        auto *label = new QLabel(caption);
        label->setProperty("muted", true);
        // The fixed caption width makes all values start at the same x.
        label->setFixedWidth(130);
        QFont bold = value->font();
        bold.setWeight(QFont::DemiBold);
        value->setFont(bold);
        value->setWordWrap(true);
        facts->addWidget(iconLabel(iconName, palette.textMuted(), 20), row, 0);
        facts->addWidget(label, row, 1);
        facts->addWidget(value, row, 2);
    }
    facts->setColumnStretch(2, 1);

    auto *checkHeading = new QLabel(QStringLiteral("Das können Sie prüfen:"));
    QFont headingFont = checkHeading->font();
    headingFont.setWeight(QFont::Bold);
    checkHeading->setFont(headingFont);
    checkHeading->setStyleSheet(QStringLiteral("color: %1;").arg(palette.interactive().name()));

    auto *closing = new QLabel(QStringLiteral(
        "Bereits erfasste Buchungen sind auf dem Server gespeichert und gehen nicht verloren. "
        "Neue Buchungen sind erst wieder möglich, wenn die Verbindung steht."));
    closing->setProperty("muted", true);
    closing->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    // Without a settings page to lead to, the entry is absent rather than dead.
    if (_openSettingsWithPin) {
        QPushButton *settings = actionButton(QStringLiteral("Einstellungen"),
            QStringLiteral("helpSettings"), QStringLiteral("text"));
        settings->setIcon(TerminalIcon::icon(QStringLiteral("settings"), palette.interactive()));
        connect(settings, &QPushButton::clicked, this, &ConnectionHelpDialog::_openSettings);
        buttons->addWidget(settings);
    }
    QPushButton *close = actionButton(
        QStringLiteral("Schließen"), QStringLiteral("helpClose"), QStringLiteral("text"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    _retry->setIcon(TerminalIcon::icon(QStringLiteral("refresh"), palette.onAccent()));
    // Retry does not wait for the check; its outcome arrives through the monitor's changed signal.
    connect(_retry, &QPushButton::clicked, this, [this] { DetachedTask::run(_monitor.check()); });
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(_retry);

    QVBoxLayout *content = cardLayout();
    content->addLayout(titleRow);
    content->addWidget(_reason);
    content->addLayout(facts);
    content->addWidget(checkHeading);
    content->addLayout(_checkList);
    content->addWidget(closing);
    content->addLayout(buttons);

    _ticker.setInterval(1s);
    connect(&_ticker, &QTimer::timeout, this, &ConnectionHelpDialog::_refresh);
    _ticker.start();
    connect(&_monitor, &ConnectionMonitor::changed, this, &ConnectionHelpDialog::_monitorChanged);
    // Once finished, the dialog stops refreshing and no longer reacts to the monitor, even if the
    // object itself is still alive.
    connect(this, &QDialog::finished, this, [this] {
        _ticker.stop();
        disconnect(&_monitor, nullptr, this, nullptr);
    });
    // This first fill happens before the ticker's first timeout, one second later.
    _refresh();
}

QList<ConnectionHelpDialog::CheckItem> ConnectionHelpDialog::_checksFor(
    const std::optional<ConnectionFailure> &failure)
{
    // An empty optional compares unequal to each enumerator, so "no failure" falls through to the
    // network checklist at the end.
    if (failure == ConnectionFailure::notConfigured) {
        return {
            { QStringLiteral("settings"),
                QStringLiteral("Serveradresse und Systemkonto in den Einstellungen hinterlegen.") },
            { QStringLiteral("key"),
                QStringLiteral(
                    "Das Systemkonto muss berechtigt sein, für andere Benutzer zu stempeln.") },
        };
    }
    if (failure == ConnectionFailure::accountRefused) {
        return {
            { QStringLiteral("person"),
                QStringLiteral("Benutzername des Systemkontos prüfen — Groß- und Kleinschreibung "
                               "beachten.") },
            { QStringLiteral("key"),
                QStringLiteral("Kennwort prüfen. Wurde es kürzlich geändert?") },
            { QStringLiteral("lock"),
                QStringLiteral("Ist das Konto im Quavel gesperrt oder abgelaufen?") },
        };
    }
    // Every other failure kind, and no failure at all, gets the network checklist.
    return {
        { QStringLiteral("wifi"),
            QStringLiteral("Netzwerkverbindung des Geräts prüfen — WLAN verbunden?") },
        { QStringLiteral("server"),
            QStringLiteral("Serveradresse prüfen: Stimmen Adresse und Port?") },
        { QStringLiteral("computer"),
            QStringLiteral("Läuft der RADivudAzavod auf dem Server-Rechner?") },
        { QStringLiteral("shield"), QStringLiteral("Blockiert eine Firewall den Port?") },
        { QStringLiteral("router"),
            QStringLiteral("Ist der Server aus diesem Netz erreichbar (anderes WLAN, VPN)?") },
    };
}

QString ConnectionHelpDialog::_nextAttempt() const
{
    if (_monitor.checking())
        return QStringLiteral("läuft gerade …");
    const std::optional<QDateTime> &next = _monitor.nextCheckAt();
    const QDateTime now = _clock.now();
    // With no scheduled time, or one already passed, the text is "gleich". Otherwise secsTo gives
    // whole seconds, for example "in 42 Sekunden".
    if (!next || *next <= now)
        return QStringLiteral("gleich");
    return QStringLiteral("in %1 Sekunden").arg(now.secsTo(*next));
}

void ConnectionHelpDialog::_monitorChanged()
{
    // Any state other than offline closes the dialog as accepted.
    if (_monitor.state() != ConnectionState::offline) {
        accept();
        return;
    }
    _refresh();
}

void ConnectionHelpDialog::_refresh()
{
    const std::optional<QString> &reason = _monitor.reason();
    // The tinted reason box is hidden whenever the monitor gives no reason.
    _reason->setVisible(reason.has_value());
    _reason->setText(reason.value_or(QString()));
    _lastOnline->setText(_monitor.lastOnline() ? formatLastStamp(*_monitor.lastOnline(), _clock)
                                               : QStringLiteral("seit dem Start nicht"));
    _nextAttemptLabel->setText(_nextAttempt());
    // The checklist is worked out on every tick but rebuilt only when its texts change.
    _showChecks(_checksFor(_monitor.failure()));
    setBusy(_retry, _monitor.checking());
}

void ConnectionHelpDialog::_showChecks(const QList<CheckItem> &checks)
{
    QStringList texts;
    for (const CheckItem &check : checks)
        texts << check.text;
    // Only the texts are compared. This skips rebuilding widgets every second, but it means a
    // change to an icon alone would not show.
    if (texts == _shownChecks)
        return;
    _shownChecks = texts;
    // Each item holds a row layout. The row's icon and text widgets are deleted first, then the
    // item, which deletes the row layout. takeAt returns null when the layout is empty, which ends
    // both loops.
    while (QLayoutItem *item = _checkList->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *part = row->takeAt(0)) {
                delete part->widget();
                delete part;
            }
        }
        delete item;
    }
    const QColor colour = TerminalPalette::of(this).interactive();
    for (const CheckItem &check : checks) {
        auto *text = new QLabel(check.text);
        text->setObjectName(QStringLiteral("helpCheck"));
        text->setWordWrap(true);
        auto *row = new QHBoxLayout;
        row->addWidget(iconLabel(check.iconName, colour, 20), 0, Qt::AlignTop);
        row->addWidget(text, 1);
        _checkList->addLayout(row);
    }
}

void ConnectionHelpDialog::_openSettings()
{
    // The PIN gate is a dialog of its own; this one goes first.
    const std::function<void()> openSettings = _openSettingsWithPin;
    reject();
    if (openSettings)
        openSettings();
}
