// TCP sockets for the co-op link: a listening socket, an outgoing connection
// that completes in the background, and non-blocking send and receive. Plain
// POSIX sockets; every call reports would-block apart from real failures.
// Entry points: net_listen, net_accept, net_connect_start, net_connect_poll,
// net_send, net_recv, net_close, net_close_with, net_resolve.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

enum class Net_Result : u8 {
    Ok,          // done (or bytes moved)
    Would_Block, // nothing to do now; try again next frame
    Closed,      // the other end closed the connection
    Failed,      // any other failure
};

struct Net_Address {
    int family = 0;          // AF_INET or AF_INET6; 0 = none
    u8 bytes[28] = {};       // the sockaddr itself
    u32 len = 0;             // its length
};

// Parses "a.b.c.d:port", "[v6]:port" or "name:port" and resolves a name
// (IPv4 preferred, then IPv6). False when the text has no port, the port is out
// of range, or nothing resolves.
bool net_resolve(std::string_view address, Net_Address* out);
// A numeric IPv4 or IPv6 address (no port) with a port.
bool net_address_numeric(std::string_view host, u16 port, Net_Address* out);

// Connections the system queues before the host accepts them: a few, so that
// strangers connecting at once do not turn the real guest's connect away.
constexpr int NET_LISTEN_BACKLOG = 16;
// A non-blocking listening socket on bind_host:port; -1 on failure.
int net_listen(std::string_view bind_host, u16 port);
// Accepts one connection: the new socket (non-blocking, no Nagle delay), or -1
// with *why Would_Block (nobody yet) or Failed. *from, when given, receives
// the peer's numeric address without the port ("" when unknown).
int net_accept(int listen_socket, Net_Result* why, std::string* from = nullptr);
// Starts a non-blocking connect; -1 when it failed at once.
int net_connect_start(const Net_Address& to);
// Would_Block while the connect is under way, Ok once connected (Nagle delay
// switched off), Failed when it was refused or failed.
Net_Result net_connect_poll(int socket);
// Sends from bytes; *sent receives the count (0 on would-block).
Net_Result net_send(int socket, const void* bytes, size_t len, size_t* sent);
// Receives into buf; *got receives the count.
Net_Result net_recv(int socket, void* buf, size_t cap, size_t* got);
void net_close(int socket);
// Closes a connection with a last word: writes what the socket takes of bytes
// now, reads away what the peer had sent (a close with unread input resets
// the connection, and the peer may never see the last word), then closes.
void net_close_with(int socket, const void* bytes, size_t len);
// The port a listening socket is bound to (0 when unknown); tests bind port 0.
u16 net_local_port(int socket);
// Fills buf with cryptographically random bytes; false when the system cannot.
bool net_random_bytes(void* buf, size_t len);
