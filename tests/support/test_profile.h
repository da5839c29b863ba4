#pragma once

#include <QString>
#include <QTemporaryDir>

/// A fresh, empty profile folder for one test: every file and secret of the terminal goes
/// below it while it lives, and the previous profile is restored afterwards.
class TestProfile
{
public:
    TestProfile();
    ~TestProfile();
    TestProfile(const TestProfile &) = delete;
    TestProfile &operator=(const TestProfile &) = delete;

    QString path() const;
    QString filePath(const QString &name) const;

private:
    QTemporaryDir _dir;
    QString _previous;
};
