/*
 * Builds the system information page: a refresh and a copy button in the action row, an
 * indeterminate progress bar, and a scrollable column of sections. collect runs a fresh connection
 * test and passes its result, with the other sources, to SystemInfo::build. _render then rebuilds
 * every widget from _sections. Both methods share the _collecting flag. collect sets it before
 * awaiting and clears it after building. While it is set, _render disables both buttons, shows the
 * bar and lists no sections. _copy turns the sections last built into text.
 */
#include "ui/admin/system_info_page.h"

#include "services/version_info.h"
#include "ui/admin/snack_bar.h"
#include "ui/admin/system_info.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/terminal_icon.h"
#include "util/detached_task.h"

#include <QClipboard>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Minimum width of the label column in each section grid. On a phone, _render uses
// kPhoneLabelWidth instead, so the values keep more of the narrower screen.
constexpr int kLabelWidth = 180;
constexpr int kPhoneLabelWidth = 130;

} // namespace

// Creates the page under `parent` and awaits its run(), so the caller resumes only when run()
// returns.
QCoro::Task<void> SystemInfoPage::show(QWidget *parent, SystemInfoSources sources, AppTheme theme)
{
    co_await (new SystemInfoPage(parent, std::move(sources), theme))->run();
}

SystemInfoPage::SystemInfoPage(QWidget *parent, SystemInfoSources sources, AppTheme theme)
    : AdminPage(parent, QStringLiteral("Systeminformationen"), QStringLiteral("systemInfo"),
        columnWidth, theme)
    , _sources(std::move(sources))
    , _refresh(iconButton(QStringLiteral("refresh"), QStringLiteral("Neu abrufen"),
          QStringLiteral("systemInfoRefresh")))
    , _copyButton(nullptr)
    , _progress(new QProgressBar)
    , _list(new QVBoxLayout)
    , _snackBar(new SnackBar(this))
{
    const TerminalPalette palette = TerminalPalette::of(this);
    // On a phone the copy action is an icon button like refresh. Elsewhere it is a text action
    // button carrying the copy icon in the interactive colour.
    if (ScreenMetrics::isPhone(parent)) {
        _copyButton = iconButton(
            QStringLiteral("copy"), QStringLiteral("Kopieren"), QStringLiteral("systemInfoCopy"));
    } else {
        QPushButton *copy = OverlayDialog::actionButton(
            QStringLiteral("Kopieren"), QStringLiteral("systemInfoCopy"), QStringLiteral("text"));
        copy->setIcon(TerminalIcon::icon(QStringLiteral("copy"), palette.interactive()));
        _copyButton = copy;
    }
    actions()->addWidget(_refresh);
    actions()->addWidget(_copyButton);
    // Refresh starts collect as a detached task. collect itself returns at once if a collection is
    // already running, and _render also disables the button during that time.
    connect(_refresh, &QAbstractButton::clicked, this, [this] { DetachedTask::run(collect()); });
    connect(_copyButton, &QAbstractButton::clicked, this, &SystemInfoPage::_copy);

    _progress->setObjectName(QStringLiteral("systemInfoProgress"));
    // A range of 0 to 0 makes the bar indeterminate, because the duration of the connection test
    // is not known in advance.
    _progress->setRange(0, 0);
    _progress->setFixedHeight(6);
    _progress->setTextVisible(false);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("systemInfoBody"));
    _list->setContentsMargins(0, 0, 0, 0);
    body->setLayout(_list);
    QScrollArea *scroll = OverlayDialog::pageScroll(body, QStringLiteral("systemInfoScroll"));
    column()->addWidget(_progress);
    column()->addWidget(scroll, 1);

    // This first render has no sections yet and only adds a stretch. collect renders again
    // immediately with _collecting set, and a third time once the sections are built.
    _render();
    DetachedTask::run(collect());
}

QCoro::Task<void> SystemInfoPage::collect()
{
    if (_collecting) {
        co_return;
    }
    // The page can be closed while the test is awaited. The guarded pointer becomes null in that
    // case, which is checked before any member is touched again.
    QPointer<SystemInfoPage> self(this);
    _collecting = true;
    _render();
    const std::optional<VersionInfo> version = VersionInfo::load();
    std::optional<ConnectionTestResult> test;
    // If the test throws, `test` stays empty, and SystemInfo::build still receives it together
    // with all the other sources.
    try {
        test = co_await ConnectionTest::testConnection(_sources.settings, _sources.testOptions);
    } catch (const std::exception &failure) {
        // What the test could not cover is left out; the rest of the page still stands.
        qWarning().noquote() << QStringLiteral("Verbindungstest für die Systeminformationen "
                                               "fehlgeschlagen: %1")
                                    .arg(QString::fromUtf8(failure.what()));
    }
    // If the page was destroyed during the await, returning here leaves every member alone,
    // including _collecting and the widgets.
    if (!self) {
        co_return;
    }
    _sections
        = SystemInfo::build(test, _sources.counters, _sources.log.lastErrors(), _sources.waiting,
            _sources.settings, _sources.update, version, _sources.testOptions.clock.now());
    _collecting = false;
    _render();
}

void SystemInfoPage::_render()
{
    _refresh->setEnabled(!_collecting);
    _copyButton->setEnabled(!_collecting);
    _progress->setVisible(_collecting);
    // Empties the list by taking items from the front until none remain. Each item's widget is
    // deleted along with the item; a stretch item has no widget, and deleting a null pointer does
    // nothing.
    while (QLayoutItem *item = _list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // While collecting, only a stretch is added, so the old sections disappear until the new ones
    // are built.
    if (_collecting) {
        _list->addStretch(1);
        return;
    }
    const TerminalPalette palette = TerminalPalette::of(this);
    const int labelWidth = ScreenMetrics::isPhone(this) ? kPhoneLabelWidth : kLabelWidth;
    // std::as_const keeps the range-for from detaching the implicitly shared list.
    for (const InfoSection &section : std::as_const(_sections)) {
        auto *block = new QWidget;
        block->setObjectName(QStringLiteral("systemInfoSection"));
        block->setAccessibleName(section.title);
        auto *grid = new QGridLayout(block);
        grid->setContentsMargins(0, 12, 0, 4);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(4);
        grid->setColumnMinimumWidth(0, labelWidth);
        grid->setColumnStretch(1, 1);
        auto *title = new QLabel(section.title);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setStyleSheet(QStringLiteral("color: %1;").arg(palette.interactive().name()));
        // The title spans both columns of row 0, so each item takes one row starting at row 1: the
        // label in column 0 and the value in the stretching column 1.
        grid->addWidget(title, 0, 0, 1, 2);
        int row = 1;
        for (const InfoItem &item : section.items) {
            auto *label = new QLabel(item.label);
            label->setFixedWidth(labelWidth);
            label->setWordWrap(true);
            label->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textMuted().name()));
            auto *value = new QLabel(item.value);
            value->setObjectName(QStringLiteral("systemInfoValue"));
            value->setAccessibleName(item.label);
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // The highlight flag is also stored as a property on the label. A highlighted value is
            // drawn semibold in the warning colour, and all others in the normal text colour.
            value->setProperty("highlight", item.highlight);
            value->setStyleSheet(item.highlight
                    ? QStringLiteral("color: %1; font-weight: 600;").arg(palette.warning().name())
                    : QStringLiteral("color: %1;").arg(palette.text().name()));
            grid->addWidget(label, row, 0, Qt::AlignTop);
            grid->addWidget(value, row, 1, Qt::AlignTop);
            ++row;
        }
        _list->addWidget(block);
    }
    _list->addStretch(1);
}

void SystemInfoPage::_copy()
{
    // Copies the sections from the last completed collection. The copy button is disabled while a
    // collection runs, so a half-built state is never copied.
    QGuiApplication::clipboard()->setText(SystemInfo::asText(_sections));
    _snackBar->showMessage(QStringLiteral("Systeminformationen in die Zwischenablage kopiert."));
}
