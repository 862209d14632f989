#include "coop/coop_session.h"
#include "state/coop_state.h"
#include "coop/link.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "config/config.h"
#include "coop/coop_log.h"
#include "coop/hello_folds.h"
#include "coop/wire.h"
#include "lang/lang.h"
#include "platform/net.h"

namespace {

// The code a guest was given for the next direct join; kept apart from the
// session record, which every leave clears.
std::string join_code;

constexpr size_t RECV_SCRATCH = 16384;
// A peer may queue at most this much unread input per pump, and we keep at most
// this much unsent output for a peer that stopped reading.
constexpr size_t RECV_HELD_MAX = 2 * ((size_t)COOP_MAX_MESSAGE + 4);
constexpr size_t SEND_HELD_MAX = 64u << 20;

f64 now_seconds() {
    return std::chrono::duration<f64>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void put_frame_length(std::vector<u8>* out, u32 n) {
    for (int i = 0; i < 4; i++) out->push_back((u8)(n >> (8 * i)));
}

// Closes an un-greeted connection; one turned away for want of room is told
// first that the host is busy, so that its player reads that and not a closed
// connection.
void pending_close(Link_Peer* p, bool busy) {
    if (busy) {
        const u8 bye[] = {2, 0, 0, 0, (u8)Msg_Kind::Bye, BYE_HOST_BUSY};
        net_close_with(p->socket, bye, sizeof bye);
    } else {
        net_close(p->socket);
    }
    p->socket = -1;
}

void pending_drop(Link* L, size_t i, const char* why, bool busy, f64 now) {
    hello_failed(L->pending[i].from, why, now);
    pending_close(&L->pending[i], busy);
    L->pending.erase(L->pending.begin() + (std::ptrdiff_t)i);
}

void pending_close_all(Link* L) {
    for (Link_Peer& p : L->pending) net_close(p.socket);
    L->pending.clear();
}

// Its first frame is a whole HELLO, waiting its turn to be read by the game.
bool pending_has_hello(const Link_Peer& p) {
    const std::vector<u8>& b = p.bytes;
    if (b.size() < 5 || b[4] != (u8)Msg_Kind::Hello) return false;
    u32 n = (u32)b[0] | (u32)b[1] << 8 | (u32)b[2] << 16 | (u32)b[3] << 24;
    return n > 0 && n <= LINK_HELLO_MAX && b.size() >= 4 + (size_t)n;
}

// Reads what an un-greeted connection sent. Null while it may still greet
// (or holds a whole HELLO); else why it is closed.
const char* pending_read(Link_Peer* p, f64 now) {
    const char* ended = nullptr;
    while (p->bytes.size() < LINK_HELLO_MAX + 4) {
        u8 scratch[512];
        size_t want = std::min(sizeof scratch, LINK_HELLO_MAX + 4 - p->bytes.size());
        size_t got = 0;
        Net_Result r = net_recv(p->socket, scratch, want, &got);
        if (r == Net_Result::Would_Block) break;
        if (r != Net_Result::Ok) {
            ended = r == Net_Result::Closed ? "it closed the connection" : "the connection was lost";
            break;
        }
        p->bytes.insert(p->bytes.end(), scratch, scratch + got);
    }
    const std::vector<u8>& b = p->bytes;
    if (b.size() >= 4) {
        u32 n = (u32)b[0] | (u32)b[1] << 8 | (u32)b[2] << 16 | (u32)b[3] << 24;
        if (n == 0 || n > LINK_HELLO_MAX) return "its first message is no HELLO (wrong length)";
        if (b.size() >= 5 && b[4] != (u8)Msg_Kind::Hello) return "its first message is no HELLO";
        if (pending_has_hello(*p)) return nullptr;
    }
    if (ended) return ended;
    if (now - p->since > (f64)config.coop_hello_seconds) return "no HELLO in time";
    return nullptr;
}

// Makes room for a new connection from an address: at that address's cap its
// oldest connection without a whole HELLO goes, else, with every place taken,
// the oldest one without a whole HELLO. One taken in this same frame has had
// no time to greet and stays. False when none may go: then the newcomer is
// the one turned away.
bool pending_make_room(Link* L, const std::string& from, f64 now) {
    size_t same = 0;
    for (const Link_Peer& p : L->pending) same += p.from == from;
    bool at_cap = same >= LINK_PENDING_PER_ADDRESS;
    if (!at_cap && L->pending.size() < LINK_PENDING_MAX) return true;
    for (size_t i = 0; i < L->pending.size(); i++) {
        const Link_Peer& p = L->pending[i];
        if (pending_has_hello(p) || p.since >= now || (at_cap && p.from != from)) continue;
        const char* why =
            at_cap ? "turned away: a newer connection from the same address" : "turned away: the host is busy";
        pending_drop(L, i, why, true, now);
        return true;
    }
    return false;
}

// The host while it waits: keeps each un-greeted connection apart until its
// HELLO has come whole, and closes the ones that fail, stall or send anything
// else. New connections are taken as they come (a few dozen a frame, so that
// the system's queue stays short), room made as above; the oldest whole HELLO
// then becomes the link's (Up), and the listening socket stays open until that
// HELLO is accepted.
void tcp_host_pump(Link* L) {
    f64 now = now_seconds();
    for (size_t i = L->pending.size(); i-- > 0;)
        if (const char* why = pending_read(&L->pending[i], now)) pending_drop(L, i, why, false, now);
    for (int n = 0; n < LINK_ACCEPTS_PER_PUMP; n++) {
        Net_Result why;
        Link_Peer p;
        p.socket = net_accept(L->listen_socket, &why, &p.from);
        if (p.socket < 0) break;  // nobody yet (or a failed accept: try next frame)
        p.since = now;
        // Read at once: a guest's HELLO usually comes with its connect.
        if (const char* failed = pending_read(&p, now)) {
            hello_failed(p.from, failed, now);
            pending_close(&p, false);
            continue;
        }
        if (!pending_make_room(L, p.from, now)) {
            hello_failed(p.from, "turned away: the host is busy", now);
            pending_close(&p, true);
            continue;
        }
        L->pending.push_back(std::move(p));
    }
    for (size_t i = 0; i < L->pending.size(); i++) {
        if (!pending_has_hello(L->pending[i])) continue;
        Link_Peer& p = L->pending[i];
        L->socket = p.socket;
        L->recv_bytes = std::move(p.bytes);
        L->recv_at = 0;
        L->from = std::move(p.from);
        L->pending.erase(L->pending.begin() + (std::ptrdiff_t)i);
        L->state = Link_State::Up;
        return;
    }
}

void tcp_connect_poll(Link* L) {
    Net_Result r = net_connect_poll(L->socket);
    if (r == Net_Result::Ok) {
        L->connecting = false;
        L->state = Link_State::Up;
    } else if (r == Net_Result::Failed || now_seconds() - L->connect_started > LINK_CONNECT_SECONDS) {
        link_fail(L, "could not connect to the host");
    }
}

void tcp_exchange(Link* L) {
    while (L->send_at < L->send_bytes.size()) {
        size_t sent = 0;
        size_t left = L->send_bytes.size() - L->send_at;
        if (left > 0x7fffffff) left = 0x7fffffff;
        Net_Result r = net_send(L->socket, L->send_bytes.data() + L->send_at, left, &sent);
        if (r == Net_Result::Would_Block) break;
        if (r != Net_Result::Ok) {
            link_fail(L, "the connection was lost");
            return;
        }
        L->send_at += sent;
    }
    if (L->send_at == L->send_bytes.size()) {
        L->send_bytes.clear();
        L->send_at = 0;
    }
    u8 scratch[RECV_SCRATCH];
    while (L->recv_bytes.size() - L->recv_at < RECV_HELD_MAX) {
        size_t got = 0;
        Net_Result r = net_recv(L->socket, scratch, sizeof scratch, &got);
        if (r == Net_Result::Would_Block) break;
        if (r == Net_Result::Closed) {
            link_fail(L, "the other player closed the connection");
            return;
        }
        if (r != Net_Result::Ok) {
            link_fail(L, "the connection was lost");
            return;
        }
        L->recv_bytes.insert(L->recv_bytes.end(), scratch, scratch + got);
    }
}

}  // namespace

const char* link_state_name(Link_State s) {
    switch (s) {
        case Link_State::Idle: return "Idle";
        case Link_State::Waiting: return "Waiting";
        case Link_State::Up: return "Up";
        case Link_State::Down: return "Down";
    }
    return "?";
}

const char* link_kind_name(Link_Kind k) {
    switch (k) {
        case Link_Kind::None: return "None";
        case Link_Kind::Loopback: return "Loopback";
        case Link_Kind::Tcp: return "Tcp";
        case Link_Kind::Steam: return "Steam";
    }
    return "?";
}

void link_fail(Link* L, const char* reason) {
    if (L->state == Link_State::Waiting || L->state == Link_State::Up) L->reason = reason;
    L->state = Link_State::Down;
}

void link_send_on(Link* L, std::span<const u8> m) {
    if (L->state != Link_State::Up) return;
    switch (L->kind) {
        case Link_Kind::Loopback:
            if (L->peer_link) L->peer_link->inbox.emplace_back(m.begin(), m.end());
            break;
        case Link_Kind::Tcp:
            if (L->send_bytes.size() + m.size() + 4 > SEND_HELD_MAX) {
                coop_log("the other player takes nothing in: %zu bytes wait to be sent; the link is closed",
                         L->send_bytes.size() - L->send_at);
                link_fail(L, "the connection was lost");
                return;
            }
            put_frame_length(&L->send_bytes, (u32)m.size());
            L->send_bytes.insert(L->send_bytes.end(), m.begin(), m.end());
            break;
        case Link_Kind::Steam:
            // This build has no Steam: a Steam link cannot carry anything.
            link_fail(L, "the connection was lost");
            break;
        case Link_Kind::None:
            break;
    }
}

void link_send(std::span<const u8> m) { link_send_on(&coop_state.link, m); }

void link_pump_on(Link* L) {
    if (L->kind != Link_Kind::Tcp) return;
    if (L->state == Link_State::Waiting) {
        if (L->listen_socket >= 0) {
            // A guest that just greeted is handled before its link is read on.
            tcp_host_pump(L);
            return;
        }
        if (L->connecting) tcp_connect_poll(L);
    }
    if (L->state == Link_State::Up) tcp_exchange(L);
}

void link_pump() { link_pump_on(&coop_state.link); }

bool link_recv_on(Link* L, std::vector<u8>* out) {
    out->clear();
    if (L->kind == Link_Kind::Loopback || L->kind == Link_Kind::Steam) {
        if (L->inbox.empty()) return false;
        *out = std::move(L->inbox.front());
        L->inbox.erase(L->inbox.begin());
        return true;
    }
    // Whole frames that came before a close are still delivered.
    if (L->kind != Link_Kind::Tcp) return false;
    size_t have = L->recv_bytes.size() - L->recv_at;
    if (have < 4) return false;
    const u8* p = L->recv_bytes.data() + L->recv_at;
    u32 n = (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
    if (n > COOP_MAX_MESSAGE) {
        link_fail(L, "the other player sent something unreadable");
        return false;
    }
    if (have < 4 + (size_t)n) return false;
    out->assign(p + 4, p + 4 + n);
    L->recv_at += 4 + (size_t)n;
    // Drop what was taken once it is most of the buffer, so long sessions stay small.
    if (L->recv_at == L->recv_bytes.size()) {
        L->recv_bytes.clear();
        L->recv_at = 0;
    } else if (L->recv_at > L->recv_bytes.size() / 2) {
        L->recv_bytes.erase(L->recv_bytes.begin(), L->recv_bytes.begin() + (std::ptrdiff_t)L->recv_at);
        L->recv_at = 0;
    }
    return true;
}

bool link_recv() { return link_recv_on(&coop_state.link, &coop_state.received); }

void link_close_on(Link* L) {
    pending_close_all(L);
    if (L->listen_socket >= 0) net_close(L->listen_socket);
    if (L->socket >= 0) net_close(L->socket);
    if (L->kind == Link_Kind::Loopback && L->peer_link && L->peer_link->peer_link == L) {
        L->peer_link->peer_link = nullptr;
        link_fail(L->peer_link, "the other player left");
    }
    *L = Link{};
}

void link_close() { link_close_on(&coop_state.link); }

void link_host_greeted(Link* L) {
    if (L->kind != Link_Kind::Tcp || L->listen_socket < 0) return;
    pending_close_all(L);
    net_close(L->listen_socket);
    L->listen_socket = -1;
}

bool link_host_listen_again(Link* L) {
    if (L->kind != Link_Kind::Tcp || L->listen_socket < 0) return false;
    if (L->socket >= 0) net_close(L->socket);
    L->socket = -1;
    L->recv_bytes.clear();
    L->recv_at = 0;
    L->send_bytes.clear();
    L->send_at = 0;
    L->reason = "";
    L->from.clear();
    L->state = Link_State::Waiting;
    return true;
}

std::string link_new_session_code() {
    // No 0/O or 1/I/L: the code is read aloud or typed from a screen.
    static const char ALPHABET[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    u8 raw[COOP_CODE_LEN];
    if (!net_random_bytes(raw, sizeof raw)) {
        // No system randomness: fall back to the clock, still unguessable enough
        // for a code that lives one session.
        u64 t = (u64)std::chrono::steady_clock::now().time_since_epoch().count();
        for (size_t i = 0; i < sizeof raw; i++) raw[i] = (u8)(t >> (8 * i) ^ t >> 40);
    }
    std::string code;
    for (u8 b : raw) code.push_back(ALPHABET[b % (sizeof ALPHABET - 1)]);
    return code;
}

void link_set_join_code(std::string_view code) { join_code.assign(code.substr(0, 64)); }

static void tcp_host(i64 port, std::string code) {
    coop_log("hosting a direct link on port %lld", (long long)port);
    coop_leave();
    link_close();
    Coop_State& c = coop_state;
    c.link.kind = Link_Kind::Tcp;
    int s = port >= 1 && port <= 65535 ? net_listen(config.coop_bind_address, (u16)port) : -1;
    std::string port_text = std::to_string(port);
    if (s < 0) {
        c.link.state = Link_State::Down;
        c.link.reason = "could not listen on that port";
        coop_say_deny(lang_fill("coop.flash.listen_failed", {{"port", port_text}}));
        coop_leave();
        return;
    }
    c.link.listen_socket = s;
    c.link.listen_port = port;
    c.link.state = Link_State::Waiting;
    c.phase = Coop_Phase::Waiting;
    c.side = Side::Host;
    bool again = !code.empty();
    c.session_code = again ? std::move(code) : link_new_session_code();
    coop_log("listening on %s port %u", config.coop_bind_address.c_str(), (unsigned)net_local_port(s));
    if (again) return;
    coop_say(lang_fill("coop.flash.hosting", {{"port", port_text}, {"code", c.session_code}}));
    // The console too, so that a host without a window can pass the code on.
    printf("co-op: hosting on port %lld, session code %s\n", (long long)port, c.session_code.c_str());
}

void link_tcp_host(i64 port) {
    hello_folds_reset();  // a new hosting counts its strangers afresh
    tcp_host(port, {});
}

void link_tcp_host_again(i64 port, std::string code) { tcp_host(port, std::move(code)); }

void link_tcp_up(std::string_view address) {
    std::string addr(address.substr(0, 512));
    coop_log("joining a direct link at %s", addr.c_str());
    coop_leave();
    Coop_State& c = coop_state;
    c.side = Side::Guest;
    link_close();
    c.link.kind = Link_Kind::Tcp;
    c.session_code = join_code;
    Net_Address a;
    int s = net_resolve(addr, &a) ? net_connect_start(a) : -1;
    if (s < 0) {
        c.link.state = Link_State::Down;
        c.link.reason = "could not connect to the host";
        coop_say_deny(lang_fill("coop.flash.join_failed", {{"addr", addr}}));
        coop_leave();
        return;
    }
    // The connect finishes in link_pump, so an unreachable host never holds
    // up the frame; Waiting -> Up then greets the host as a direct join does.
    c.link.socket = s;
    c.link.connecting = true;
    c.link.connect_started = now_seconds();
    c.link.join_address = addr;
    c.link.state = Link_State::Waiting;
    c.phase = Coop_Phase::Waiting;
}
