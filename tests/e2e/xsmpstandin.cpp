// A session manager for the desktop tests: the smallest XSMP server that a Qt program registers
// with, driven one command a line on standard input and telling on standard output what its
// client did, one event a line.
//
//   commands:  checkpoint   save yourself, the session goes on
//              logout       save yourself before the session ends (the user may still cancel)
//              cancel       the logout was cancelled
//              die          the session ends
//   events:    listening <SESSION_MANAGER value>, registered, interact-request,
//              save-yourself-done <0|1>, closed
//
// It serves one client, accepts it without authentication (the display is private to the
// test) and ends when its standard input closes.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Null until newClient() runs and again after closeConnection(). While it is null, command()
// answers "no-client" and sends nothing.
SmsConn client = nullptr;
std::vector<IceConn> connections;

// Flushes after each line because standard output to a pipe is buffered in blocks, and a test
// waiting for the event would otherwise not see it. Without a detail the shorter format is used
// and printf ignores the spare null argument.
void tell(const char *event, const char *detail = nullptr)
{
    std::printf(detail ? "%s %s\n" : "%s\n", event, detail);
    std::fflush(stdout);
}

Bool acceptAnyHost(char *)
{
    return True;
}

// A client that names an earlier id gets a new one all the same, and returning 1 tells SMlib that
// the registration was accepted. Both strings belong to this callback, so both are freed here;
// previousId may be null, which free() accepts.
Status registerClient(SmsConn conn, SmPointer, char *previousId)
{
    std::free(previousId);
    char *id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    std::free(id);
    tell("registered");
    return 1;
}

// Permission is granted at once: with one client there is nobody else whose dialog has to finish
// first.
void interactRequest(SmsConn conn, SmPointer, int)
{
    tell("interact-request");
    SmsInteract(conn);
}

// The client's wish to cancel the shutdown is dropped here; a logout is called off only by the
// "cancel" command.
void interactDone(SmsConn, SmPointer, Bool) { }

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { }

// Phase 2 is meant to wait until the other clients have saved. Here there are none, so it starts
// immediately.
void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success)
{
    tell("save-yourself-done", success ? "1" : "0");
}

// SmsCleanUp() frees the connection object, so the global must be cleared with it, or the next
// command would use freed memory. The ICE connection underneath is left to the loop in main().
void closeConnection(SmsConn conn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    client = nullptr;
    tell("closed");
}

// SMlib hands over ownership of the properties and of the array that holds them. Nothing is kept,
// which is why getProperties() has none to return.
void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

// SMlib calls this while a client sets up the session protocol, before it registers. The mask has
// to name each callback filled in below, so a new handler needs a change in both places. The
// handlers take no client data, and so none is set.
Status newClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
            | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
            | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// The default ICE handler ends the process on a lost connection. With this one,
// IceProcessMessages() returns an I/O error instead and main() goes on serving.
void ignoreIoError(IceConn) { }

// Takes one line without its newline and compares it whole, so "logout " with a trailing space is
// an unknown command. "checkpoint" and "logout" differ only in the shutdown flag; both let the
// client ask for interaction.
void command(const std::string &line)
{
    if (!client) {
        tell("no-client", line.c_str());
        return;
    }
    if (line == "checkpoint")
        SmsSaveYourself(client, SmSaveBoth, False, SmInteractStyleAny, False);
    else if (line == "logout")
        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
    else if (line == "cancel")
        SmsShutdownCancelled(client);
    else if (line == "die")
        SmsDie(client);
    else
        tell("unknown-command", line.c_str());
}

} // namespace

int main()
{
    char error[256] = "";
    // Installed before there are connections, so that none can fail under the default handler.
    IceSetIOErrorHandler(ignoreIoError);
    if (!SmsInitialize("tintwell-tests", "1", newClient, nullptr, acceptAnyHost, sizeof error,
                       error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenerCount = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // The procedure given to SmsInitialize() covers the session protocol only. The ICE connection
    // below it is authenticated separately, and this lets a client in without a cookie.
    for (int i = 0; i < listenerCount; ++i)
        IceSetHostBasedAuthProc(listeners[i], acceptAnyHost);
    char *ids = IceComposeNetworkIdList(listenerCount, listeners);
    tell("listening", ids);
    std::free(ids);

    std::string pending;
    for (;;) {
        // Built anew on each turn because connections come and go. Slot 0 is standard input, the
        // listeners start at slot 1, and the connections follow them.
        std::vector<pollfd> watched { { STDIN_FILENO, POLLIN, 0 } };
        for (int i = 0; i < listenerCount; ++i)
            watched.push_back({ IceGetListenConnectionNumber(listeners[i]), POLLIN, 0 });
        for (IceConn conn : connections)
            watched.push_back({ IceConnectionNumber(conn), POLLIN, 0 });
        if (poll(watched.data(), watched.size(), -1) < 0)
            continue;

        // Tests for any event, not just POLLIN: when the writer closes the pipe, poll may report
        // only a hang-up, and read() must then return 0 to end the loop.
        if (watched[0].revents) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0)
                break;
            // A read may end in the middle of a line. After "logout\ncan" the logout runs and
            // "can" waits here for the rest.
            pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                command(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        for (int i = 0; i < listenerCount; ++i) {
            if (!watched[1 + i].revents)
                continue;
            IceAcceptStatus status;
            IceConn conn = IceAcceptConnection(listeners[i], &status);
            if (!conn)
                continue;
            IceConnectStatus state;
            // An accepted connection is still pending until the ICE handshake is done, so its
            // messages are processed here until it is decided. After an I/O error the state stays
            // pending, and the connection is closed below like a rejected one.
            while ((state = IceConnectionStatus(conn)) == IceConnectPending)
                if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            if (state == IceConnectAccepted)
                connections.push_back(conn);
            else
                IceCloseConnection(conn);
        }
        const std::size_t first = 1 + static_cast<std::size_t>(listenerCount);
        std::vector<IceConn> open;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            IceConn conn = connections[i];
            const IceProcessMessagesStatus result = watched[first + i].revents
                    ? IceProcessMessages(conn, nullptr, nullptr)
                    : IceProcessMessagesSuccess;
            if (result == IceProcessMessagesIOError) {
                // The peer is gone, so closing must not wait to negotiate the shutdown with it.
                IceSetShutdownNegotiation(conn, False);
                IceCloseConnection(conn);
            } else if (result == IceProcessMessagesSuccess) {
                open.push_back(conn);
            } // else ICE closed it already
        }
        connections = open;
    }
    IceFreeListenObjs(listenerCount, listeners);
    return 0;
}
