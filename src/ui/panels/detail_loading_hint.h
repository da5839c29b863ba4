#pragma once

#include <QWidget>

/// "Feiertage und Abwesenheiten werden geladen …" with a small running indicator, shown
/// while the holidays and absences of the days shown are still being asked.
class DetailLoadingHint : public QWidget
{
    Q_OBJECT

public:
    explicit DetailLoadingHint(QWidget *parent = nullptr);
};
