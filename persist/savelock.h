#pragma once

// Two copies of the program that save the same file at the same moment (a session's end stops
// both at once) take turns: each save's re-read, merge and replacement runs under a lock that
// every copy takes, so the second one reads what the first one wrote and keeps its changes.
//
// The lock is the kernel's, on a file of its own beside the file the name leads to
// (".twl.ini.lock"; flock on POSIX, LockFileEx on Windows): it goes with the process however
// the process ends, so a copy killed during its save holds nobody up. The lock file itself is
// never removed, as a copy could then lock a new file of that name while another still holds
// the old one. In a folder that takes no new file, the saved file is locked instead: a save
// there rewrites it in place, so it stays one and the same file.

#include <chrono>
#include <cstdint>
#include <string>

namespace tintwell::persist {

/// How long a save waits for another copy's save before it goes ahead without the lock. A save
/// holds it for the few milliseconds a replacement takes; only a stuck disk holds it longer.
inline constexpr std::chrono::milliseconds kSaveLockPatience { 3000 };

/// The lock of the saves of one file, held from construction while held() says so, and given
/// back at destruction.
class SaveLock
{
public:
    /// Waits up to `patience` for the lock of the file at path (a UTF-8 name, as elsewhere).
    explicit SaveLock(const std::string &path,
                      std::chrono::milliseconds patience = kSaveLockPatience);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    bool held() const { return m_handle != kNoHandle; }

    /// Why the lock is not held, in words for the user; empty while it is.
    const std::string &failure() const { return m_failure; }

    /// For a save that goes ahead without the lock: says so on standard error, since another
    /// copy's save of the same file at the same moment may then be lost. Nothing while held.
    void tellWhenNotHeld(const std::string &path) const;

private:
    /// The failure of a wait that ran out of patience.
    static std::string heldTooLong(std::chrono::milliseconds patience);

    /// A descriptor on POSIX, a HANDLE on Windows; both have -1 for none.
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t m_handle = kNoHandle;
    std::string m_failure;
};

} // namespace tintwell::persist
