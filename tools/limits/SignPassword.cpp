#include "SignPassword.h"

#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace veltrano::limits {

std::optional<std::string> signPassword(const std::string& certificate, std::string* error)
{
    if (const char* given = std::getenv(kSignPasswordVariable))
        return std::string(given);
#ifndef _WIN32
    // The terminal itself, not standard input, which may carry a pipe.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
        termios before{};
        const bool quiet = ::tcgetattr(tty, &before) == 0;
        if (quiet) {
            termios silent = before;
            silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            silent.c_lflag |= ECHONL;
            ::tcsetattr(tty, TCSAFLUSH, &silent);
        }
        const std::string prompt = "Kennwort für " + certificate + ": ";
        (void)!::write(tty, prompt.data(), prompt.size());
        std::string password;
        char c = 0;
        bool ended = false;
        while (::read(tty, &c, 1) == 1) {
            if (c == '\n') {
                ended = true;
                break;
            }
            password += c;
        }
        if (quiet)
            ::tcsetattr(tty, TCSAFLUSH, &before);
        ::close(tty);
        if (ended)
            return password;
    }
#endif
    if (error)
        *error = std::string("no password for the certificate: set ") + kSignPasswordVariable + " or run on a terminal";
    return std::nullopt;
}

} // namespace veltrano::limits
