/*
 * Builds one labelled line edit with an optional help line and an error line that stays hidden
 * until a check fails. The Kind sets the input-method hints. A number field also gets a digits
 * validator, and a secret gets obscured echo plus an eye button that switches it. Every
 * textChanged is passed on as edited, which is how a containing form follows the text. validate()
 * runs the rule when called from outside, and range() builds the common numeric rule.
 */
#include "ui/admin/settings_field.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/palette_follower.h"
#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

SettingsField::SettingsField(const QString &label, const QString &name, Kind kind,
    const QString &help, Rule rule, QWidget *parent)
    : QWidget(parent)
    , _rule(std::move(rule))
    , _edit(new QLineEdit(this))
    , _error(OverlayDialog::errorLine(name + QStringLiteral("Error"), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = new QLabel(label, this);
    caption->setProperty("muted", true);
    caption->setBuddy(_edit);
    column->addWidget(caption);

    _edit->setObjectName(name + QStringLiteral("Field"));
    _edit->setAccessibleName(label);
    Qt::InputMethodHints hints = Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    if (kind == Kind::address) {
        hints |= Qt::ImhUrlCharactersOnly;
    } else if (kind == Kind::number) {
        hints |= Qt::ImhDigitsOnly;
        // A validator refuses a paste with anything but digits as a whole.
        _edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,9}")), _edit));
    } else if (kind == Kind::secret) {
        hints |= Qt::ImhSensitiveData;
        _edit->setEchoMode(QLineEdit::Password);
    }
    _edit->setInputMethodHints(hints);

    if (kind == Kind::secret) {
        _eye = new QToolButton(this);
        _eye->setObjectName(name + QStringLiteral("Toggle"));
        _eye->setCursor(Qt::PointingHandCursor);
        // Each click flips the echo between Password and Normal and then repaints the icon and
        // tooltip to match.
        connect(_eye, &QToolButton::clicked, this, [this] {
            _edit->setEchoMode(
                _edit->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
            _paintEye();
        });
        // _paintEye reads the palette itself, so the palette passed to this callback is ignored
        // and serves only to trigger the repaint.
        PaletteFollower::follow(_eye, [this](const TerminalPalette &) { _paintEye(); });
        auto *row = new QHBoxLayout;
        row->addWidget(_edit, 1);
        row->addWidget(_eye);
        column->addLayout(row);
    } else {
        column->addWidget(_edit);
    }
    if (!help.isEmpty()) {
        auto *helpLine = new QLabel(help, this);
        helpLine->setProperty("muted", true);
        helpLine->setWordWrap(true);
        column->addWidget(helpLine);
    }
    _error->hide();
    column->addWidget(_error);
    connect(_edit, &QLineEdit::textChanged, this, &SettingsField::edited);
}

QString SettingsField::text() const
{
    return _edit->text();
}

void SettingsField::setText(const QString &text)
{
    _edit->setText(text);
}

bool SettingsField::validate()
{
    // The rule is skipped when none is set or when the field is not visible relative to its
    // window, for example inside a folded section or hidden by its owner. The message is then
    // empty, the error line is hidden and the check passes.
    const QString message = (_rule && isVisibleTo(window())) ? _rule(_edit->text()) : QString();
    _error->setText(message);
    _error->setVisible(!message.isEmpty());
    return message.isEmpty();
}

SettingsField::Rule SettingsField::range(qint64 low, qint64 high, const QString &message)
{
    return [low, high, message](const QString &text) {
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        // Both bounds are inclusive. With 1 to 10, " 7 " passes, while "11", "" and "x" all return
        // the message.
        return ok && value >= low && value <= high ? QString() : message;
    };
}

void SettingsField::_paintEye()
{
    // Normal echo means the secret is shown. The icon then offers "eye-off", and the tooltip names
    // what the next click does.
    const bool shown = _edit->echoMode() == QLineEdit::Normal;
    _eye->setIcon(TerminalIcon::icon(shown ? QStringLiteral("eye-off") : QStringLiteral("eye"),
        TerminalPalette::of(this).textMuted()));
    const QString tip
        = shown ? QStringLiteral("Kennwort verbergen") : QStringLiteral("Kennwort anzeigen");
    _eye->setToolTip(tip);
    _eye->setAccessibleName(tip);
}
