// A session manager of the X kind (XSMP), for the tests: it listens on a local ICE socket only,
// prints "ready " and the address for SESSION_MANAGER, registers the clients that connect, and
// takes orders one a line on descriptor 3:
//   checkpoint   save the session and go on (SaveYourself without shutdown, then SaveComplete)
//   shutdown     save for the end of the session (SaveYourself with shutdown)
//   die          end the clients (Die)
// and says what the clients answer: "registered", "save-done 1" (or 0), "closed".
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Serves everything from one poll loop in one thread: the orders, the listening sockets and the
// connected clients. An accepted connection enters clients with its ICE side only; NewClient adds
// the session side when the client opens the session protocol, and until then Order passes it
// over. What clients send reaches the callbacks from inside IceProcessMessages, and Say prints the
// outcome. Those callbacks can remove entries from clients, so the loop must not walk that list
// while it processes messages.
struct Client {
    SmsConn sms = nullptr;
    IceConn ice = nullptr;
    bool shuttingDown = false;
};

std::vector<Client> clients;

// Flushed at each line, because output to a file or pipe is otherwise held back while a test waits
// for it.
void Say(const std::string &line) {
    printf("%s\n", line.c_str());
    fflush(stdout);
}

Client *ClientOf(SmsConn sms) {
    for (Client &c : clients)
        if (c.sms == sms) return &c;
    return nullptr;
}

// The callback owns previousId, which is null for a client that had none; free accepts that. An
// earlier id is not taken up again: each registration gets a new one. Returning 0 reports the
// failure to the library.
Status RegisterClient(SmsConn sms, SmPointer, char *previousId) {
    free(previousId);
    char *id = SmsGenerateClientID(sms);
    if (!id) return 0;
    SmsRegisterClientReply(sms, id);
    free(id);
    Say("registered");
    return 1;
}

void InteractRequest(SmsConn sms, SmPointer, int) {
    SmsInteract(sms);
}

// These two do nothing but must exist, as the library calls through the pointers that NewClient
// fills in.
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

// Granted at once, without waiting for the other clients to finish their first phase.
void SaveYourselfPhase2Request(SmsConn sms, SmPointer) {
    SmsSaveYourselfPhase2(sms);
}

// SaveComplete lets the client go on working, so it is sent after a checkpoint only; after a
// shutdown save the client waits for Die.
void SaveYourselfDone(SmsConn sms, SmPointer, Bool success) {
    Say("save-done " + std::to_string(success ? 1 : 0));
    if (Client *c = ClientOf(sms); c && !c->shuttingDown) SmsSaveComplete(sms);
}

// Reached both when a client closes properly and when its connection breaks. The session side,
// null if it was never set up, is released before the ICE connection under it. With shutdown
// negotiation off, the close does not wait for the other end to agree.
void Forget(IceConn ice) {
    for (auto it = clients.begin(); it != clients.end(); ++it) {
        if (it->ice != ice) continue;
        if (it->sms) SmsCleanUp(it->sms);
        clients.erase(it);
        break;
    }
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    Say("closed");
}

void CloseConnection(SmsConn sms, SmPointer, int count, char **reasons) {
    SmFreeReasons(count, reasons);
    Forget(SmsGetIceConnection(sms));
}

// The properties are not kept, but each one and the array holding them are the callback's to free.
void SetProperties(SmsConn, SmPointer, int count, SmProp **properties) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char **names) {
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

// An empty answer is still an answer: the client is waiting for a reply.
void GetProperties(SmsConn sms, SmPointer) {
    SmsReturnProperties(sms, 0, nullptr);
}

// The main loop stored this connection when it accepted it, so the entry is found by its ICE side.
// The mask must name each callback set below.
Status NewClient(SmsConn sms, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **) {
    IceConn ice = SmsGetIceConnection(sms);
    for (Client &c : clients)
        if (c.ice == ice) c.sms = sms;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

// Only programs of this machine reach the local socket; the test's own is all there is.
Bool AnyLocalHost(char *) {
    return True;
}

void Order(const std::string &order) {
    for (Client &c : clients) {
        if (!c.sms) continue;
        if (order == "checkpoint" || order == "shutdown") {
            // Set before the message goes out, since SaveYourselfDone reads it when the answer
            // comes; a later checkpoint clears it again. A word that is no order does nothing.
            c.shuttingDown = order == "shutdown";
            SmsSaveYourself(c.sms, SmSaveBoth, c.shuttingDown, SmInteractStyleNone, False);
        } else if (order == "die") {
            SmsDie(c.sms);
        }
    }
}

// A client that goes away without a word is seen in IceProcessMessages; ICE would exit.
void IgnoreIoError(IceConn) {}

} // namespace

int main() {
    IceSetIOErrorHandler(IgnoreIoError);
    char error[256];
    if (!SmsInitialize("refrano-tests", "1", NewClient, nullptr, AnyLocalHost, sizeof error,
                       error)) {
        fprintf(stderr, "fake_session_manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *all = nullptr;
    if (!IceListenForConnections(&count, &all, sizeof error, error)) {
        fprintf(stderr, "fake_session_manager: %s\n", error);
        return 1;
    }
    std::vector<IceListenObj> listening;
    for (int i = 0; i < count; ++i) {
        char *address = IceGetListenConnectionString(all[i]);
        // ICE opens a socket for each transport it has. An address starting with "local/" is kept;
        // one starting with "tcp/" or "unix/" is never polled, so no client is accepted there.
        if (strncmp(address, "local/", 6) == 0) {
            // The connection and the session protocol are authenticated separately: this answers
            // the first, the argument to SmsInitialize the second.
            IceSetHostBasedAuthProc(all[i], AnyLocalHost);
            listening.push_back(all[i]);
        }
        free(address);
    }
    if (listening.empty()) {
        fprintf(stderr, "fake_session_manager: no local ICE socket\n");
        return 1;
    }
    char *address = IceComposeNetworkIdList(static_cast<int>(listening.size()), listening.data());
    Say(std::string("ready ") + address);
    free(address);

    std::string orders;
    for (;;) {
        // Built anew each round because clients changes. The order gives the index: the orders at
        // 0, then the listening sockets, then the clients, so with two sockets the first client is
        // at 3.
        std::vector<pollfd> fds{{3, POLLIN, 0}};
        for (IceListenObj l : listening)
            fds.push_back({IceGetListenConnectionNumber(l), POLLIN, 0});
        for (const Client &c : clients)
            fds.push_back({IceConnectionNumber(c.ice), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) return 1;
        // Any event counts, as the closing of the other end may come as a hang-up without POLLIN;
        // read then returns 0.
        if (fds[0].revents) {
            char buffer[256];
            ssize_t n = read(3, buffer, sizeof buffer);
            if (n <= 0) return 0; // the test has gone
            orders.append(buffer, static_cast<size_t>(n));
            // One read may bring several orders or part of one: "checkpoint\ndie\n" runs two,
            // while "shut" stays in orders until "down\n" arrives.
            for (size_t end; (end = orders.find('\n')) != std::string::npos;) {
                Order(orders.substr(0, end));
                orders.erase(0, end + 1);
            }
        }
        for (size_t i = 0; i < listening.size(); ++i) {
            if (!fds[1 + i].revents) continue;
            IceAcceptStatus status;
            if (IceConn ice = IceAcceptConnection(listening[i], &status))
                clients.push_back({nullptr, ice});
        }
        std::vector<IceConn> readable;
        // Bounded by fds, not clients: a connection accepted just above has no slot until the next
        // round.
        for (size_t i = 1 + listening.size(); i < fds.size(); ++i)
            if (fds[i].revents) readable.push_back(clients[i - 1 - listening.size()].ice);
        // The connections were copied out first because Forget erases from clients and shifts the
        // indexes. A client closed by CloseConnection during the call does not return IOError, so
        // it is not forgotten twice.
        for (IceConn ice : readable)
            if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) Forget(ice);
    }
}
