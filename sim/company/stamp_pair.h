#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

/// A come stamp and, once closed, its leave stamp. Breaks are pairs of their own
/// (`mode` 1) between two working pairs.
struct StampPair
{
    enum Mode { work = 0, breakTime = 1, errand = 2 };

    QString pairNr;
    QString comesNr;
    QString leavesNr; // "" while open
    QString userNr;
    QDateTime from; // in the company's zone
    QDateTime till; // invalid while open
    int mode = work;
    int device = 2;
    QString workplaceNr;
    QString comment;
    bool manual = false; // entered afterwards rather than stamped

    QDate day() const { return from.date(); }
    bool isOpen() const { return !till.isValid(); }
    bool isBreak() const { return mode == breakTime; }
    double hours() const { return isOpen() ? 0 : from.secsTo(till) / 3600.0; }
};
