/*
 * Pairs a backend at the fixed Wednesday-noon instant with a shown window; stop tears down the
 * window before the backend.
 */
#include "panel_screen.h"

#include "dialog_screen.h"

#include <QCoreApplication>

bool PanelScreen::start(QSize size, QString *error)
{
    _backend = PanelBackend::start(PanelBackend::wednesdayNoon(), error);
    if (!_backend)
        return false;
    _window = showDialogScreen(size);
    return true;
}

void PanelScreen::stop()
{
    _window.reset();
    // Lets events left by the closed window run while the services still exist.
    QCoreApplication::processEvents();
    _backend.reset();
}
