#pragma once

#include "panel_backend.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

/// What each dialog test starts with: the stand-in's services at Wednesday noon and a shown
/// window for the dialogs to open over.
class PanelScreen
{
public:
    /// False, with `error` set, when the stand-in could not be started.
    bool start(QSize size, QString *error);
    /// Closes the window before the services it may still be using.
    void stop();

    PanelBackend &backend() const { return *_backend; }
    QWidget *window() const { return _window.get(); }

private:
    std::unique_ptr<PanelBackend> _backend;
    std::unique_ptr<QWidget> _window;
};
