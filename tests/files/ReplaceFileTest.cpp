// Replacing a file whole: how far links are followed, and a replacement that
// fails at any step leaving the target as it was and no temporary file
// behind.  The callers' own tests (saving a record, the output writer) show
// the rest through their messages.
#include "files/ReplaceFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

using namespace veltrano::files;
namespace fs = std::filesystem;

using veltrano::test::readAll;
using veltrano::test::writeAll;
using Folder = veltrano::test::TestFolder;

namespace {

} // namespace

#ifndef _WIN32

TEST(FollowLinks, ChainsUpToTheBoundAreFollowedOneMoreIsALoop)
{
    Folder folder{"replace-test"};
    writeAll(folder / "ziel.pdf", "x");
    // link-1 -> ziel.pdf, link-n -> link-(n-1)
    fs::create_symlink("ziel.pdf", folder / "link-1");
    for (int n = 2; n <= kMostLinks + 1; ++n)
        fs::create_symlink("link-" + std::to_string(n - 1), folder / ("link-" + std::to_string(n)));
    fs::create_directory(folder / "unter");
    fs::create_symlink("../neu.pdf", folder / "unter/offen");
    fs::create_symlink("b", folder / "a");
    fs::create_symlink("a", folder / "b");

    struct Case {
        std::string from;
        std::string reached; // empty: too many links
    };
    const Case cases[] = {
        {"ziel.pdf", "ziel.pdf"},
        {"link-" + std::to_string(kMostLinks), "ziel.pdf"},
        {"link-" + std::to_string(kMostLinks + 1), ""},
        {"a", ""},
        // Relative to the link's own folder; the target need not exist.
        {"unter/offen", "unter/../neu.pdf"},
        // Through something that is no folder: left to the write to report.
        {"ziel.pdf/x", "ziel.pdf/x"},
    };
    for (const Case& c : cases) {
        const FinalTarget t = followLinks(folder / c.from);
        if (c.reached.empty()) {
            EXPECT_TRUE(t.tooManyLinks()) << c.from;
            EXPECT_EQ(t.error, std::errc::too_many_symbolic_link_levels) << c.from;
        } else {
            EXPECT_TRUE(t.ok()) << c.from << ": " << t.error.message();
            EXPECT_FALSE(t.tooManyLinks()) << c.from;
            EXPECT_EQ(t.path, folder / c.reached) << c.from;
        }
    }
}

TEST(ReplaceWhole, AFailureAtAnyStepLeavesTheTargetAndNoTemporary)
{
    Folder folder{"replace-test"};
    const fs::path file = folder / "p.vrec";
    writeAll(file, "alt");
    fs::create_directories(folder / "ordner/voll");

    // The write stops short: a limit on the size of files the process may
    // write, which fails the write with EFBIG instead of a signal.
    const auto sighandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Replacement cut = replaceWhole(file, "neu und länger als vier Bytes", Existing::Yes);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, sighandler);
    EXPECT_EQ(cut.failed, ReplaceStep::Write);
    EXPECT_EQ(cut.error, std::errc::file_too_large);

    struct Case {
        const char* what;
        fs::path target;
        Existing existing;
        ReplaceStep step;
    };
    const Case cases[] = {
        {"a folder that is not there", folder / "fehlt/p.vrec", Existing::No, ReplaceStep::Create},
        {"a replaced file gone meanwhile", folder / "weg.vrec", Existing::Yes, ReplaceStep::ReadMode},
        {"a folder in the target's place", folder / "ordner", Existing::Yes, ReplaceStep::Rename},
    };
    for (const Case& c : cases) {
        const Replacement r = replaceWhole(c.target, "neu", c.existing);
        EXPECT_EQ(r.failed, c.step) << c.what;
        EXPECT_TRUE(r.error) << c.what;
        EXPECT_FALSE(r.replaced()) << c.what;
    }

    EXPECT_FALSE(cut.replaced());
    EXPECT_EQ(readAll(file), "alt");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"ordner", "p.vrec"}));
    EXPECT_TRUE(fs::is_directory(folder / "ordner/voll"));
}

#endif
