#pragma once

// For the tests that make sure no number reading depends on the user's locale.

#include <clocale>
#include <string>

namespace tintwell::test {

/// Switches the C library to a locale whose decimal separator is a comma for as long as it
/// lives, when this machine has one (the test build makes de_DE.UTF-8 for the tests); name()
/// is null when none could be had, and the test should then skip.
class CommaLocale
{
public:
    CommaLocale() : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        // POSIX names, then the names the Windows C library knows.
        for (const char *name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de-DE",
                                  "German_Germany.1252" }) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                m_name = name;
                return;
            }
        }
        std::setlocale(LC_ALL, m_saved.c_str());
    }
    CommaLocale(const CommaLocale &) = delete;
    CommaLocale &operator=(const CommaLocale &) = delete;
    ~CommaLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }

    const char *name() const { return m_name; }

private:
    std::string m_saved;
    const char *m_name = nullptr;
};

} // namespace tintwell::test
