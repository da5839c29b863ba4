/*
 * Points the app profile at a fresh temporary directory for the object's life, then restores the
 * previous profile on destruction.
 */
#include "test_profile.h"

#include "platform/app_paths.h"

TestProfile::TestProfile()
    : _previous(AppPaths::profile())
{
    AppPaths::setProfile(_dir.path());
}

TestProfile::~TestProfile()
{
    AppPaths::setProfile(_previous);
}

QString TestProfile::path() const
{
    return _dir.path();
}

QString TestProfile::filePath(const QString &name) const
{
    return _dir.filePath(name);
}
