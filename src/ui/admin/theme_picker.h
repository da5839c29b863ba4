#pragma once

#include <QString>
#include <QWidget>

class QButtonGroup;

/// "Farbschema": one chip per theme in the picker's order, the chosen one marked.
class ThemePicker : public QWidget
{
    Q_OBJECT

public:
    explicit ThemePicker(QWidget *parent = nullptr);

    /// Marks the chip of the theme stored as `name`.
    void setThemeName(const QString &name);

Q_SIGNALS:
    /// A chip was tapped; `name` as stored in the settings.
    void chosen(const QString &name);

private:
    QButtonGroup *_chips;
};
