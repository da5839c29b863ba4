#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

/// One field of the settings page: its label, the text field, a help line and the message
/// of its rule, shown under it after a failed check. A number field takes digits only, typed
/// or pasted; a secret is obscured until its eye button is used.
class SettingsField : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { text, address, number, secret };
    /// The message for a text that breaks the rule, "" for a good one.
    using Rule = std::function<QString(const QString &)>;

    /// Named `{name}Field`, `{name}Error` and, for a secret, `{name}Toggle`.
    SettingsField(const QString &label, const QString &name, Kind kind, const QString &help = {},
        Rule rule = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *edit() const { return _edit; }

    /// Runs the rule and shows its message; a hidden field is not checked and passes.
    bool validate();

    /// A whole number from `low` to `high`, else `message`.
    static Rule range(qint64 low, qint64 high, const QString &message);

Q_SIGNALS:
    /// Every keystroke, paste and setText().
    void edited(const QString &text);

private:
    void _paintEye();

    Rule _rule;
    QLineEdit *_edit;
    QToolButton *_eye = nullptr;
    QLabel *_error;
};
