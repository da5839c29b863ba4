/*
 * Only constructs the frame; the theme styles it by its type.
 */
#include "ui/widgets/app_bar.h"

AppBar::AppBar(QWidget *parent)
    : QFrame(parent)
{ }
