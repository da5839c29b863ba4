#pragma once

#include "config/terminal_settings.h"
#include "ui/widgets/overlay_dialog.h"

#include <QString>
#include <QWidget>

class QCheckBox;

/// The interface credentials of a settings form: the API login (Basic-Auth user and
/// password) and the API key, each behind its own switch. A switched-off part keeps what
/// was typed, but contributes "" to the record and is not validated.
class ApiLoginFields : public QWidget
{
    Q_OBJECT

public:
    explicit ApiLoginFields(QWidget *parent = nullptr);

    /// Fills the fields from a record; each switch is on when its value is not empty.
    void load(const TerminalSettings &settings);
    /// Sets the user field and the API-login switch (on when the user is not empty); the
    /// password stays as it is.
    void takeApiUser(const QString &apiUser);

    bool apiLoginOn() const;
    bool apiKeyOn() const;

    /// Checks the shown fields and shows a message under each invalid one.
    bool validate();
    /// `settings` with the interface credentials of the form.
    TerminalSettings applyTo(const TerminalSettings &settings) const;

Q_SIGNALS:
    /// Enter in the API password or the API key field.
    void submitRequested();
    /// A switch or a field changed.
    void edited();

private:
    void _refresh();

    QCheckBox *_apiLogin;
    OverlayDialog::FormField _apiUser;
    OverlayDialog::FormField _apiPassword;
    QCheckBox *_apiKeyOn;
    OverlayDialog::FormField _apiKey;
};
