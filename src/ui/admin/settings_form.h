#pragma once

#include "ui/admin/settings_field.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsSection;
struct SettingsDraft;

/// The form of the settings page: foldable sections of controls that each show and edit one
/// value of the draft, and which sections are folded, kept across openings.
class SettingsForm : public QObject
{
    Q_OBJECT

public:
    /// Edits `values`, which must outlive the form; the sections go into `column`.
    SettingsForm(SettingsDraft &values, QVBoxLayout *column, QObject *parent = nullptr);

    SettingsSection *section(const QString &title);
    SettingsField *field(SettingsSection *section, const QString &label, const QString &name,
        SettingsField::Kind kind, QString SettingsDraft::*value, const QString &help = {},
        SettingsField::Rule rule = {});
    QCheckBox *toggle(SettingsSection *section, const QString &text, const QString &subtitle,
        bool SettingsDraft::*value, const QString &name);
    QLabel *note(SettingsSection *section, const QString &text);
    /// A line with a title, a text and a button at its end, which the caller connects.
    QPushButton *entry(SettingsSection *section, const QString &title, const QString &text,
        const QString &button, const QString &name);

    /// `fill` shows the draft's value in a control of the caller's on every `refill()`.
    void addFiller(std::function<void()> fill);
    /// A control of the caller's changed the draft.
    void markEdited() { Q_EMIT edited(); }
    /// Shows the draft's values in every control, after something changed several of them.
    void refill();
    /// Checks the fields that are shown; folded sections are not checked.
    bool validateShown() const;

    /// Folds the sections as they were left.
    void applyFolding();
    /// Unfolds every section until the next fold change, so that every field can be
    /// checked; false when none was folded.
    bool unfoldAll();
    /// The next fold change folds the sections as they were left again.
    void endUnfoldAll() { _expandAll = false; }

Q_SIGNALS:
    /// A control changed the draft.
    void edited();

private:
    void _toggleSection(const QString &title);

    SettingsDraft &_values;
    QVBoxLayout *_column;
    QSet<QString> _folded;
    bool _expandAll = false;
    QList<SettingsSection *> _sections;
    QList<SettingsField *> _fields;
    QList<std::function<void()>> _fillers;
};
