/*
 * Builds the board's widgets for one of three states: loading, an error, or the list. Each `show…`
 * call sets `_loading`, `_error` and `_entries` and then `_rebuild` throws away the whole content
 * widget and builds a new one, so every state change and every tap on the absent toggle goes
 * through `_rebuild`. The list splits the entries into present, on break and all others, and shows
 * the first two as coloured groups with the rest behind a toggle that flips `_showAbsent`. The
 * refresh and retry buttons only emit `reloadRequested`; the board's state changes only when a
 * `show…` call comes in.
 */
#include "ui/panels/presence_board.h"

#include "format/display_formats.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

/// Width of the time column at the right of each line.
constexpr int kSinceWidth = 120;

// Present and on break both count as in the house, for the title count and for the "seit" time.
bool isInHouse(PresenceState state)
{
    return state == PresenceState::present || state == PresenceState::onBreak;
}

// Someone in the house without a first stamp falls through to the state text, as does everyone
// absent.
QString sinceText(const PresenceEntry &entry)
{
    if (isInHouse(entry.presenceState()) && entry.firstStampTime())
        return QStringLiteral("seit %1").arg(formatTime(*entry.firstStampTime()));
    return entry.presenceStateText();
}

/// A label of fixed width whose text is set smaller until it fits.
QLabel *fittedLabel(const QString &text, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("presenceSince"));
    label->setFixedWidth(kSinceWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    QFont font = label->font();
    // pixelSize() is -1 when the font is sized in points, so 14 px is taken as the start then.
    int size = font.pixelSize() > 0 ? font.pixelSize() : 14;
    font.setPixelSize(size);
    // Shrinks one pixel per pass: a 14 px text 130 px wide is measured again at 13, and so on; the
    // loop stops at 8 px whatever the width.
    while (size > 8 && QFontMetrics(font).horizontalAdvance(text) > kSinceWidth) {
        font.setPixelSize(--size);
    }
    label->setFont(font);
    return label;
}

// The variant is passed through unchanged: empty for the retry button, "text" for the absent
// toggle.
QPushButton *boardButton(const QString &text, const QString &objectName, const QString &icon,
    const QColor &color, const QString &variant)
{
    QPushButton *button = PanelParts::button(text, objectName, variant);
    button->setIcon(TerminalIcon::icon(icon, color));
    return button;
}

} // namespace

// `_loading` starts true, so the first build shows the progress bar until `showEntries` or
// `showError` comes.
PresenceBoard::PresenceBoard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("presenceBoard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _rebuild();
}

void PresenceBoard::showLoading()
{
    // `_entries` is kept but not shown while loading; only `showEntries` replaces it.
    _loading = true;
    _error.clear();
    _rebuild();
}

void PresenceBoard::showError(const QString &message)
{
    _loading = false;
    _error = message;
    _rebuild();
}

void PresenceBoard::showEntries(const QList<PresenceEntry> &entries)
{
    _loading = false;
    _error.clear();
    // `_showAbsent` is not reset here, so an opened absent list stays open across reloads.
    _entries = entries;
    _rebuild();
}

void PresenceBoard::_rebuild()
{
    // Keyboard users keep their place when a reload replaces the buttons they were on.
    const QString focused
        = _content && _content->focusWidget() ? _content->focusWidget()->objectName() : QString();
    // Later: the button that asked for the rebuild is still in its click.
    if (_content) {
        // Hidden and taken out of the layout at once, so the old and the new content never stand
        // in the column together.
        _content->hide();
        layout()->removeWidget(_content);
        _content->deleteLater();
    }
    _content = new QWidget(this);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (_loading) {
        auto *progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("presenceLoading"));
        // A range of 0 to 0 makes the bar a busy indicator with no value.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(120, 8);
        column->addWidget(progress, 0, Qt::AlignCenter);
    } else if (!_error.isEmpty()) {
        _addError(column);
    } else {
        _addList(column);
    }
    // The stretch keeps the items packed at the top when the board is taller than its content.
    column->addStretch();
    layout()->addWidget(_content);
    // At once, not on the next turn of the event loop as the layout would.
    _content->setVisible(isVisible());
    // The lookup is by object name and takes the first match: the refresh, retry and toggle
    // buttons have names of their own and get their focus back, while names shared by every line
    // lead to the first line of that kind.
    if (QWidget *again = focused.isEmpty() ? nullptr : _content->findChild<QWidget *>(focused))
        again->setFocus();
}

void PresenceBoard::_addError(QVBoxLayout *column)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    auto *icon = new QLabel;
    icon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("error-circle"), palette.danger(), QSize(40, 40), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    auto *message = new QLabel(_error);
    message->setObjectName(QStringLiteral("presenceError"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    QPushButton *retry = boardButton(QStringLiteral("Erneut versuchen"),
        QStringLiteral("presenceRetry"), QStringLiteral("refresh"), palette.interactive(), {});
    // Retry only asks; the board stays on the error until a `show…` call arrives.
    connect(retry, &QPushButton::clicked, this, &PresenceBoard::reloadRequested);
    column->addWidget(icon);
    column->addWidget(message);
    column->addWidget(retry, 0, Qt::AlignCenter);
}

void PresenceBoard::_addList(QVBoxLayout *column)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    QList<PresenceEntry> present;
    QList<PresenceEntry> onBreak;
    QList<PresenceEntry> absent;
    // Any state other than present or on break lands among the absent.
    for (const PresenceEntry &entry : std::as_const(_entries)) {
        if (entry.presenceState() == PresenceState::present)
            present.append(entry);
        else if (entry.presenceState() == PresenceState::onBreak)
            onBreak.append(entry);
        else
            absent.append(entry);
    }

    auto *titleRow = new QHBoxLayout;
    // Counts in house against all entries: 3 present, 1 on break and 6 absent give "4 von 10 im
    // Haus".
    auto *title = new QLabel(QStringLiteral("%1 von %2 im Haus")
                                 .arg(present.size() + onBreak.size())
                                 .arg(_entries.size()));
    title->setObjectName(QStringLiteral("presenceTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    QToolButton *refresh = PanelParts::iconButton(QStringLiteral("presenceRefresh"),
        QStringLiteral("refresh"), palette.interactive(), QStringLiteral("Aktualisieren"));
    connect(refresh, &QToolButton::clicked, this, &PresenceBoard::reloadRequested);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(refresh);
    column->addLayout(titleRow);

    // Shown only when nobody is in the house; the absent toggle below may still follow.
    if (present.isEmpty() && onBreak.isEmpty()) {
        auto *nobody = new QLabel(QStringLiteral("Zurzeit ist niemand eingestempelt."));
        nobody->setObjectName(QStringLiteral("presenceEmpty"));
        nobody->setProperty("muted", true);
        nobody->setAlignment(Qt::AlignCenter);
        nobody->setMinimumHeight(48);
        column->addWidget(nobody);
    }
    if (!present.isEmpty()) {
        column->addWidget(_group(QStringLiteral("presenceGroupPresent"), QStringLiteral("Anwesend"),
            int(present.size()), palette.success()));
        for (const PresenceEntry &entry : std::as_const(present))
            column->addWidget(_line(entry, true));
    }
    if (!onBreak.isEmpty()) {
        column->addWidget(_group(QStringLiteral("presenceGroupBreak"), QStringLiteral("In Pause"),
            int(onBreak.size()), palette.warning()));
        for (const PresenceEntry &entry : std::as_const(onBreak))
            column->addWidget(_line(entry, true));
    }
    // Without absent entries there is no toggle, and `_showAbsent` keeps whatever value it had.
    if (absent.isEmpty())
        return;
    QPushButton *toggle
        = boardButton(_showAbsent ? QStringLiteral("Abwesende ausblenden")
                                  : QStringLiteral("%1 Abwesende anzeigen").arg(absent.size()),
            QStringLiteral("presenceAbsentToggle"),
            _showAbsent ? QStringLiteral("collapse") : QStringLiteral("expand"),
            palette.interactive(), QStringLiteral("text"));
    // The rebuild makes a new toggle with the opposite text and icon in place of this one.
    connect(toggle, &QPushButton::clicked, this, [this] {
        _showAbsent = !_showAbsent;
        _rebuild();
    });
    column->addWidget(toggle, 0, Qt::AlignLeft);
    if (_showAbsent) {
        for (const PresenceEntry &entry : std::as_const(absent))
            column->addWidget(_line(entry, false));
    }
}

// One group heading: a dot and "title (count)" in the group's colour, with 8 px above to part it
// from the lines before.
QWidget *PresenceBoard::_group(
    const QString &objectName, const QString &title, int count, const QColor &color)
{
    auto *group = new QWidget;
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    auto *dot = new QLabel;
    dot->setPixmap(
        TerminalIcon::pixmap(QStringLiteral("dot"), color, QSize(16, 16), devicePixelRatioF()));
    auto *text = new QLabel(QStringLiteral("%1 (%2)").arg(title).arg(count));
    text->setObjectName(objectName);
    text->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(color.name()));
    row->addWidget(dot);
    row->addWidget(text, 1);
    return group;
}

// One person: the name takes the free width and is elided there, muted for the absent; the time
// column beside it is fixed at 120 px.
QWidget *PresenceBoard::_line(const PresenceEntry &entry, bool inHouse)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("presenceLine"));
    line->setMinimumHeight(44);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(24, 0, 0, 0);
    auto *name = new ElidedLabel;
    name->setObjectName(QStringLiteral("presenceName"));
    name->setText(entry.displayName());
    name->setColor(inHouse ? palette.text() : palette.textMuted());
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(name, 1);
    row->addWidget(fittedLabel(sinceText(entry), palette.textMuted()));
    return line;
}
