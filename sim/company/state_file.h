#pragma once

#include <QString>

class CompanyState;

/// The books that bookings change (stamps, absences, vacation and month requests) in a JSON
/// file, so that a restarted stand-in goes on with the bookings of the one before. Logins and
/// tokens are not kept: after a restart every client logs in again.
class StateFile
{
public:
    explicit StateFile(QString path);

    bool exists() const;
    /// Replaces the books of the state with the file's. Fails with a message and leaves the
    /// state as it was when the file cannot be read.
    bool load(CompanyState &state, QString *error) const;
    /// Writes a new file and swaps it in, so that a failed write keeps the previous one.
    bool save(const CompanyState &state, QString *error) const;

private:
    QString _path;
};
