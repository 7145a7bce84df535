// Saves twl.ini and twl.dat in a folder as a close does, with state A or B of twostates.h, and
// prints each file that was not saved with the reason ("twl.ini: Input/output error"); exits 0
// when both were saved, 1 otherwise. The program that the tests run under strace, which makes
// its system calls fail or kills it at one of them. With --unprivileged, root first becomes
// nobody, so that the permission bits of the folder bind it.
//
//     persist_save_probe FOLDER a|b [--unprivileged]

#include "persist/clipformatfile.h"
#include "persist/settingssession.h"
#include "tests/persist/twostates.h"
#include "testsupport/unprivileged.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <grp.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    using namespace tintwell::persist;
    const bool unprivileged = argc == 4 && std::string_view(argv[3]) == "--unprivileged";
    if ((argc != 3 && !unprivileged)
        || (std::string_view(argv[2]) != "a" && std::string_view(argv[2]) != "b")) {
        std::fputs("usage: persist_save_probe FOLDER a|b [--unprivileged]\n", stderr);
        return 2;
    }
    if (unprivileged && ::geteuid() == 0) {
        using tintwell::test::kNobody;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 2;
    }
    const std::string folder = argv[1];
    const bool a = std::string_view(argv[2]) == "a";
    const tintwell::clip::ClipSettings &clip = a ? kClipA : kClipB;
    const std::optional<SaveError> errors[] = {
        saveSettings(folder + "/twl.ini", a ? stateA() : stateB(), clip),
        saveClipFormat(folder + "/twl.dat", clip),
    };
    int status = 0;
    for (const std::optional<SaveError> &error : errors) {
        if (!error)
            continue;
        const std::string name = error->path.substr(error->path.find_last_of('/') + 1);
        std::printf("%s: %s\n", name.c_str(), error->reason.c_str());
        status = 1;
    }
    return status;
}
