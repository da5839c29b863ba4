#pragma once

#include <QString>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

/// A titled block of the settings page that folds away: the title as a header row with an
/// arrow (down while folded, up while open), the controls, a divider.
class SettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsSection(const QString &title, QWidget *parent = nullptr);

    const QString &title() const { return _title; }
    bool expanded() const { return _expanded; }
    void setExpanded(bool expanded);

    void addWidget(QWidget *widget);
    void addLayout(QLayout *layout);

Q_SIGNALS:
    /// The header was tapped.
    void headerTapped(const QString &title);

private:
    QString _title;
    bool _expanded = true;
    QToolButton *_header;
    QWidget *_body;
    QVBoxLayout *_bodyLayout;
};
