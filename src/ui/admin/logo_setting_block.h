#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;
class TerminalLogo;
struct SettingsDraft;

/// The logo part of the settings page's "Erscheinungsbild": a preview of the logo that the
/// draft names, a picker for another image file and the way back to the built-in logo.
/// Shown only while the draft shows a logo at all.
class LogoSettingBlock : public QWidget
{
    Q_OBJECT

public:
    /// Edits the logo of `values`, which must outlive the block.
    /// Shows nothing until the first `refresh()`, once it has its place on the page.
    explicit LogoSettingBlock(SettingsDraft &values, QWidget *parent = nullptr);

    /// Shows the draft's logo, in the draft's theme.
    void refresh();

Q_SIGNALS:
    /// The block changed the logo of the draft.
    void edited();
    /// A chosen file changed the logo and turned it on as well, which the page's switch has
    /// to show.
    void switchedOn();

private:
    QCoro::Task<void> _pick();

    SettingsDraft &_values;
    TerminalLogo *_preview;
    QPushButton *_builtIn;
    QLabel *_line;
};
