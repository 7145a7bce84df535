#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

namespace tintwell::persist::test {

/// A fresh folder under /tmp for one test, removed with everything in it afterwards. Other users
/// may enter it, so that a child process without privileges can reach the files inside.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tintwell-persist-XXXXXX");
        m_path = ::mkdtemp(pattern.data());
        ::chmod(m_path.c_str(), 0755);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder()
    {
        // A test may have taken write access away; give it back to clean up.
        ::chmod(m_path.c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path &path() const { return m_path; }
    std::string file(std::string_view name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void writeBytes(const std::string &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Names of everything in the folder, sorted, to see that no temporary file was left behind.
inline std::string listing(const std::filesystem::path &folder)
{
    std::string names;
    std::vector<std::string> sorted;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        sorted.push_back(entry.path().filename().string());
    std::sort(sorted.begin(), sorted.end());
    for (const std::string &name : sorted)
        names += name + "\n";
    return names;
}

} // namespace tintwell::persist::test
