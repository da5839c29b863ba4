/*
 * Builds the "Bedienung" section through the form. It holds the kiosk toggle with a note
 * describing the current choice, a kiosk status tile, the NFC tile, several plain toggles, the
 * login-lock toggle with its two number fields, the panel-button toggles with icons, fields for
 * dimming, session timeout and the photo folder, and the pending-punches block. The form binds
 * most controls to the draft. The NFC tile is wired by hand: its changed signal writes the draft,
 * and a filler pushes the draft back into it. The lambdas keep references to `form` and `values`,
 * so both must outlive these widgets.
 */
#include "ui/admin/settings_operation_section.h"

#include "services/terminal_services.h"
#include "ui/admin/kiosk_status_tile.h"
#include "ui/admin/nfc_tile.h"
#include "ui/admin/pending_punches_block.h"
#include "ui/admin/settings_draft.h"
#include "ui/admin/settings_form.h"
#include "ui/admin/settings_section.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/palette_follower.h"
#include "ui/widgets/terminal_icon.h"

#include <QCheckBox>
#include <QLabel>

#include <limits>

void SettingsOperationSection::build(
    SettingsForm &form, SettingsDraft &values, TerminalServices &services)
{
    SettingsSection *section = form.section(QStringLiteral("Bedienung"));
    QCheckBox *kiosk = form.toggle(section, QStringLiteral("Kiosk-Modus (Vollbild)"), {},
        &SettingsDraft::kioskMode, QStringLiteral("kioskSwitch"));
    // The note starts empty. describeKiosk fills it right away from the draft and again on every
    // toggle, including one caused by a refill.
    QLabel *kioskNote = form.note(section, {});
    kioskNote->setObjectName(QStringLiteral("kioskNote"));
    const auto describeKiosk = [kioskNote](bool on) {
        kioskNote->setText(on
                ? QStringLiteral("Vollbild, immer im Vordergrund, Beenden nur mit PIN. Wird "
                                 "sofort nach dem Speichern aktiv.")
                : QStringLiteral("Normale Fensterdarstellung — das Terminal lässt sich wie jede "
                                 "andere Anwendung bedienen."));
    };
    describeKiosk(values.kioskMode);
    // With kioskNote as context, the connection ends when the note is deleted.
    QObject::connect(kiosk, &QCheckBox::toggled, kioskNote, describeKiosk);
    section->addWidget(new KioskStatusTile);
    // The tile is built with the draft's value. It is not made through form.toggle because its
    // switch lives inside the tile.
    auto *nfc = new NfcTile(services.nfc(), values.nfcEnabled);
    // The connection has the form as its context. Each change writes the draft and reports the
    // edit as the form's own controls do.
    QObject::connect(nfc, &NfcTile::changed, &form, [&form, &values](bool on) {
        values.nfcEnabled = on;
        form.markEdited();
    });
    // On refill, the tile is set to the draft's current value.
    form.addFiller([&values, nfc] { nfc->setEnabledValue(values.nfcEnabled); });
    section->addWidget(nfc);
    form.toggle(section, QStringLiteral("Signaltöne"),
        QStringLiteral("Kurzer Ton bei erfolgreicher Buchung, ein anderer bei Fehlern — im "
                       "Eingangsbereich hört man das Ergebnis, ohne auf den Bildschirm zu sehen."),
        &SettingsDraft::soundEnabled, QStringLiteral("soundSwitch"));
    form.toggle(section, QStringLiteral("Tastenton bei der Nummerneingabe"),
        QStringLiteral("Leiser, kurzer Klick pro Ziffer — bestätigt die Eingabe auf einem "
                       "Touchscreen ohne spürbaren Tastendruck."),
        &SettingsDraft::keyClickEnabled, QStringLiteral("keyClickSwitch"));
    form.toggle(section, QStringLiteral("Mitarbeiterfoto anzeigen"),
        QStringLiteral("Nach der Anmeldung erscheint das im Quavel hinterlegte Foto. Ohne Foto — "
                       "oder wenn dies aus ist — bleiben die Initialen stehen. Ein Foto ist ein "
                       "personenbezogenes Datum, und auf ein Terminal sieht jeder, der "
                       "vorbeigeht."),
        &SettingsDraft::showPhoto, QStringLiteral("showPhotoSwitch"));
    form.toggle(section, QStringLiteral("Symbole beim Verabschieden"),
        QStringLiteral("Kleines Bild neben \"Schönen Arbeitstag\" — Sonne, Blume, Kaffee. Der "
                       "Text bleibt in jedem Fall stehen."),
        &SettingsDraft::farewellSymbols, QStringLiteral("farewellSwitch"));
    form.toggle(section, QStringLiteral("Passwort bei der Anmeldung verlangen"),
        QStringLiteral("Nach der Personalnummer wird zusätzlich das Quavel-Kennwort des "
                       "Mitarbeiters abgefragt und vom Server geprüft. Eine Personalnummer allein "
                       "ist kein Geheimnis — sinnvoll, sobald das Terminal mehr zeigt als Kommt "
                       "und Geht."),
        &SettingsDraft::requirePassword, QStringLiteral("requirePasswordSwitch"));
    QCheckBox *lock = form.toggle(section, QStringLiteral("Sperre nach Fehleingaben"),
        QStringLiteral("Nach mehreren falschen Eingaben hintereinander bleibt die Eingabe eine "
                       "Weile gesperrt, und die Wartezeit verdoppelt sich mit jedem weiteren "
                       "Fehlversuch. Gilt für die Personalnummer, das Mitarbeiterkennwort und die "
                       "Administrator-PIN."),
        &SettingsDraft::loginLockEnabled, QStringLiteral("loginLockSwitch"));
    // The range 1 to 10 is inclusive, so "0" fails. A text that is not a number becomes 3 when
    // applied.
    SettingsField *tries
        = form.field(section, QStringLiteral("Freie Versuche"), QStringLiteral("loginLockTries"),
            SettingsField::Kind::number, &SettingsDraft::loginLockTries,
            QStringLiteral("Fehleingaben hintereinander, die noch nichts kosten. Nach einer halben "
                           "Stunde Ruhe oder einer richtigen Eingabe wird neu gezählt."),
            SettingsField::range(1, 10, QStringLiteral("Bitte 1 bis 10 Versuche angeben.")));
    // The first lock must be 5 to 600 seconds. A text that is not a number becomes 30 when
    // applied.
    SettingsField *seconds = form.field(section, QStringLiteral("Erste Sperre (Sekunden)"),
        QStringLiteral("loginLockSeconds"), SettingsField::Kind::number,
        &SettingsDraft::loginLockSeconds,
        QStringLiteral("Danach jeweils doppelt so lang, höchstens eine Viertelstunde."),
        SettingsField::range(5, 600, QStringLiteral("Bitte 5 bis 600 Sekunden angeben.")));
    // The two fields are visible only while the lock is on. validate skips hidden fields, so with
    // the lock off a value like "42" in Freie Versuche passes and is still applied as 42.
    const auto showLockFields = [tries, seconds](bool on) {
        tries->setVisible(on);
        seconds->setVisible(on);
    };
    showLockFields(values.loginLockEnabled);
    // With `tries` as context, the connection ends when that field is deleted.
    QObject::connect(lock, &QCheckBox::toggled, tries, showLockFields);

    auto *buttonsHeading = new QLabel(QStringLiteral("Zusatzknöpfe im Schaltpanel"));
    section->addWidget(buttonsHeading);
    // Each row gives the label, the icon name, the draft member and the object name of one
    // panel-button toggle. The labels are read as UTF-8 and the names as Latin-1.
    const struct
    {
        const char *text;
        const char *icon;
        bool SettingsDraft::*value;
        const char *name;
    } buttons[] = {
        { "Zeitkonto", "wallet", &SettingsDraft::showAccountButton, "showAccountSwitch" },
        { "Woche", "calendar-week", &SettingsDraft::showWeekButton, "showWeekSwitch" },
        { "Monat", "calendar-month", &SettingsDraft::showMonthButton, "showMonthSwitch" },
        { "Nachtrag", "calendar-edit", &SettingsDraft::showCorrectionButton,
            "showCorrectionSwitch" },
    };
    for (const auto &button : buttons) {
        QCheckBox *toggle = form.toggle(section, QString::fromUtf8(button.text), {}, button.value,
            QString::fromLatin1(button.name));
        const QString icon = QString::fromLatin1(button.icon);
        // The icon is recoloured with the interactive colour of the palette handed to this lambda.
        PaletteFollower::follow(toggle, [toggle, icon](const TerminalPalette &palette) {
            toggle->setIcon(TerminalIcon::icon(icon, palette.interactive()));
        });
    }
    form.note(section,
        QStringLiteral("Nachtrag trägt eine Arbeitszeit für einen vergangenen Tag ein. Der Dialog "
                       "prüft Überschneidungen; das Recht dazu muss das Systemkonto haben."));
    form.toggle(section, QStringLiteral("Anwesenheitstafel im Schaltpanel"),
        QStringLiteral("Zeigt jedem, der sich anmeldet, wer gerade im Haus ist. Standardmäßig aus "
                       "— mit der Personalnummer allein kann damit jeder die Anwesenheit der "
                       "ganzen Belegschaft einsehen. Vorher mit dem Betriebsrat klären."),
        &SettingsDraft::presenceBoardEnabled, QStringLiteral("presenceBoardSwitch"));
    // 0 to 240 minutes, inclusive, so 0 passes. A text that is not a number becomes 0 when
    // applied.
    form.field(section, QStringLiteral("Bildschirm abdunkeln nach (Minuten)"),
        QStringLiteral("dimAfter"), SettingsField::Kind::number, &SettingsDraft::dimAfter,
        QStringLiteral("0 = nie. Schont das Panel und den dunklen Flur; die Uhr wandert dabei "
                       "über den Bildschirm."),
        SettingsField::range(0, 240, QStringLiteral("Bitte 0 bis 240 Minuten angeben.")));
    // The upper bound is the qint64 maximum, but the digits validator limits the field to nine
    // digits, so 999999999 is the largest value that can be entered.
    form.field(section, QStringLiteral("Abmeldung nach Untätigkeit (Sekunden)"),
        QStringLiteral("sessionTimeout"), SettingsField::Kind::number,
        &SettingsDraft::sessionTimeout,
        QStringLiteral("Danach erscheint wieder die Nummerneingabe"),
        SettingsField::range(5, std::numeric_limits<qint64>::max(),
            QStringLiteral("Bitte mindestens 5 Sekunden angeben.")));
    // This is a plain text field with no rule. applyTo trims it.
    form.field(section, QStringLiteral("Ordner mit Mitarbeiterfotos"),
        QStringLiteral("photoDirectory"), SettingsField::Kind::text, &SettingsDraft::photoDirectory,
        QStringLiteral("Dateiname ist die Personalnummer, z. B. 2.jpg"));
    // The block reads the terminal's queue and shows itself only while punches wait.
    section->addWidget(new PendingPunchesBlock(services.queue()));
}
