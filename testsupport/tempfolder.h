#pragma once

// A private folder for one test and the few file helpers the file tests share. Portable: the
// same tests run on Linux and, cross-built, on Windows.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tintwell::test {

namespace fs = std::filesystem;

/// The folder separator of this platform, as the program writes it into its paths.
inline const std::string kSeparator(1, static_cast<char>(fs::path::preferred_separator));

/// A path as the program hands it around: UTF-8, whatever the platform's own encoding.
inline std::string utf8(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return { text.begin(), text.end() };
}

inline fs::path pathOf(std::string_view utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

/// A fresh folder under the system's temporary folder, removed with everything in it
/// afterwards. Other users may enter it, so that a child process without privileges can reach
/// the files inside; tests that take write access away get it back before the removal.
class TempFolder
{
public:
    explicit TempFolder(std::string_view prefix = "tintwell-test")
    {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (;;) {
            m_path = fs::temp_directory_path()
                    / (std::string(prefix) + "-" + std::to_string(random() % 1000000000));
            // create_directory is false for an existing folder: another test's, try again.
            if (fs::create_directory(m_path))
                break;
        }
        fs::permissions(m_path, fs::perms(0755), fs::perm_options::replace);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder()
    {
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::all, fs::perm_options::replace, ignored);
        for (const auto &entry : fs::recursive_directory_iterator(m_path, ignored)) {
            if (!entry.is_symlink(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(m_path, ignored);
    }

    const fs::path &path() const { return m_path; }
    /// The folder, and a file in it, as UTF-8 text.
    std::string folder() const { return utf8(m_path); }
    std::string file(std::string_view name) const { return utf8(m_path / pathOf(name)); }

private:
    fs::path m_path;
};

inline void writeBytes(const fs::path &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void writeBytes(const std::string &utf8Path, std::string_view bytes)
{
    writeBytes(pathOf(utf8Path), bytes);
}

inline std::string readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

inline std::string readBytes(const std::string &utf8Path)
{
    return readBytes(pathOf(utf8Path));
}

/// Names of everything in the folder, sorted, to see that no temporary file was left behind.
inline std::string listing(const fs::path &folder)
{
    std::vector<std::string> sorted;
    for (const auto &entry : fs::directory_iterator(folder))
        sorted.push_back(utf8(entry.path().filename()));
    std::sort(sorted.begin(), sorted.end());
    std::string names;
    for (const std::string &name : sorted)
        names += name + "\n";
    return names;
}

} // namespace tintwell::test
