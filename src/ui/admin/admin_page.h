#pragma once

#include "ui/theme/app_theme.h"

#include <QCoroTask>
#include <QDialog>

class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

/// A page of the administration over the whole window of its parent: an app bar with the
/// close button "Schließen", the title and the page's actions, and below it a centred column
/// of limited width. It follows the window when that moves or changes size.
class AdminPage : public QDialog
{
    Q_OBJECT

public:
    /// Drawn in `theme`, so that a page opened from the settings shows the scheme chosen
    /// there. `name` prefixes the object names of the page's own parts.
    AdminPage(QWidget *parent, const QString &title, const QString &name, int columnWidth,
        AppTheme theme);

    /// Opens the page and returns when it has closed; the page deletes itself afterwards.
    QCoro::Task<void> run();

protected:
    /// The right end of the app bar, for the page's actions.
    QHBoxLayout *actions() const { return _actions; }
    /// The column below the app bar.
    QVBoxLayout *column() const { return _column; }
    /// An icon button of the app bar in the text colour, `tooltip` also its accessible name.
    QToolButton *iconButton(const QString &icon, const QString &tooltip, const QString &name);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _coverWindow();

    QHBoxLayout *_actions;
    QVBoxLayout *_column;
};
