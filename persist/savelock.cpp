#include "persist/savelock.h"

#include <cstdio>

namespace tintwell::persist {

std::string SaveLock::heldTooLong(std::chrono::milliseconds patience)
{
    return "another save held the lock for more than " + std::to_string(patience.count()) + " ms";
}

void SaveLock::tellWhenNotHeld(const std::string &path) const
{
    if (held())
        return;
    std::fprintf(stderr,
                 "tintwell: saving %s without the lock that keeps two copies' saves apart: %s\n",
                 path.c_str(), m_failure.c_str());
    std::fflush(stderr);
}

} // namespace tintwell::persist
