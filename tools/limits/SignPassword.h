#pragma once
// The password of the certificate for --sign: from the environment variable
// VELTRANO_SIGN_PASSWORD, else asked on the terminal without echo.  Never
// taken from the command line, where other users could read it.

#include <optional>
#include <string>

namespace veltrano::limits {

inline constexpr const char* kSignPasswordVariable = "VELTRANO_SIGN_PASSWORD";

// The password, or nothing with the reason in *error (no terminal to ask on).
std::optional<std::string> signPassword(const std::string& certificate, std::string* error);

} // namespace veltrano::limits
