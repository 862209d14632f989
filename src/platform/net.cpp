/*
 * Wraps Linux TCP sockets so that a caller polling once a frame is not held up: accept, connect,
 * send and receive return at once and turn errno into a Net_Result. net_resolve and
 * net_address_numeric turn text into a Net_Address, which net_connect_start takes; net_listen does
 * its own numeric parse. An outgoing socket is polled with net_connect_poll until Ok before bytes
 * are moved. Looking up a name is the exception and can block. Sockets are plain descriptors that
 * the caller owns until net_close or net_close_with.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

static bool set_nonblocking(int s) {
    int flags = fcntl(s, F_GETFL, 0);
    return flags >= 0 && fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}

static void set_nodelay(int s) {
    int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// EINTR counts as would-block, so a call broken by a signal is tried again later by the caller
// instead of ending the connection.
static bool would_block(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

static bool parse_port(std::string_view text, u16* out) {
    // Five characters at most keep v at 99999 or below, so it cannot overflow before the range
    // check. "65536" passes the digit loop and fails at the end; "0080" gives 80.
    if (text.empty() || text.size() > 5) return false;
    u32 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (u32)(c - '0');
    }
    if (v == 0 || v > 65535) return false;
    *out = (u16)v;
    return true;
}

// The two socket address forms: their length and where the address and the
// port stand in each.
struct Address_Form {
    int family;
    u32 len;
    size_t addr_at;
    size_t port_at;
};
static const Address_Form address_forms[] = {
    {AF_INET, sizeof(sockaddr_in), offsetof(sockaddr_in, sin_addr), offsetof(sockaddr_in, sin_port)},
    {AF_INET6, sizeof(sockaddr_in6), offsetof(sockaddr_in6, sin6_addr), offsetof(sockaddr_in6, sin6_port)},
};

static void address_port_set(Net_Address* a, u16 port) {
    const Address_Form& f = a->family == AF_INET ? address_forms[0] : address_forms[1];
    // The port is stored high byte first: 8080 (0x1F90) becomes the bytes 1F 90. memcpy is used
    // because bytes has no alignment promise for a u16.
    u16 net_port = htons(port);
    memcpy(a->bytes + f.port_at, &net_port, sizeof net_port);
}

bool net_address_numeric(std::string_view host, u16 port, Net_Address* out) {
    std::string h(host);
    *out = Net_Address{};
    // inet_pton decides the family: the first form that parses the text wins. A failure leaves
    // *out cleared with family 0, which net_connect_start refuses. Port 0 is accepted here, so
    // net_listen can ask the system for a free port.
    for (const Address_Form& f : address_forms) {
        Net_Address a;
        if (inet_pton(f.family, h.c_str(), a.bytes + f.addr_at) != 1) continue;
        sa_family_t family = (sa_family_t)f.family;
        memcpy(a.bytes + offsetof(sockaddr, sa_family), &family, sizeof family);
        a.family = f.family;
        a.len = f.len;
        address_port_set(&a, port);
        *out = a;
        return true;
    }
    return false;
}

bool net_resolve(std::string_view address, Net_Address* out) {
    *out = Net_Address{};
    std::string_view host, port_text;
    if (!address.empty() && address[0] == '[') {
        size_t close = address.find(']');
        if (close == std::string_view::npos || close + 1 >= address.size() || address[close + 1] != ':') return false;
        host = address.substr(1, close - 1);
        port_text = address.substr(close + 2);
        u16 port;
        return parse_port(port_text, &port) && net_address_numeric(host, port, out) && out->family == AF_INET6;
    }
    size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    host = address.substr(0, colon);
    port_text = address.substr(colon + 1);
    u16 port;
    if (!parse_port(port_text, &port)) return false;
    if (host.find(':') != std::string_view::npos) return false;  // a bare IPv6 address needs brackets
    if (net_address_numeric(host, port, out)) return out->family == AF_INET;
    // A host name: IPv4 first, then IPv6. The name never reaches a shell.
    std::string name(host);
    // One lookup per family keeps the order fixed here rather than left to the resolver. Just the
    // first result of a lookup is used, and no service is passed, so the port is written in
    // afterwards.
    for (int family : {AF_INET, AF_INET6}) {
        addrinfo hints{};
        hints.ai_family = family;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        if (getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res) continue;
        bool ok = false;
        if (res->ai_addrlen <= sizeof out->bytes) {
            memcpy(out->bytes, res->ai_addr, res->ai_addrlen);
            out->len = (u32)res->ai_addrlen;
            out->family = family;
            address_port_set(out, port);
            ok = true;
        }
        freeaddrinfo(res);
        if (ok) return true;
    }
    *out = Net_Address{};
    return false;
}

int net_listen(std::string_view bind_host, u16 port) {
    Net_Address a;
    if (!net_address_numeric(bind_host.empty() ? "0.0.0.0" : bind_host, port, &a)) return -1;
    int s = socket(a.family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    // Reuse lets a host listen again at once after a connection on the port
    // closed; a second game listening on the port is still refused.
    int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(s, (const sockaddr*)a.bytes, a.len) != 0 || listen(s, NET_LISTEN_BACKLOG) != 0 || !set_nonblocking(s)) {
        close(s);
        return -1;
    }
    return s;
}

// The numeric host of a socket address, without the port.
static std::string address_host(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* at = nullptr;
    if (a.ss_family == AF_INET) at = &((const sockaddr_in*)&a)->sin_addr;
    if (a.ss_family == AF_INET6) at = &((const sockaddr_in6*)&a)->sin6_addr;
    if (!at || !inet_ntop(a.ss_family, at, text, sizeof text)) return "";
    return text;
}

int net_accept(int listen_socket, Net_Result* why, std::string* from) {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t peer_len = sizeof peer;
        int s = accept4(listen_socket, (sockaddr*)&peer, &peer_len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (s >= 0) {
            set_nodelay(s);
            if (from) *from = address_host(peer);
            *why = Net_Result::Ok;
            return s;
        }
        // Checked before would_block, which would otherwise report EINTR as nobody waiting.
        if (errno == ECONNABORTED || errno == EINTR) continue;  // a connection reset before we took it
        *why = would_block(errno) ? Net_Result::Would_Block : Net_Result::Failed;
        return -1;
    }
}

int net_connect_start(const Net_Address& to) {
    if (to.family == 0) return -1;
    int s = socket(to.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return -1;
    // EINPROGRESS is the usual result of a non-blocking connect; net_connect_poll later finds out
    // how it ended.
    if (connect(s, (const sockaddr*)to.bytes, to.len) == 0 || errno == EINPROGRESS) return s;
    close(s);
    return -1;
}

Net_Result net_connect_poll(int s) {
    pollfd p{s, POLLOUT, 0};
    int r = poll(&p, 1, 0);
    if (r == 0) return Net_Result::Would_Block;
    if (r < 0) return errno == EINTR ? Net_Result::Would_Block : Net_Result::Failed;
    // Writable means only that the attempt is over, whether it succeeded or not; SO_ERROR holds
    // the outcome.
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return Net_Result::Failed;
    set_nodelay(s);
    return Net_Result::Ok;
}

Net_Result net_send(int s, const void* bytes, size_t len, size_t* sent) {
    *sent = 0;
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the process. A partial send is still Ok: if 600 of 1000 bytes are taken, the
    // caller has to send the other 400.
    ssize_t n = send(s, bytes, len, MSG_NOSIGNAL);
    if (n >= 0) {
        *sent = (size_t)n;
        return Net_Result::Ok;
    }
    return would_block(errno) ? Net_Result::Would_Block : Net_Result::Failed;
}

Net_Result net_recv(int s, void* buf, size_t cap, size_t* got) {
    *got = 0;
    ssize_t n = recv(s, buf, cap, 0);
    if (n > 0) {
        *got = (size_t)n;
        return Net_Result::Ok;
    }
    // recv also returns 0 for a zero cap, so cap must be above 0 or an open connection reads as
    // Closed.
    if (n == 0) return Net_Result::Closed;
    return would_block(errno) ? Net_Result::Would_Block : Net_Result::Failed;
}

void net_close(int s) {
    if (s >= 0) close(s);
}

void net_close_with(int s, const void* bytes, size_t len) {
    if (s < 0) return;
    size_t sent = 0;
    if (len > 0) net_send(s, bytes, len, &sent);
    // At most a few reads: what a stranger sent before its close is small,
    // and one that keeps sending is not waited for.
    u8 scratch[4096];
    // The socket has to be non-blocking, or an idle peer would hold this loop. It reads at most 16
    // * 4096 = 65536 bytes.
    for (int i = 0; i < 16; i++) {
        size_t got = 0;
        if (net_recv(s, scratch, sizeof scratch, &got) != Net_Result::Ok) break;
    }
    shutdown(s, SHUT_WR);
    close(s);
}

u16 net_local_port(int s) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getsockname(s, (sockaddr*)&a, &len) != 0) return 0;
    if (a.ss_family == AF_INET) return ntohs(((sockaddr_in*)&a)->sin_port);
    if (a.ss_family == AF_INET6) return ntohs(((sockaddr_in6*)&a)->sin6_port);
    return 0;
}

bool net_random_bytes(void* buf, size_t len) {
    u8* p = (u8*)buf;
    // getrandom may return fewer bytes than asked, so p and len move on until the buffer is full.
    while (len > 0) {
        ssize_t n = getrandom(p, len, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        len -= (size_t)n;
    }
    return true;
}
