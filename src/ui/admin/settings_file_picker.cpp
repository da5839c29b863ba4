/*
 * Opens the toolkit's own QFileDialog over `parent`, sets it up for the chosen mode and awaits its
 * finished signal as a coroutine. The result is the first selected path when the dialog was
 * accepted, otherwise an empty string.
 */
#include "ui/admin/settings_file_picker.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

QCoro::Task<QString> SettingsFilePicker::pick(QWidget *parent, const QString &title,
    const QString &filter, Mode mode, const QString &proposed)
{
    auto *picker = new QFileDialog(parent, title, QString(), filter);
    picker->setOption(QFileDialog::DontUseNativeDialog);
    switch (mode) {
    case Mode::directory:
        picker->setFileMode(QFileDialog::Directory);
        picker->setOption(QFileDialog::ShowDirsOnly);
        break;
    case Mode::save:
        picker->setAcceptMode(QFileDialog::AcceptSave);
        picker->setDefaultSuffix(QStringLiteral("json"));
        picker->selectFile(proposed);
        break;
    case Mode::open:
        picker->setFileMode(QFileDialog::ExistingFile);
        break;
    }
    // The picker is a child of the parent: it is there as long as the parent is.
    QPointer<QWidget> owner(parent);
    picker->open();
    const int result = co_await qCoro(picker, &QDialog::finished);
    // When the parent is gone, the picker was deleted with it, so neither selectedFiles nor
    // deleteLater may touch it.
    if (!owner) {
        co_return QString();
    }
    const QStringList chosen = picker->selectedFiles();
    // The picker is deleted only after its selection has been read, because it would otherwise
    // live as long as its parent.
    picker->deleteLater();
    co_return result == QDialog::Accepted && !chosen.isEmpty() ? chosen.constFirst() : QString();
}
