#pragma once
// Windows only: the conversions between the UTF-8 the program hands paths over in and the UTF-16
// that Windows takes, and the system's own words for an error. Shared by the file calls and the
// saves' lock.

#include <string>
#include <string_view>

#include <windows.h>

namespace tintwell::persist::windowstext {

/// UTF-8 as UTF-16. Bytes that are no UTF-8 give an empty text, which every file call refuses.
std::wstring widen(const std::string &utf8);

/// UTF-16 as UTF-8.
std::string narrow(std::wstring_view wide);

/// The system's own words for an error, as UTF-8, without the line end it comes with; "error N"
/// where the system has none.
std::string systemReason(DWORD error);

} // namespace tintwell::persist::windowstext
