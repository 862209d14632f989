// The co-op link: whole messages between the two games over a direct TCP
// connection (a u32 length and the bytes per frame), an in-process loopback
// pair (tests), or Steam networking (Steam is not present in this build, so a
// Steam link fails as a lost connection). The link neither retransmits nor
// reorders: TCP delivers every message once and in order.
// Entry points: link_send, link_pump, link_recv, link_close, link_fail,
// link_tcp_host, link_tcp_up, link_state_name.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"
#include "state/coop_state.h"

constexpr i64 COOP_DEFAULT_PORT = 27015;
constexpr f64 LINK_CONNECT_SECONDS = 10.0;  // a join that has not connected by then fails
// A hosting link keeps at most this many connections that have not greeted,
// at most LINK_PENDING_PER_ADDRESS of them from one address (a new one turns
// away the oldest that has sent no whole HELLO, with a "host busy" word), takes
// at most LINK_ACCEPTS_PER_PUMP new ones a frame, and reads at most
// LINK_HELLO_MAX bytes of a first message.
constexpr size_t LINK_PENDING_MAX = 8;
constexpr size_t LINK_PENDING_PER_ADDRESS = 2;
constexpr int LINK_ACCEPTS_PER_PUMP = 32;
constexpr size_t LINK_HELLO_MAX = 4096;

// Sends one message (nothing unless the link is Up). TCP bytes leave in the
// next link_pump.
void link_send(std::span<const u8> message);
void link_send_on(Link* link, std::span<const u8> message);
// Moves bytes: accepts a waiting guest, finishes a connect, writes what is
// queued, reads what arrived. Once a frame.
void link_pump();
void link_pump_on(Link* link);
// Takes the next whole message into coop_state.received; false when none.
bool link_recv();
bool link_recv_on(Link* link, std::vector<u8>* out);
// Closes everything and zeroes the record (kind None, state Idle).
void link_close();
void link_close_on(Link* link);
// The TCP host's guest has greeted: stop listening and close the connections
// still waiting to greet.
void link_host_greeted(Link* link);
// The TCP host's connection failed or was refused before its HELLO was
// accepted: close it and wait again on the open listening socket (the other
// waiting connections stay). False when this link is not such a host.
bool link_host_listen_again(Link* link);
// Goes Down with the reason (kept only from Waiting or Up: the first failure wins).
void link_fail(Link* link, const char* reason);

// Hosts a direct link: listens on [coop] bind_address and the port, and shows
// the session code the guest must type.
void link_tcp_host(i64 port);
// Hosts again on the same port with the same code, quietly (after turning away
// a guest without the code).
void link_tcp_host_again(i64 port, std::string code);
// Joins a direct link at "host:port" with the session code the host showed.
// The connect finishes in the background (link_pump); a host that does not
// answer within LINK_CONNECT_SECONDS fails the join.
void link_tcp_up(std::string_view address);
// The session code a guest sends (set from --coop-code or the console).
void link_set_join_code(std::string_view code);
// A fresh random session code of COOP_CODE_LEN characters.
std::string link_new_session_code();

const char* link_state_name(Link_State s);
const char* link_kind_name(Link_Kind k);
