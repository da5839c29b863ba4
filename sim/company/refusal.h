#pragma once

#include <QString>

/// A request the company refuses for a reason of its own (a state, a missing record), with
/// the server's German sentence. Thrown by the books; the interface turns it into an error.
struct Refusal
{
    QString message;
};
