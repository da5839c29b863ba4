#pragma once

#include "api/connection_test.h"
#include "api/connection_test_result.h"
#include "config/terminal_settings.h"
#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QTimer>

#include <optional>

class ApiLoginFields;
class QLabel;
class QPushButton;
class SettingsController;

/// The first-run setup: server address, service account and interface credentials, taken
/// over from a settings export file if wanted, tested and saved. A tap outside does not
/// close it; "Später" closes it without saving.
class SetupDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 620;

    /// True when the settings were saved.
    static QCoro::Task<bool> show(
        QWidget *parent, SettingsController &controller, ConnectionTestOptions options = {});

    SetupDialog(QWidget *parent, SettingsController &controller, ConnectionTestOptions options);

    /// Takes the settings of an export file as the start of the draft; what the file
    /// picker of the import button yields comes here.
    void importFile(const QString &path);

private:
    TerminalSettings _draft() const;
    bool _validate();
    QCoro::Task<void> _pickImportFile();
    QCoro::Task<void> _test();
    QCoro::Task<void> _save();
    void _setTesting(bool testing);
    void _showResult();
    void _showBox(bool success, const QString &text);
    void _showSnackBar(const QString &message);

    SettingsController &_controller;
    ConnectionTestOptions _options;
    std::optional<TerminalSettings> _imported;
    std::optional<ConnectionTestResult> _result;
    bool _testing = false;
    bool _saving = false;

    QPushButton *_import;
    FormField _baseUrl;
    FormField _user;
    FormField _password;
    ApiLoginFields *_apiFields;
    QWidget *_resultBox;
    QLabel *_resultIcon;
    QLabel *_resultText;
    QPushButton *_testButton;
    QPushButton *_saveButton;
    QLabel *_snackBar;
    QTimer _snackTimer;
};
