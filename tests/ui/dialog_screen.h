#pragma once

#include <QSize>
#include <QWidget>

#include <memory>

/// A shown window of the given size, for the dialogs under test to open over.
inline std::unique_ptr<QWidget> showDialogScreen(QSize size = QSize(1024, 768))
{
    auto screen = std::make_unique<QWidget>();
    screen->resize(size);
    screen->show();
    return screen;
}
