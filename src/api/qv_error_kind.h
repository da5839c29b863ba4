#pragma once

#include <QString>

/// What went wrong on the way to the server; callers decide on it (queue a punch, mark the
/// server offline, count a failed identification).
enum class QvErrorKind {
    /// No connection, or no answer within the time limit.
    network,
    /// The server refused the service account or gave no usable token.
    authentication,
    /// The server answered, but with an error, a refused status or an unusable body.
    server,
    /// A staff number or badge leads to no employee.
    unknownEmployee,
    /// Server address, service user or service password is empty.
    configuration,
};

/// The enumerator's name ("network", ...), for logs and test output.
QString qvErrorKindName(QvErrorKind kind);
