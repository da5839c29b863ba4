/*
 * Reads one line from standard input as a secret. A scoped EchoOff turns terminal echo off before
 * the read and restores it when the function returns, whether a person typed the line or a pipe
 * supplied it.
 */
#include "platform/console_input.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

/// Switches echo off for as long as it lives, where standard input is a terminal.
class EchoOff
{
public:
    EchoOff()
    {
#ifdef Q_OS_WIN
        // Windows only: not compiled on this project's build machines.
        _handle = GetStdHandle(STD_INPUT_HANDLE);
        if (GetConsoleMode(_handle, &_mode)) {
            _active = SetConsoleMode(_handle, _mode & ~DWORD(ENABLE_ECHO_INPUT));
        }
#else
        if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &_saved) == 0) {
            termios quiet = _saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            _active = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
        }
#endif
    }

    ~EchoOff()
    {
        // Only a mode that this object changed is restored. A pipe or a failed call leaves the
        // terminal untouched.
        if (!_active) {
            return;
        }
#ifdef Q_OS_WIN
        SetConsoleMode(_handle, _mode);
#else
        tcsetattr(STDIN_FILENO, TCSANOW, &_saved);
#endif
        // The typed Enter was not echoed, so this newline keeps later output off the prompt line.
        std::fputs("\n", stderr);
    }

    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    bool _active = false;
#ifdef Q_OS_WIN
    HANDLE _handle = nullptr;
    DWORD _mode = 0;
#else
    termios _saved{};
#endif
};

} // namespace

QString ConsoleInput::readSecretLine()
{
    const EchoOff echoOff;
    std::string line;
    std::getline(std::cin, line);
    // getline drops only the newline, so a Windows line end leaves a carriage return: "abc\r"
    // becomes "abc". At end of input the line stays empty.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return QString::fromStdString(line);
}
