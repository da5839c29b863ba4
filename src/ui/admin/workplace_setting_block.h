#pragma once

#include "api/workplace.h"

#include <QList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
struct SettingsDraft;

/// The workplace of the settings page's "Buchungen dieses Terminals": the draft's workplace
/// as a line until the list is loaded from the server, then a choice among the server's
/// workplaces and "Vorgabe des Mitarbeiters". The loading itself is the page's.
class WorkplaceSettingBlock : public QWidget
{
    Q_OBJECT

public:
    /// Edits the workplace of `values`, which must outlive the block.
    explicit WorkplaceSettingBlock(SettingsDraft &values, QWidget *parent = nullptr);

    /// Shows the draft's workplace, in the loaded list once there is one.
    void refresh();
    /// While `busy`, the button shows that the list is on its way; starting hides an
    /// earlier problem.
    void setLoading(bool busy);
    bool loading() const { return _loading; }
    /// The server's list, offered from now on.
    void setWorkplaces(const QList<Workplace> &workplaces);
    /// Why the list could not be loaded, under the button.
    void showProblem(const QString &problem);

Q_SIGNALS:
    /// "Vom Server laden".
    void loadRequested();
    /// The administrator chose a workplace.
    void edited();

private:
    SettingsDraft &_values;
    std::optional<QList<Workplace>> _workplaces;
    bool _loading = false;
    QLabel *_line;
    QPushButton *_load;
    QLabel *_problem;
    QLabel *_choiceLabel;
    QComboBox *_choice;
    QLabel *_choiceHelp;
};
