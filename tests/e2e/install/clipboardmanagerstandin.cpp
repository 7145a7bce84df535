// A clipboard manager as small as the clipboard manager protocol allows, for the desktop tests:
// it owns CLIPBOARD_MANAGER; when a program that is exiting asks it to SAVE_TARGETS, it fetches
// the clipboard's UTF8_STRING from that program, confirms the save, and then serves the saved
// text itself until another program takes the clipboard. It prints "ready" once it manages the
// clipboard and "saved <bytes>" after a save, so a test can follow it.

#include "keeper/clipboardkeeperserver.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace {

struct Atoms
{
    Atom manager, clipboard, saveTargets, targets, utf8, data, atom;
};

Time serverTime(Display *display, Window window, Atom property)
{
    XChangeProperty(display, window, property, property, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

void notify(Display *display, const XSelectionRequestEvent &request, Atom property)
{
    XEvent event {};
    event.xselection.type = SelectionNotify;
    event.xselection.requestor = request.requestor;
    event.xselection.selection = request.selection;
    event.xselection.target = request.target;
    event.xselection.property = property;
    event.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &event);
    XFlush(display);
}

/// Fetches the clipboard's text from its owner; false when the owner gives none.
bool fetchText(Display *display, Window window, const Atoms &atoms, Time time, std::string &text)
{
    XConvertSelection(display, atoms.clipboard, atoms.utf8, atoms.data, window, time);
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != SelectionNotify);
    if (event.xselection.property == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, window, atoms.data, 0, 0x1000000, True, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    if (data == nullptr)
        return false;
    text.assign(reinterpret_cast<const char *>(data), count);
    XFree(data);
    return type == atoms.utf8;
}

} // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 2;
    const Atoms atoms { XInternAtom(display, "CLIPBOARD_MANAGER", False),
                        XInternAtom(display, "CLIPBOARD", False),
                        XInternAtom(display, "SAVE_TARGETS", False),
                        XInternAtom(display, "TARGETS", False),
                        XInternAtom(display, "UTF8_STRING", False),
                        XInternAtom(display, "_STANDIN_DATA", False),
                        XInternAtom(display, "ATOM", False) };
    const Window window =
            XCreateSimpleWindow(display, XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    XSetSelectionOwner(display, atoms.manager, window, serverTime(display, window, atoms.data));
    if (XGetSelectionOwner(display, atoms.manager) != window)
        return 3;
    std::puts("ready");
    std::fflush(stdout);

    std::string text;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent &request = event.xselectionrequest;
        if (request.selection != atoms.manager || request.target != atoms.saveTargets) {
            notify(display, request, None);
            continue;
        }
        const bool saved = fetchText(display, window, atoms, request.time, text);
        notify(display, request, saved ? request.property : None);
        if (saved)
            break;
    }
    std::printf("saved %zu\n", text.size());
    std::fflush(stdout);

    tintwell::keeper::ClipboardKeeperServer server(std::move(text));
    if (!server.acquire())
        return 4;
    server.serve();
    XCloseDisplay(display);
    return 0;
}
