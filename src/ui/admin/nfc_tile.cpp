/*
 * Shows the NFC sign-in switch with an icon and an explanatory subtitle, derived from the status
 * an NFC service reports and from the stored on/off value. The constructor starts an asynchronous
 * status query, and setStatus and setEnabledValue let the page update either input. _refresh
 * redraws all three widgets from both values with the switch's signals blocked, and it also runs
 * on palette changes. Only a user toggle while a reader is present changes the value and emits
 * changed.
 */
#include "ui/admin/nfc_tile.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/palette_follower.h"
#include "ui/widgets/terminal_icon.h"
#include "util/detached_task.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

namespace {

// Ready and disabled share the on/off texts, unavailable reports no NFC, and unsupportedPlatform
// breaks to the final return.
QString nfcSubtitle(NfcStatus status, bool on)
{
    switch (status) {
    case NfcStatus::ready:
    // A reader is there; only the setting keeps it from reading.
    case NfcStatus::disabled:
        return on ? QStringLiteral("Mitarbeiter können sich mit ihrem Token anmelden, statt die "
                                   "Personalnummer zu tippen.")
                  : QStringLiteral("Anmeldung nur über die Personalnummer.");
    case NfcStatus::unavailable:
        return QStringLiteral("Dieses Gerät hat kein NFC.");
    case NfcStatus::unsupportedPlatform:
        break;
    }
    return QStringLiteral("Unter Windows steht kein NFC zur Verfügung. Ein Ausweisleser, der sich "
                          "als Tastatur anmeldet, funktioniert dagegen ohne weitere Einstellung.");
}

} // namespace

NfcTile::NfcTile(NfcService &service, bool enabled, QWidget *parent)
    : QWidget(parent)
    , _service(service)
    , _enabled(enabled)
    , _icon(new QLabel)
    , _switch(new QCheckBox(QStringLiteral("NFC-Anmeldung")))
    , _subtitle(new QLabel)
{
    setObjectName(QStringLiteral("nfcTile"));
    _switch->setObjectName(QStringLiteral("nfcSwitch"));
    _subtitle->setObjectName(QStringLiteral("nfcSubtitle"));
    _subtitle->setProperty("muted", true);
    _subtitle->setWordWrap(true);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(_icon, 0, 0);
    grid->addWidget(_switch, 0, 1);
    grid->addWidget(_subtitle, 1, 1);
    grid->setColumnStretch(1, 1);
    connect(_switch, &QCheckBox::toggled, this, [this](bool on) {
        // Ignores toggles while no reader is there, as well as any that repeat the current value.
        if (!_readerThere() || on == _enabled) {
            return;
        }
        _enabled = on;
        _refresh();
        Q_EMIT changed(on);
    });
    // Redraws on palette changes, since the icon's colour comes from the palette.
    PaletteFollower::follow(this, [this](const TerminalPalette &) { _refresh(); });
    // The query runs detached, and the tile keeps its current status until the service answers.
    DetachedTask::run(_readStatus());
}

void NfcTile::setEnabledValue(bool enabled)
{
    _enabled = enabled;
    _refresh();
}

void NfcTile::setStatus(NfcStatus status)
{
    _status = status;
    _refresh();
}

QCoro::Task<void> NfcTile::_readStatus()
{
    // The tile may be destroyed while the service is being asked, so the guard is checked before
    // the result is used.
    QPointer<NfcTile> self(this);
    const NfcStatus status = co_await _service.checkStatus();
    if (self) {
        setStatus(status);
    }
}

bool NfcTile::_readerThere() const
{
    // The service reports a reader whose reading the setting switched off as `disabled`.
    return _status == NfcStatus::ready || _status == NfcStatus::disabled;
}

void NfcTile::_refresh()
{
    const bool ready = _readerThere();
    const TerminalPalette palette = TerminalPalette::of(this);
    _icon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("nfc"), ready ? palette.accent() : palette.textMuted(), QSize(24, 24)));
    // Blocks the switch's signals so the changes made here are not taken as user toggles.
    const QSignalBlocker quiet(_switch);
    _switch->setEnabled(ready);
    // Shown off whenever no reader is there, even if the stored value is on; _enabled itself is
    // kept.
    _switch->setChecked(ready && _enabled);
    // The subtitle follows the stored value, not the shown switch state.
    _subtitle->setText(nfcSubtitle(_status, _enabled));
}
