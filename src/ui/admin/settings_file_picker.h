#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

/// The file and folder dialogs of the settings page: always the toolkit's own, never the
/// platform's, which could start programs from a kiosk.
namespace SettingsFilePicker {

enum class Mode {
    /// An existing file.
    open,
    /// A file to write, a `.json` one unless the name says otherwise.
    save,
    /// A folder.
    directory,
};

/// The path chosen in a dialog over `parent`, empty when the dialog was cancelled or
/// `parent` went away meanwhile.
QCoro::Task<QString> pick(QWidget *parent, const QString &title, const QString &filter, Mode mode,
    const QString &proposed = {});

} // namespace SettingsFilePicker
