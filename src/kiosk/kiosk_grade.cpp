#include "kiosk/kiosk_grade.h"

// Every grade, and the fallback after the switch, reads "none".
QString kioskGradeName(KioskGrade grade)
{
    switch (grade) {
    case KioskGrade::none:
        return QStringLiteral("none");
    }
    return QStringLiteral("none");
}
