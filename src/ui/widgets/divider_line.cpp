#include "ui/widgets/divider_line.h"

DividerLine::DividerLine(QWidget *parent)
    : QFrame(parent)
{
    // A QFrame shaped as a horizontal line.
    setFrameShape(QFrame::HLine);
}
