#pragma once

#include <QCoroTask>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
struct SettingsDraft;

/// The details of the settings page's "Protokoll" under its switch: one file a day or one
/// for ever, the folder with a picker and the way back to the default folder, and the way
/// to the log viewer. Shown only while the draft keeps a log.
class LogSettingBlock : public QWidget
{
    Q_OBJECT

public:
    /// Edits the log settings of `values`, which must outlive the block.
    /// Shows nothing until the first `refresh()`, once it has its place on the page.
    explicit LogSettingBlock(SettingsDraft &values, QWidget *parent = nullptr);

    /// Shows the draft's log settings, in the current palette.
    void refresh();

Q_SIGNALS:
    /// The block changed the log settings of the draft.
    void edited();
    /// A chosen folder changed the log settings and turned the log on as well, which the
    /// page's switch has to show.
    void switchedOn();
    /// "Ansehen": the log as the draft has it should be shown.
    void viewRequested();

private:
    QCoro::Task<void> _pickFolder();

    SettingsDraft &_values;
    QCheckBox *_daily;
    QLabel *_dailyNote;
    QLabel *_folder;
    QPushButton *_default;
};
