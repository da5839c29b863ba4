#pragma once

#include <QString>

/// A place where employees book their time.
struct CompanyWorkplace
{
    QString nr;
    QString name;
    bool active = true;
};
