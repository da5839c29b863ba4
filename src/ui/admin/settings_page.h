#pragma once

#include "config/terminal_settings.h"
#include "ui/admin/settings_draft.h"

#include <QCoroTask>
#include <QDialog>

class ApiLoginFields;
class ConnectionResultCard;
class LogSettingBlock;
class LogoSettingBlock;
class QPushButton;
class QVBoxLayout;
class SettingsController;
class SettingsField;
class SettingsForm;
class SnackBar;
class TerminalServices;
class ThemePicker;
class WorkplaceSettingBlock;

/// "Terminal-Einstellungen": the whole settings record as a form over the whole window, in
/// foldable sections, with the tools that check and carry the settings. Every control
/// changes only the page's draft; "Speichern" checks the shown fields and stores the draft.
/// Which sections are folded is kept across openings.
class SettingsPage : public QDialog
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 760;

    /// True when the page closed with a successful save.
    static QCoro::Task<bool> show(QWidget *parent, TerminalServices &services);

    SettingsPage(QWidget *parent, TerminalServices &services);

    /// What "Speichern" would store.
    TerminalSettings draft() const;
    bool hasChanges() const;

    /// Takes the settings of an export file into the page; what the import picker yields
    /// comes here.
    void importFile(const QString &path);
    /// Writes the draft as an export file; what the export picker yields comes here.
    void exportFile(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_appBar();

    void _buildConnection();
    void _buildAccount();
    void _buildBookings();
    void _buildLook();
    void _buildLog();
    void _buildEmployees();
    void _buildCheck();
    void _buildPlainSections();
    void _buildTransfer();

    void _changed();
    void _coverWindow();
    /// Checks the fields that are shown; folded sections are not checked.
    bool _validateShown();

    QCoro::Task<void> _close();
    QCoro::Task<void> _save();
    QCoro::Task<void> _test();
    QCoro::Task<void> _loadWorkplaces();
    QCoro::Task<void> _readDefaultPin();
    QCoro::Task<void> _changePin();
    QCoro::Task<void> _showSystemInfo();
    QCoro::Task<void> _showLog();
    QCoro::Task<void> _showEmployees();
    QCoro::Task<void> _pickImportFile();
    QCoro::Task<void> _pickExportFile();

    TerminalServices &_services;
    SettingsController &_controller;
    SettingsDraft _values;
    bool _saving = false;
    bool _testing = false;

    QVBoxLayout *_column;
    SettingsForm *_form;
    QPushButton *_saveButton;
    QWidget *_pinWarning;
    ApiLoginFields *_apiFields = nullptr;
    SettingsField *_baseUrl = nullptr;
    QPushButton *_testButton = nullptr;
    ConnectionResultCard *_resultCard = nullptr;
    WorkplaceSettingBlock *_workplace = nullptr;
    ThemePicker *_themePicker = nullptr;
    LogoSettingBlock *_logo = nullptr;
    LogSettingBlock *_log = nullptr;
    SnackBar *_snackBar;
};
