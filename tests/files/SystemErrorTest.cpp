// The German words for what went wrong with a file on the system.
#include "files/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

using veltrano::files::germanSystemError;

TEST(SystemError, EveryErrorHasOneGermanText)
{
    EXPECT_EQ(germanSystemError(ENAMETOOLONG), "Dateiname zu lang");
    EXPECT_EQ(germanSystemError(ENOSPC), "kein Platz auf dem Datenträger");
    EXPECT_EQ(germanSystemError(EACCES), "keine Berechtigung");
    EXPECT_EQ(germanSystemError(ENOENT), "nicht gefunden");
    EXPECT_EQ(germanSystemError(EPIPE), "die Pipe ist geschlossen, niemand liest mehr daraus");
    // An error_code of the generic category is mapped by its value, so it gives the same words as
    // the bare errno.
    EXPECT_EQ(germanSystemError(std::make_error_code(std::errc::no_space_on_device)), "kein Platz auf dem Datenträger");
#ifndef _WIN32
    // A system_category value is an errno only outside Windows.
    EXPECT_EQ(germanSystemError(std::error_code(ENAMETOOLONG, std::system_category())), "Dateiname zu lang");
#endif
    // A number with no text of its own falls back to Systemfehler followed by the number.
    EXPECT_EQ(germanSystemError(123456), "Systemfehler 123456");
}
