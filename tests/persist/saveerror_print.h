#pragma once

// Lets a failed expectation show why a save failed instead of the bytes of the struct.

#include "persist/saveerror.h"

#include <ostream>

namespace tintwell::persist {

inline void PrintTo(const SaveError &error, std::ostream *out)
{
    *out << error.path << ": " << error.reason;
}

} // namespace tintwell::persist
