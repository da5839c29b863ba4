/*
 * Edits the log part of a shared settings draft: the daily-file switch, the log folder and a reset
 * to the default folder. The checkbox and the reset button write straight into the draft, call
 * refresh and emit edited. The folder picker instead also switches logging on and emits switchedOn
 * without calling refresh itself. refresh is the one place that derives the block's visibility,
 * labels and colours from the draft.
 */
#include "ui/admin/log_setting_block.h"

#include "platform/app_paths.h"
#include "ui/admin/settings_draft.h"
#include "ui/admin/settings_file_picker.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "util/detached_task.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

LogSettingBlock::LogSettingBlock(SettingsDraft &values, QWidget *parent)
    : QWidget(parent)
    , _values(values)
    , _daily(new QCheckBox(QStringLiteral("Täglich neue Datei")))
    , _dailyNote(PanelParts::mutedLine({}, QStringLiteral("logDailyNote")))
    , _folder(new QLabel)
    , _default(OverlayDialog::actionButton(
          QStringLiteral("Standard"), QStringLiteral("logDefaultFolder")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _daily->setObjectName(QStringLiteral("logDailySwitch"));
    _folder->setObjectName(QStringLiteral("logFolder"));
    _folder->setWordWrap(true);
    _folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton *view
        = OverlayDialog::actionButton(QStringLiteral("Ansehen"), QStringLiteral("logView"));
    QPushButton *choose
        = OverlayDialog::actionButton(QStringLiteral("Ordner"), QStringLiteral("logChooseFolder"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(view);
    buttons->addWidget(choose);
    buttons->addWidget(_default);
    buttons->addStretch();
    column->addWidget(_daily);
    column->addWidget(_dailyNote);
    column->addWidget(_folder);
    column->addWidget(PanelParts::mutedLine(
        QStringLiteral("Dateien älter als 90 Tage werden beim Start entfernt."),
        QStringLiteral("logAgeNote")));
    column->addLayout(buttons);

    // Set before the connection, so the initial value is not reported as an edit.
    _daily->setChecked(_values.logDaily);
    connect(_daily, &QCheckBox::toggled, this, [this](bool on) {
        _values.logDaily = on;
        refresh();
        Q_EMIT edited();
    });
    connect(view, &QPushButton::clicked, this, &LogSettingBlock::viewRequested);
    // The picker runs as a detached coroutine, so the click handler returns at once.
    connect(choose, &QPushButton::clicked, this, [this] { DetachedTask::run(_pickFolder()); });
    connect(_default, &QPushButton::clicked, this, [this] {
        // An empty directory stands for the default folder, as refresh shows.
        _values.logDirectory.clear();
        refresh();
        Q_EMIT edited();
    });
}

void LogSettingBlock::refresh()
{
    // The whole block hides while the draft keeps no log.
    setVisible(_values.logEnabled);
    _daily->setChecked(_values.logDaily);
    _dailyNote->setText(_values.logDaily
            ? QStringLiteral("Eine Datei je Tag mit Datum im Namen, z. B. "
                             "qvdazevodiro-2026-08-17.log. Ältere werden nach 90 Tagen entfernt.")
            : QStringLiteral("Eine fortlaufende Datei qvdazevodiro.log, die nie automatisch "
                             "geleert wird."));
    // A blank or whitespace-only entry counts as none and falls back to the platform default; for
    // example, "  " shows the default path and hides the Standard button.
    const QString own = _values.logDirectory.trimmed();
    const QString folder = own.isEmpty() ? AppPaths::defaultLogDirectory() : own;
    const TerminalPalette palette = TerminalPalette::of(this);
    // If even the default is empty, the label asks for a folder and turns to the palette's danger
    // colour.
    _folder->setText(
        folder.isEmpty() ? QStringLiteral("Kein Ordner verfügbar — bitte einen wählen.") : folder);
    _folder->setStyleSheet(
        folder.isEmpty() ? QStringLiteral("color: %1;").arg(palette.danger().name()) : QString());
    _default->setVisible(!own.isEmpty());
}

QCoro::Task<void> LogSettingBlock::_pickFolder()
{
    // The dialog waits for the user; the guard detects whether the block was deleted in the
    // meantime.
    QPointer<LogSettingBlock> self(this);
    const QString path = co_await SettingsFilePicker::pick(
        this, QStringLiteral("Ordner für das Protokoll"), {}, SettingsFilePicker::Mode::directory);
    // A cancelled dialog yields an empty path and leaves the draft unchanged.
    if (!self || path.isEmpty()) {
        co_return;
    }
    _values.logDirectory = path;
    // Choosing a folder also switches logging on, so switchedOn is emitted instead of edited.
    _values.logEnabled = true;
    Q_EMIT switchedOn();
}
