#include "desktop/x11windowmanager.h"

#ifdef TINTWELL_HAVE_X11
#    include "desktop/x11connection.h"

#    include <X11/Xatom.h>
#    include <X11/Xlib.h>

#    include <memory>
#    include <optional>
#endif

namespace tintwell::desktop {

#ifdef TINTWELL_HAVE_X11
namespace {

struct XFreeDeleter
{
    void operator()(unsigned char *data) const { XFree(data); }
};

/// The window that `window`'s _NET_SUPPORTING_WM_CHECK names, if it names one.
std::optional<Window> checkWindowOf(Display *display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data)
        != Success)
        return std::nullopt;
    const std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    if (type != XA_WINDOW || format != 32 || count != 1 || !data)
        return std::nullopt;
    // Xlib hands 32-bit items out as longs.
    return static_cast<Window>(*reinterpret_cast<const unsigned long *>(data));
}

std::string nameOf(Display *display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // A name is a few words; a longer one is cut, which no comparison of it minds.
    if (XGetWindowProperty(display, window, name, 0, 64, False, utf8, &type, &format, &count,
                           &after, &data)
        != Success)
        return {};
    const std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    if (type != utf8 || format != 8 || !data)
        return {};
    return { reinterpret_cast<const char *>(data), count };
}

} // namespace
#endif

std::string x11WindowManagerName()
{
#ifdef TINTWELL_HAVE_X11
    Display *display = x11Connection();
    if (!display)
        return {};
    // The check window may be destroyed between the two reads.
    const X11ErrorTrap trap(display);
    const std::optional<Window> check = checkWindowOf(display, DefaultRootWindow(display));
    if (!check || checkWindowOf(display, *check) != check)
        return {};
    return nameOf(display, *check);
#else
    return {};
#endif
}

} // namespace tintwell::desktop
