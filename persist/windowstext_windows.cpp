/*
 * Converts between UTF-8 and UTF-16 and puts a system error into words. Each conversion takes two
 * calls with the same input: the first asks for the length, the second fills a string of that
 * size. Lengths are passed explicitly, so the input needs no NUL at its end and none is counted.
 */
#include "persist/windowstext.h"

#include <algorithm>
#include <climits>

namespace tintwell::persist::windowstext {

std::wstring widen(const std::string &utf8)
{
    // The system call takes its length as an int and treats 0 as an error.
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length =
            ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view wide)
{
    if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    const int size = static_cast<int>(wide.size());
    const int length =
            ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string systemReason(DWORD error)
{
    wchar_t *text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system makes the buffer and stores its address in
    // text, hence the cast; LocalFree releases it. Placeholders such as %1 stay as they are,
    // because no arguments are passed for them.
    const DWORD length =
            ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                     | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string reason;
    if (length > 0) {
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                               0, nullptr, nullptr);
        reason.resize(static_cast<std::size_t>(std::max(size, 0)));
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), size,
                              nullptr, nullptr);
    }
    ::LocalFree(text);
    while (!reason.empty()
           && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    // Also covers a failed lookup, where length is 0: error 12345 without a message gives "error
    // 12345".
    if (reason.empty())
        reason = "error " + std::to_string(error);
    return reason;
}

} // namespace tintwell::persist::windowstext
