/*
 * Edits the logo part of a shared settings draft: a preview of the named image, a picker for
 * another file and a return to the built-in logo. The reset button writes into the draft, calls
 * refresh and emits edited. The file picker also turns the logo on and emits switchedOn without
 * calling refresh itself. refresh derives the visibility, preview, path line and its colour from
 * the draft alone.
 */
#include "ui/admin/logo_setting_block.h"

#include "ui/admin/settings_draft.h"
#include "ui/admin/settings_file_picker.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/terminal_logo.h"
#include "util/detached_task.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

LogoSettingBlock::LogoSettingBlock(SettingsDraft &values, QWidget *parent)
    : QWidget(parent)
    , _values(values)
    , _preview(new TerminalLogo)
    , _builtIn(OverlayDialog::actionButton(QStringLiteral("Quavel-Logo verwenden"),
          QStringLiteral("logoBuiltIn"), QStringLiteral("text")))
    , _line(new QLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("logoFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *frameRow = new QHBoxLayout(frame);
    _preview->setObjectName(QStringLiteral("logoPreview"));
    frameRow->addWidget(_preview, 0, Qt::AlignLeft);
    QPushButton *choose = OverlayDialog::actionButton(
        QStringLiteral("Bilddatei wählen"), QStringLiteral("logoChoose"));
    _line->setObjectName(QStringLiteral("logoLine"));
    _line->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(_builtIn);
    buttons->addStretch();
    column->addWidget(frame);
    column->addLayout(buttons);
    column->addWidget(_line);
    connect(choose, &QPushButton::clicked, this, [this] { DetachedTask::run(_pick()); });
    connect(_builtIn, &QPushButton::clicked, this, [this] {
        // An empty path selects the built-in logo.
        _values.logoPath.clear();
        refresh();
        Q_EMIT edited();
    });
}

void LogoSettingBlock::refresh()
{
    // The whole block hides while the draft shows no logo.
    setVisible(_values.showLogo);
    const QString path = _values.logoPath;
    // Only a set path can be missing, so an empty path never counts as missing.
    const bool missing = !path.isEmpty() && !QFileInfo::exists(path);
    // A missing file is previewed as an empty path, the built-in logo. The preview is 48 px, light
    // or dark after the draft's theme rather than the running one.
    _preview->setLogo(
        missing ? QString() : path, 48, appThemeIsDark(appThemeFromName(_values.themeName)));
    // The way back to the built-in logo is offered only while an own file is named.
    _builtIn->setVisible(!path.isEmpty());
    const TerminalPalette palette = TerminalPalette::of(this);
    _line->setVisible(!path.isEmpty());
    // A missing file gets an explanation in the danger colour; an existing one shows its path in
    // the muted colour.
    if (missing) {
        _line->setText(QStringLiteral("Die hinterlegte Datei \"%1\" ist nicht mehr vorhanden. "
                                      "Es wird das Quavel-Logo angezeigt.")
                           .arg(path));
        _line->setStyleSheet(QStringLiteral("color: %1;").arg(palette.danger().name()));
    } else {
        _line->setText(path);
        _line->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textMuted().name()));
    }
}

QCoro::Task<void> LogoSettingBlock::_pick()
{
    // The file dialog waits for the user; the guard detects whether the block was deleted
    // meanwhile.
    QPointer<LogoSettingBlock> self(this);
    const QString path = co_await SettingsFilePicker::pick(this, QStringLiteral("Bilddatei wählen"),
        QStringLiteral("Bilder (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"),
        SettingsFilePicker::Mode::open);
    // A cancelled dialog yields an empty path and changes nothing.
    if (!self || path.isEmpty()) {
        co_return;
    }
    _values.logoPath = path;
    // Picking an image also turns the logo on, hence switchedOn instead of edited.
    _values.showLogo = true;
    Q_EMIT switchedOn();
}
