#pragma once
// A folder of a test's own in the temporary folder, removed with all that is
// in it when the test ends, and whole files read and written byte for byte.
// Standard C++ only: the tests of the cores use it on Windows too.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace veltrano::test {

class TestFolder {
public:
    // A new folder named "veltrano-<name>-<random number>".
    explicit TestFolder(const std::string& name)
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / ("veltrano-" + name + "-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TestFolder()
    {
        // A test may have taken the folder's rights away to make a write fail.
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }

    // The names of what is in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::filesystem::path m_path;
};

inline std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeAll(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary);
    out << text;
}

} // namespace veltrano::test
