#pragma once

#include "ui/terminal_page_state.h"
#include "ui/views/employee_view.h"

#include <QWidget>

class ActivityMonitor;
class DayBalanceLine;
class DimmedScreen;
class EmployeeView;
class FeedbackBanner;
class IdentifyView;
class LogoutTimer;
class QLabel;
class QStackedLayout;
class QStackedWidget;
class TerminalHeader;
class TerminalServices;

/// The terminal's one main screen: header, number entry or employee view, feedback and
/// footer, or the dimmed screen. It draws the state of its controller and passes every key
/// and tap on to it; a badge reader that types like a keyboard is read here. The services
/// are made outside and handed in; the screen starts them when first shown and releases
/// them when it ends.
class TerminalPage : public QWidget
{
    Q_OBJECT

public:
    TerminalPage(SettingsController &settings, TerminalServices &services,
        ActivityMonitor &activity, TerminalPageState::Options options, QWidget *parent = nullptr);

    TerminalPageState &state() { return *_state; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void _buildEmployeeView();
    void _buildDimmedScreen();
    void _openFurther(EmployeeView::Further action);
    void _refresh();
    void _refreshFeedback();
    void _refreshClock();

    TerminalPageState *_state;
    QStackedLayout *_screens;
    QWidget *_main;
    /// Built right after the first frame, or when the screen dims before that.
    DimmedScreen *_dimmed;
    TerminalHeader *_header;
    /// The centred column under the header. Its parts are made inside it: moving a built
    /// view into it would style the whole view a second time.
    QWidget *_column;
    QStackedWidget *_views;
    IdentifyView *_identify;
    /// Built right after the first frame, or when an employee is shown before that.
    EmployeeView *_employee;
    FeedbackBanner *_banner;
    DayBalanceLine *_dayBalance;
    QLabel *_versionLine;
    LogoutTimer *_countdown;
    QString _shownUserNr;
    qsizetype _shownPhotoSize = 0;
    bool _wasEmployeeShown = false;
    bool _servicesStarting = false;
};
