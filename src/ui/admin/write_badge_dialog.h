#pragma once

#include "api/employee_summary.h"
#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>

class NfcService;
class QLabel;
class QPushButton;
class QWidget;

/// "NFC-Token beschreiben": writes an employee's staff number and server number onto a token
/// through the terminal's NFC service. A failed write shows why and can be tried again.
class WriteBadgeDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 480;

    /// True when the token was written; false for "Abbrechen". The service must outlive the
    /// dialog.
    static QCoro::Task<bool> ask(QWidget *parent, NfcService &nfc, EmployeeSummary employee);

    WriteBadgeDialog(QWidget *parent, NfcService &nfc, EmployeeSummary employee);

    bool writing() const { return _writing; }

private:
    QCoro::Task<void> _write();

    NfcService &_nfc;
    EmployeeSummary _employee;
    bool _writing = false;
    QLabel *_text;
    QWidget *_progress;
    QLabel *_error;
    QPushButton *_start;
};
