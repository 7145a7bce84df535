#include "keeper/clipboardkeeperserver.h"

#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace tintwell::keeper {

namespace {

using Clock = std::chrono::steady_clock;

/// A requester that stops fetching the parts of a large text (it crashed, or hangs) is given up
/// after this long, so a keeper that has lost the selection does not wait for it forever.
constexpr auto kStalledTransfer = std::chrono::seconds(15);

/// The largest piece sent in one property. Well below the server's request limit, so that the
/// property change and its header always fit in one request.
constexpr std::size_t kMaxPiece = std::size_t { 256 } * 1024;

int ignoreXError(Display *, XErrorEvent *)
{
    // Requesters may vanish between their request and our answer; a BadWindow then is normal.
    return 0;
}

int leaveOnLostDisplay(Display *)
{
    // The X server went away (the session ended): there is no clipboard left to keep.
    std::_Exit(0);
}

} // namespace

std::string latin1FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        }
        bool wellFormed = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms are malformed too: "\xC1\x81" is not an 'A'.
        static constexpr std::array<char32_t, 5> kSmallest = { 0, 0, 0x80, 0x800, 0x10000 };
        if (wellFormed && code < kSmallest[length])
            wellFormed = false;
        out.push_back(wellFormed && code <= 0xFF ? static_cast<char>(code) : '?');
        i += wellFormed ? length : 1;
    }
    return out;
}

struct ClipboardKeeperServer::X11
{
    struct Atoms
    {
        Atom clipboard, targets, multiple, timestamp, incr, atom, atomPair, integer;
        Atom utf8String, string, text, textPlainUtf8, textPlain, keeperTime;
    };

    /// One large answer sent in INCR pieces: the requester deletes the property to ask for
    /// the next piece, and an empty piece ends the transfer.
    struct Transfer
    {
        Atom type = None;
        std::shared_ptr<const std::string> data;
        std::size_t offset = 0;
        Clock::time_point lastActivity;
    };
    using TransferKey = std::pair<Window, Atom>; // requester window, property

    Display *display = nullptr;
    Window window = None;
    Atoms atoms {};
    Time ownedSince = CurrentTime;
    bool owner = false;
    std::size_t piece = kMaxPiece;
    std::shared_ptr<const std::string> utf8;
    std::shared_ptr<const std::string> latin1;
    bool ascii = true; // then STRING and UTF8_STRING are the same bytes
    std::map<TransferKey, Transfer> transfers;

    ~X11()
    {
        if (display == nullptr)
            return;
        if (window != None)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    Atom intern(const char *name) const { return XInternAtom(display, name, False); }

    void internAtoms()
    {
        atoms = { intern("CLIPBOARD"),   intern("TARGETS"),
                  intern("MULTIPLE"),    intern("TIMESTAMP"),
                  intern("INCR"),        intern("ATOM"),
                  intern("ATOM_PAIR"),   intern("INTEGER"),
                  intern("UTF8_STRING"), intern("STRING"),
                  intern("TEXT"),        intern("text/plain;charset=utf-8"),
                  intern("text/plain"),  intern("_TINTWELL_KEEPER_TIME") };
    }

    /// The server's current time, read from the PropertyNotify that a zero-length append
    /// causes: the selection must be taken with a real timestamp, not CurrentTime.
    Time serverTime()
    {
        XChangeProperty(display, window, atoms.keeperTime, atoms.string, 8, PropModeAppend, nullptr,
                        0);
        XEvent event;
        XWindowEvent(display, window, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    void sendNotify(const XSelectionRequestEvent &request, Atom property)
    {
        XEvent event {};
        event.xselection.type = SelectionNotify;
        event.xselection.display = display;
        event.xselection.requestor = request.requestor;
        event.xselection.selection = request.selection;
        event.xselection.target = request.target;
        event.xselection.property = property;
        event.xselection.time = request.time;
        XSendEvent(display, request.requestor, False, NoEventMask, &event);
    }

    void putLongs(Window requestor, Atom property, Atom type, const std::vector<long> &values)
    {
        // Format 32 data travels as an array of long in Xlib, whatever the size of long.
        XChangeProperty(display, requestor, property, type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(values.data()),
                        static_cast<int>(values.size()));
    }

    void putBytes(Window requestor, Atom property, Atom type, std::string_view bytes)
    {
        XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(bytes.data()),
                        static_cast<int>(bytes.size()));
    }

    void putText(Window requestor, Atom property, Atom type,
                 const std::shared_ptr<const std::string> &data)
    {
        if (data->size() <= piece) {
            putBytes(requestor, property, type, *data);
            return;
        }
        // Watch the requester's property before it can learn of the transfer, so that no
        // deletion is missed.
        if (std::none_of(transfers.begin(), transfers.end(),
                         [&](const auto &entry) { return entry.first.first == requestor; }))
            XSelectInput(display, requestor, PropertyChangeMask | StructureNotifyMask);
        transfers[{ requestor, property }] = { type, data, 0, Clock::now() };
        // The INCR value is a lower bound of the size in 32 bits; a larger text still arrives
        // whole, in pieces up to the empty one.
        const std::size_t atLeast = std::min<std::size_t>(data->size(), 0xFFFFFFFFU);
        putLongs(requestor, property, atoms.incr, { static_cast<long>(atLeast) });
    }

    /// Writes the answer for one target; false for a target we do not offer.
    bool convert(Window requestor, Atom target, Atom property)
    {
        if (target == atoms.targets) {
            putLongs(requestor, property, atoms.atom,
                     { static_cast<long>(atoms.targets), static_cast<long>(atoms.multiple),
                       static_cast<long>(atoms.timestamp), static_cast<long>(atoms.utf8String),
                       static_cast<long>(atoms.textPlainUtf8), static_cast<long>(atoms.textPlain),
                       static_cast<long>(atoms.string), static_cast<long>(atoms.text) });
        } else if (target == atoms.timestamp) {
            putLongs(requestor, property, atoms.integer, { static_cast<long>(ownedSince) });
        } else if (target == atoms.utf8String || target == atoms.textPlainUtf8
                   || target == atoms.textPlain) {
            putText(requestor, property, target, utf8);
        } else if (target == atoms.string) {
            putText(requestor, property, atoms.string, latin1);
        } else if (target == atoms.text) {
            // TEXT lets the owner choose the encoding: STRING where that loses nothing.
            putText(requestor, property, ascii ? atoms.string : atoms.utf8String, utf8);
        } else {
            return false;
        }
        return true;
    }

    /// MULTIPLE: the requester's property lists (target, property) pairs; each failed
    /// conversion is answered by replacing its property with None in the list.
    bool convertMultiple(Window requestor, Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, requestor, property, 0, 0x10000, False, AnyPropertyType,
                               &type, &format, &count, &after, &data)
                    != Success
            || data == nullptr) {
            return false;
        }
        std::vector<long> pairs;
        if (format == 32) {
            const auto *values = reinterpret_cast<const unsigned long *>(data);
            pairs.assign(values, values + count - count % 2);
        }
        XFree(data);
        if (pairs.empty())
            return false;
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            const auto target = static_cast<Atom>(pairs[i]);
            const auto into = static_cast<Atom>(pairs[i + 1]);
            if (target == atoms.multiple || into == None || !convert(requestor, target, into))
                pairs[i + 1] = static_cast<long>(None);
        }
        putLongs(requestor, property, atoms.atomPair, pairs);
        return true;
    }

    void answer(const XSelectionRequestEvent &request)
    {
        const bool fromBeforeUs = request.time != CurrentTime && request.time < ownedSince;
        if (!owner || request.selection != atoms.clipboard || fromBeforeUs) {
            sendNotify(request, None);
            return;
        }
        // Requesters older than ICCCM 2 name no property: the target itself is used.
        const Atom property = request.property != None ? request.property : request.target;
        const bool done = request.target == atoms.multiple
                ? request.property != None && convertMultiple(request.requestor, property)
                : convert(request.requestor, request.target, property);
        sendNotify(request, done ? property : None);
    }

    void continueTransfer(const XPropertyEvent &event)
    {
        if (event.state != PropertyDelete)
            return;
        const auto found = transfers.find({ event.window, event.atom });
        if (found == transfers.end())
            return;
        Transfer &transfer = found->second;
        const std::size_t length = std::min(piece, transfer.data->size() - transfer.offset);
        putBytes(event.window, event.atom, transfer.type,
                 std::string_view(*transfer.data).substr(transfer.offset, length));
        transfer.offset += length;
        transfer.lastActivity = Clock::now();
        if (length == 0)
            finish(found); // the empty piece just written tells the requester it has it all
    }

    void finish(std::map<TransferKey, Transfer>::iterator which)
    {
        const Window requestor = which->first.first;
        transfers.erase(which);
        if (std::none_of(transfers.begin(), transfers.end(),
                         [&](const auto &entry) { return entry.first.first == requestor; }))
            XSelectInput(display, requestor, NoEventMask);
    }

    void dropTransfersOf(Window requestor)
    {
        std::erase_if(transfers, [&](const auto &entry) { return entry.first.first == requestor; });
    }

    void dropStalledTransfers()
    {
        const auto now = Clock::now();
        for (auto it = transfers.begin(); it != transfers.end();) {
            const auto next = std::next(it);
            if (now - it->second.lastActivity > kStalledTransfer)
                finish(it);
            it = next;
        }
    }

    void handle(const XEvent &event)
    {
        switch (event.type) {
        case SelectionRequest:
            answer(event.xselectionrequest);
            break;
        case SelectionClear:
            if (event.xselectionclear.selection == atoms.clipboard
                && event.xselectionclear.window == window)
                owner = false;
            break;
        case PropertyNotify:
            continueTransfer(event.xproperty);
            break;
        case DestroyNotify:
            dropTransfersOf(event.xdestroywindow.window);
            break;
        default:
            break;
        }
    }
};

ClipboardKeeperServer::ClipboardKeeperServer(std::string text) : m_x(std::make_unique<X11>())
{
    std::string latin1 = latin1FromUtf8(text);
    m_x->ascii = latin1 == text;
    m_x->utf8 = std::make_shared<const std::string>(std::move(text));
    // A text in ASCII is held once: a large one must not take twice its size in the keeper.
    m_x->latin1 = m_x->ascii ? m_x->utf8 : std::make_shared<const std::string>(std::move(latin1));
}

ClipboardKeeperServer::~ClipboardKeeperServer() = default;

bool ClipboardKeeperServer::acquire(const char *displayName)
{
    X11 &x = *m_x;
    if (x.display == nullptr) {
        x.display = XOpenDisplay(displayName);
        if (x.display == nullptr)
            return false;
        XSetErrorHandler(ignoreXError);
        XSetIOErrorHandler(leaveOnLostDisplay);
        x.internAtoms();
        long requestUnits = XExtendedMaxRequestSize(x.display);
        if (requestUnits == 0)
            requestUnits = XMaxRequestSize(x.display);
        x.piece = std::min(kMaxPiece, static_cast<std::size_t>(requestUnits) * 4 / 2);
        // Never mapped: it only carries the selection and receives the requests.
        x.window =
                XCreateSimpleWindow(x.display, XDefaultRootWindow(x.display), 0, 0, 1, 1, 0, 0, 0);
        XStoreName(x.display, x.window, "Tintwell clipboard keeper");
        XSelectInput(x.display, x.window, PropertyChangeMask);
    }
    x.ownedSince = x.serverTime();
    XSetSelectionOwner(x.display, x.atoms.clipboard, x.window, x.ownedSince);
    x.owner = XGetSelectionOwner(x.display, x.atoms.clipboard) == x.window;
    return x.owner;
}

void ClipboardKeeperServer::serve()
{
    X11 &x = *m_x;
    if (x.display == nullptr)
        return;
    pollfd connection { XConnectionNumber(x.display), POLLIN, 0 };
    while (x.owner || !x.transfers.empty()) {
        while (XPending(x.display) > 0) {
            XEvent event;
            XNextEvent(x.display, &event);
            x.handle(event);
        }
        x.dropStalledTransfers();
        if (!x.owner && x.transfers.empty())
            break;
        XFlush(x.display);
        // Wake up now and then while pieces are owed, to notice a requester that stalled.
        poll(&connection, 1, x.transfers.empty() ? -1 : 1000);
    }
    XFlush(x.display);
}

} // namespace tintwell::keeper
