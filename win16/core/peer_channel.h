// Windows of the same class in other processes of the same user: FindWindow finds them and
// PostMessage reaches their queues. Each class a process has a window of (or looked for and
// found nowhere) is claimed by a listening Unix socket named after the class, in the user's
// runtime folder; the claim and the check for a live holder happen under a lock, so of two
// copies that start at the same moment exactly one holds the class. A socket left by a copy
// that was killed is found dead and taken over.
//
// The channel never blocks its holder: the sockets are served only when the host's wait finds
// them readable, a connection's record is gathered as it comes, and a holder keeps only so many
// connections waiting. A holder greets every connection it takes, so that a copy that is
// stopped or hung is told from a live one, and a start gives it up within a second.
#pragma once

#include "win16.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

struct PeerMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

enum class PeerClaim {
    Ours,
    Elsewhere,
    Unanswered,  // a copy holds it but does not answer (stopped, or hung)
    Unavailable, // no channel can be had here
};

// Holds the class for this process unless a copy elsewhere does; the connection that found
// such a copy is kept for the message sent to it next.
PeerClaim ClaimPeerClass(const std::string &className);
// Gives the class up (its last window is gone).
void ReleasePeerClass(const std::string &className);

// Sends one message to the copy that holds the class, on the connection that found it when
// there is one; false when none takes it.
bool SendPeerMessage(const std::string &className, const PeerMessage &message);

// What the wait watches for the listening sockets and their connections: one descriptor while
// a class is held, else none.
std::span<const int> PeerListeningSockets();
// The wait found that descriptor readable: takes the connections and the bytes that came,
// without waiting for any. It touches nothing but the channel, so a host may call it from a
// loop of its own (a native dialog's) too.
void ServePeerSockets();
// Takes the messages whose records are whole: each with the class it was sent to. Messages
// from another user, malformed ones and those outside the program's private range are dropped.
std::vector<std::pair<std::string, PeerMessage>> ReceivePeerMessages();
