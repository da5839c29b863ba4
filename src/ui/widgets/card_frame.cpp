/*
 * Only constructs the frame; the theme styles it by its type.
 */
#include "ui/widgets/card_frame.h"

CardFrame::CardFrame(QWidget *parent)
    : QFrame(parent)
{ }
