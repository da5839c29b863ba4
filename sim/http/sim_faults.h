#pragma once

#include <QString>
#include <QStringList>

class SimBackend;
class SimHttpServer;

/// Faults the stand-in can be told to have, so that the terminal's check of the server
/// interface can be shown to find them: a right missing from the service account, a missing
/// method, a method that expects other parameters, day totals whose balance does not add up,
/// a server clock ten minutes off, a resource that answers with something that is not a
/// list, and a method that answers only after 20 seconds.
class SimFaults
{
public:
    /// The names `apply` knows, for the command line's help.
    static QStringList names();
    /// Scripts the server (with the backend behind it) to have the named fault; false, with
    /// `error` set, for an unknown name.
    static bool apply(
        const QString &name, SimHttpServer &server, SimBackend &backend, QString *error);
};
