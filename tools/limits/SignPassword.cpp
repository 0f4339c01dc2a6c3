/*
 * Gets the password for the signing certificate, first from the environment variable and otherwise
 * by asking on the controlling terminal with echo off. While echo is off, handlers for the ending
 * signals put the saved terminal settings back and re-raise the signal with its default action;
 * after the line is read the settings and the previous handlers are restored. Without a terminal,
 * or on Windows without the variable, it fails with a reason.
 */
#include "SignPassword.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#ifndef _WIN32
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace veltrano::limits {

#ifndef _WIN32
namespace {

// The terminal as it was before the prompt, for a signal that ends the
// program while echo is off: Ctrl-C at the prompt leaves the terminal as it
// found it.
int gTerminal = -1;
// Shared with the signal handler; gTerminal is -1 whenever no prompt is running.
termios gTerminalBefore{};

// The default action is put back before raising so the signal ends the process as it would have
// without this handler.
extern "C" void restoreTerminalAndEnd(int signal)
{
    ::tcsetattr(gTerminal, TCSANOW, &gTerminalBefore);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace
#endif

std::optional<std::string> signPassword(const std::string& certificate, std::string* error)
{
    // A set variable wins even when it is empty; the terminal is then not asked.
    if (const char* given = std::getenv(kSignPasswordVariable))
        return std::string(given);
#ifndef _WIN32
    // The terminal itself, not standard input, which may carry a pipe.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
        termios before{};
        // Only when the settings can be read is echo switched off and are handlers installed;
        // otherwise the prompt is still shown and read.
        const bool quiet = ::tcgetattr(tty, &before) == 0;
        constexpr int kEnding[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
        struct sigaction previous[std::size(kEnding)]{};
        if (quiet) {
            // The globals are set before the handlers go in, so a handler never restores unset
            // settings.
            gTerminal = tty;
            gTerminalBefore = before;
            struct sigaction restore {};
            restore.sa_handler = restoreTerminalAndEnd;
            sigemptyset(&restore.sa_mask);
            for (std::size_t i = 0; i < std::size(kEnding); ++i)
                ::sigaction(kEnding[i], &restore, &previous[i]);
            termios silent = before;
            // ECHONL still echoes the line feed, so the cursor moves on after Enter although the
            // typed characters stay hidden.
            silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            silent.c_lflag |= ECHONL;
            ::tcsetattr(tty, TCSAFLUSH, &silent);
        }
        const std::string prompt = "Kennwort für " + certificate + ": ";
        (void)!::write(tty, prompt.data(), prompt.size());
        std::string password;
        char c = 0;
        bool ended = false;
        // Reads one byte at a time; the line feed ends the password and is not stored.
        while (::read(tty, &c, 1) == 1) {
            if (c == '\n') {
                ended = true;
                break;
            }
            password += c;
        }
        if (quiet) {
            ::tcsetattr(tty, TCSAFLUSH, &before);
            for (std::size_t i = 0; i < std::size(kEnding); ++i)
                ::sigaction(kEnding[i], &previous[i], nullptr);
            gTerminal = -1;
        }
        ::close(tty);
        // An empty line is an empty password; only end of input or a read error before a line feed
        // fails.
        if (ended)
            return password;
        if (error)
            *error = "no password entered";
        return std::nullopt;
    }
#endif
    if (error)
        *error = std::string("no password for the certificate: set ") + kSignPasswordVariable + " or run on a terminal";
    return std::nullopt;
}

} // namespace veltrano::limits
