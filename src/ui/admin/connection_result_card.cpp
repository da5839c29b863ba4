/*
 * Builds the card's contents from a connection test result. showResult first deletes every earlier
 * row, then tints the frame in the success or danger colour and adds rows through _addLine: a
 * headline, a detail block, an optional slow-host hint and an optional rights block. _addLine puts
 * an optional icon beside a selectable, word-wrapped label in a row of its own. The last result is
 * stored so the palette follower can rebuild the card in a new theme's colours while it is
 * visible.
 */
#include "ui/admin/connection_result_card.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/palette_follower.h"
#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QVBoxLayout>

#include <chrono>

ConnectionResultCard::ConnectionResultCard(QWidget *parent)
    : QFrame(parent)
    , _lines(new QVBoxLayout(this))
{
    // The stylesheet set in showResult selects by this object name, so the tint and border go to
    // this frame and not to the labels inside it.
    setObjectName(QStringLiteral("connectionResult"));
    _lines->setSpacing(6);
    // Hidden until the first result arrives.
    hide();
    PaletteFollower::follow(this, [this](const TerminalPalette &) {
        // showResult ends with show(), so redrawing a hidden card would reveal it; the theme
        // change only repaints a card that is already visible and has a result.
        if (_result && !isHidden())
            showResult(*_result);
    });
}

void ConnectionResultCard::showResult(const ConnectionTestResult &result)
{
    _result = result;
    // Each row is a nested layout, and takeAt only detaches items, so the inner loop deletes each
    // row's icon and label widgets before the row item itself goes. For a layout item widget() is
    // null, and deleting null does nothing.
    while (QLayoutItem *item = _lines->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    const TerminalPalette palette = TerminalPalette::of(this);
    const bool success = result.isSuccess();
    const QColor colour = success ? palette.success() : palette.danger();
    QColor fill = colour;
    // Alpha 40 of 255 gives a faint fill. HexArgb keeps that alpha in the fill colour, while the
    // border uses the opaque colour.
    fill.setAlpha(40);
    setStyleSheet(QStringLiteral("QFrame#connectionResult { background-color: %1; border: 1px "
                                 "solid %2; border-radius: 8px; }")
                      .arg(fill.name(QColor::HexArgb), colour.name()));

    QLabel *headline = _addLine(success ? QStringLiteral("Verbindung erfolgreich")
                                        : QStringLiteral("Verbindung fehlgeschlagen"),
        colour, success ? QStringLiteral("check-circle") : QStringLiteral("error-circle"));
    headline->setObjectName(QStringLiteral("connectionResultTitle"));
    QFont bold = headline->font();
    bold.setWeight(QFont::DemiBold);
    headline->setFont(bold);

    QStringList details;
    if (success) {
        // Without a user name "unbekannt" is shown; for an administrator named kiosk the line
        // reads "Angemeldet als kiosk (Administrator)".
        QString account = QStringLiteral("Angemeldet als %1")
                              .arg(result.userName().value_or(QStringLiteral("unbekannt")));
        if (result.isAdmin()) {
            account += QStringLiteral(" (Administrator)");
        }
        details.append(account);
        // The response time is only added inside the version line, so a ping duration without a
        // version is not shown. duration_cast truncates, so 149.7 ms shows as "149 ms".
        if (result.version()) {
            QString version = QStringLiteral("Serverversion %1").arg(*result.version());
            if (result.pingDuration()) {
                version += QStringLiteral(", Antwortzeit %1 ms")
                               .arg(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   *result.pingDuration())
                                        .count());
            }
            details.append(version);
        }
    } else {
        details.append(result.message().value_or(QStringLiteral("Unbekannter Fehler.")));
    }
    // All details share one label, one per line, and have no icon.
    _addLine(details.join(QLatin1Char('\n')), palette.text())
        ->setObjectName(QStringLiteral("connectionResultText"));

    if (result.slowHostHint()) {
        _addLine(*result.slowHostHint(), palette.warning(), QStringLiteral("time-lapse"))
            ->setObjectName(QStringLiteral("connectionResultSlowHost"));
    }
    if (const std::optional<RightsReport> &rights = result.rights()) {
        // Incomplete rights are shown in the warning colour, with one bullet "• key — description"
        // under the summary for each missing right.
        const QColor rightsColour = rights->isComplete() ? palette.success() : palette.warning();
        QStringList lines{ rights->summary() };
        for (const Userright &right : rights->missing()) {
            lines.append(QStringLiteral("• %1 — %2").arg(right.key(), right.description()));
        }
        _addLine(lines.join(QLatin1Char('\n')), rightsColour, QStringLiteral("shield"))
            ->setObjectName(QStringLiteral("connectionResultRights"));
    }
    show();
}

QLabel *ConnectionResultCard::_addLine(
    const QString &text, const QColor &colour, const QString &iconName)
{
    auto *row = new QHBoxLayout;
    // With an empty icon name there is no icon column, and the label takes the whole row.
    if (!iconName.isEmpty()) {
        auto *icon = new QLabel;
        icon->setPixmap(TerminalIcon::pixmap(iconName, colour, QSize(20, 20)));
        // Top alignment keeps the icon beside the first line when the text wraps.
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The transparent background and no border let the card's tint show behind the text.
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(colour.name()));
    // Stretch 1 gives the label all the width the icon leaves.
    row->addWidget(label, 1);
    _lines->addLayout(row);
    return label;
}
