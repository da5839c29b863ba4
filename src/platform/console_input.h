#pragma once

#include <QString>

/// Reading a secret that an administrator types or pipes in.
class ConsoleInput
{
public:
    /// One line of standard input without its line end. When standard input is a terminal
    /// the typed characters are not echoed.
    static QString readSecretLine();
};
