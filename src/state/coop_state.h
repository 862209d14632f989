// The co-op session: one global record shared by every co-op file and read
// across the game (phase, side, link, peer, lockstep, round trip, cursor and
// marks, the message buffers). Ending a session is coop/coop_session.h's
// coop_leave. What the session asks of the screens waits in coop_requests.
// Entry points: coop_state, coop_requests.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/loadout.h"
#include "core/vec2.h"

enum class Coop_Phase : u8 { Off, Waiting, Connected };
enum class Side : u8 { Host = 0, Guest = 1 };

enum class Link_Kind : u8 { None = 0, Loopback = 1, Tcp = 2, Steam = 3 };
enum class Link_State : u8 { Idle = 0, Waiting = 1, Up = 2, Down = 3 };

// A connection the TCP host accepted that has not sent its HELLO yet: it holds
// no guest slot, only its own few bytes and a deadline.
struct Link_Peer {
    int socket = -1;
    std::vector<u8> bytes;   // what it sent so far (at most one HELLO frame's worth)
    f64 since = 0;           // monotonic seconds when it was accepted
    std::string from;        // its numeric address, without the port
};

struct Link {
    Link_Kind kind = Link_Kind::None;
    Link_State state = Link_State::Idle;
    const char* reason = "";                // why the link went Down (first failure only)
    Link* peer_link = nullptr;              // loopback: the other end
    std::vector<std::vector<u8>> inbox;     // loopback and Steam: received messages, oldest first
    int listen_socket = -1;                 // TCP host while Waiting
    i64 listen_port = 0;                    // TCP host: the port it listens on
    std::vector<Link_Peer> pending;         // TCP host: accepted, HELLO not yet sent (oldest first)
    std::string from;                       // TCP host: the address of the connection now greeting
    int socket = -1;                        // TCP connection (or a connect under way)
    bool connecting = false;                // TCP guest: the connect has not finished yet
    f64 connect_started = 0;                // monotonic seconds when it began
    std::string join_address;               // TCP guest: the address typed (for the failure text)
    std::vector<u8> recv_bytes;             // TCP: received, not yet cut into messages
    size_t recv_at = 0;                     // bytes of recv_bytes already taken
    std::vector<u8> send_bytes;             // TCP: framed, waiting to be written
    size_t send_at = 0;                     // bytes of send_bytes already written
    u64 peer_steam_id = 0;
};

enum class Coop_Op : u8 { Deploy = 0, Pause = 1, Menu_Hold = 2 };

struct Lockstep_Cmd {
    i64 tick = 0;       // run tick
    Side side = Side::Host;
    u32 seq = 0;
    std::vector<u8> payload;
};

struct Tick_Hash {
    i64 tick;
    u64 hash;
};

struct Lockstep {
    Side side = Side::Host;
    i64 delay = 0;
    i64 my_seal = 0;       // last tick this machine has sent all its commands for
    i64 their_seal = 0;
    i64 their_tick = 0;
    u32 next_seq = 0;
    u32 expected_seq = 0;
    std::vector<Lockstep_Cmd> cmds;  // pending commands of both sides, arrival order
    std::vector<Tick_Hash> my_hashes, their_hashes;
    Tick_Hash last_compared = {-1, 0};  // the last tick both machines' hashes were compared at, with the hash
    i64 first_desync = -1;
    bool broken = false;   // the peer broke the command order
};

struct Coop_Mark {
    V2 point;
    f32 age;
    bool by_host;
};
constexpr i64 COOP_MARKS = 8;

// What kind of thing a guest-owned board line names (by the last word of its key).
enum class Coop_Spot_Kind : u8 { Unit = 0, Gate = 1, Evac = 2, Pick = 3, Trap = 4 };
// One guest-owned placement: its position as the board text writes it (the
// world point plus the map's crop offset) and its kind.
struct Owned_Spot {
    V2 pos = {0, 0};
    Coop_Spot_Kind kind = Coop_Spot_Kind::Unit;
};

// A guest's board edit as the host queued it.
struct Coop_Edit {
    u32 number = 0;        // the guest's edit number
    std::string text;      // the edit text
    bool refused = false;  // its claims were judged on arrival and do not fit (the text is dropped)
};
// One recorded change of this player's on the shared board.
struct Coop_Undo_Entry {
    std::string diff;   // the edit text of the change
    f32 money = 0;      // what it spent: money before minus money after
    f32 spare = 0;      // always 0
};

// What the host plays, as its Where message says it (field meanings in
// coop/coop_where.h).
constexpr i32 WHERE_ASSIST_NONE = (i32)0x80000000u;
struct Coop_Where {
    std::string key;                // the host's play key; empty: on the menu
    i32 stage = 0;
    u8 flags = 0;                   // bit n = Where_Flag n
    i32 assist = WHERE_ASSIST_NONE; // the host's assist level, or none
    f32 carry = 0;                  // the carried money the guest gets
    u64 unlocks = 0;                // tool bits
    u16 items = 0;                  // loadout item bits
    std::array<u8, 9> perks{};      // three slots of (perk, filled, locked)
    u64 print = 0;                  // the map's fingerprint; 0 for stock maps
    u64 workshop = 0;               // the map's Workshop item; 0 for none
};

// The host's side of a map transfer: the bytes of the map asked for, the
// campaign or scenario file first, then the map, as one stream.
struct Map_Send {
    bool active = false;
    u64 print = 0;                    // the fingerprint being sent
    std::string cmp;                  // campaign or scenario bytes (may be empty)
    std::string map;                  // map bytes
    u64 sent = 0;                     // stream bytes sent
    u64 acked = 0;                    // stream bytes the guest acknowledged
    i32 pct = -1;                     // last percentage shown
};
// The host's answers to Map_Want, at most one a MAP_WANT_GAP_S: a request
// that comes sooner is held (the latest one) and answered when the gap is
// over, the ones it replaced counted for one log line.
struct Map_Want_Gate {
    f32 wait = 0;                     // seconds until the next answer may go
    bool held = false;                // a request waits for the gap
    u64 print = 0;                    // the fingerprint it asks for
    i64 repeats = 0;                  // requests that came within the gap since the last answer
};
// The guest's side: what the header announced and the bytes taken so far.
struct Map_Recv {
    bool active = false;
    u64 print = 0;                    // the fingerprint asked for
    bool headed = false;              // a usable header was taken
    std::string name, ext;            // from the header (ext ".cmp", ".scn" or empty)
    u64 cmp_size = 0, map_size = 0;
    std::vector<u8> cmp, map;         // received; grown with the pieces
    i32 pct = -1;
};
// The guest's watch of a Workshop download of the host's map.
struct Coop_Ws_Watch {
    bool active = false;
    u64 print = 0;                    // the fingerprint watched for
    u64 item = 0;                     // the Workshop item
    u64 given_up = 0;                 // the fingerprint last given up on the Workshop (kept when the watch ends)
    u64 downloaded = 0;               // bytes downloaded at the last check
    f32 stall = 0;                    // seconds without progress
    i32 pct = -1;
};

struct Coop_State {
    // Session (ending it zeroes everything but play_key and play_raw).
    Coop_Phase phase = Coop_Phase::Off;
    Side side = Side::Host;
    Link link;
    bool greeted = false;
    std::string peer_name;           // at most 32 bytes
    bool steam_session = false;
    u64 lobby_id = 0;
    u64 pending_lobby = 0;
    std::string play_key;
    bool play_raw = false;
    bool following = false;

    // Direct links: the session code the host shows and the guest must send.
    std::string session_code;
    bool refused_bad_code = false;   // guest: the host refused our code
    bool protocol_broken = false;    // the peer sent values no game sends
    const char* broken_why = "";

    // Messages: the one send buffer, the lockstep payload under construction,
    // the received message being handled.
    std::vector<u8> send;
    std::vector<u8> payload;
    std::vector<u8> received;

    // Lockstep.
    Lockstep lock;
    bool battle_live = false;
    i64 tick = 0;
    bool session_paused = false;
    i64 pause_tick = -1;
    i64 resumed_through = -1;
    bool pause_requested = false;
    bool menu_hold_on = false;
    i64 hold_tick = -1;
    std::array<bool, 2> held = {};
    std::array<i64, 2> hold_end = {-1, -1};
    i64 last_speed = 2;
    f32 stall_share = 0, stall_since = 0;
    bool stalled = false;
    bool desync_handled = false;
    bool applying = false;           // a fired command is being applied (actions are not stamped again)

    // Planning: the peer's READY and the shared board's exchange.
    bool my_ready = false;
    bool peer_ready = false;
    u64 peer_params_hash = 0;
    bool peer_other_stage = false;
    u32 board_number = 0;             // host: its last changed board; guest: the last Plan's number
    u32 edit_acked = 0;               // host: highest guest edit taken; guest: the last Plan's acked
    u32 edit_number = 0;              // guest: its last edit sent (0 after a reset)
    f32 edit_wait = 0;                // guest: seconds since the last edit went
    std::vector<Coop_Edit> edit_queue;  // host: guest edits not yet merged, arrival order
    std::string board_last;           // the last plan blob sent or taken; empty after a reset
    std::string board_in;             // guest: the last Plan's text
    bool board_pending = false;       // a Plan (guest) or Plan_Edit (host) waits to be taken
    bool board_refused = false;       // guest: a Plan said an edit was refused
    bool plan_wanted = false;         // host: the guest asked for the whole board
    bool board_synced = false;        // guest: a host board was taken since the reset
    f32 look_timer = 0;               // seconds since the last look at the plan
    bool look_now = false;            // look on the next frame
    bool own_input = false;           // the next change seen comes from the player's input
    bool undo_replaying = false;      // a co-op undo step is being applied
    bool undo_drop = false;           // the undo history goes at the next look
    std::vector<Coop_Undo_Entry> undo_log;  // this player's changes, oldest first, at most 100
    bool share_checked = false;       // the money-share notice was considered this phase
    // The board lines the guest owns, in their "p " form; both machines keep
    // the same list. Everything else on the board is the host's.
    std::vector<std::string> guest_lines;
    std::string host_settings;        // the host's Rules text, guest only
    bool host_settings_ready = false;
    std::vector<u8> where_raw;        // the host's last Where record, guest only

    // Money share: what each player handed the other in this planning phase
    // and what was taken of it, and each side's view of the other's money.
    f32 gift = 0;                     // this player handed over in total
    f32 gtook = 0;                    // this player took of the other's gift
    f32 gtook_peer = 0;               // the largest gtook the other player reported
    f32 guest_money = 0;              // host: the guest's money from its last edit
    bool guest_money_set = false;
    f32 host_money = 0;               // guest: the host's money from its last board
    f32 restored_gmoney = 0;          // host: the guest's money from a saved co-op run
    bool restored_gmoney_set = false;
    std::array<i64, LOADOUT_ITEM_COUNT> guest_items{};  // host: the guest's loadout counts
    // Host: the guest's money at the last co-op battle start (its carry when
    // the campaign advances).
    f32 guest_start_money = 0;
    bool guest_start_money_set = false;

    // Following the host: the Where last sent (host) with its version.
    std::vector<u8> where_sent;       // the record after the kind byte
    bool where_sent_once = false;
    u32 where_version = 0;            // host: last sent; guest: last received
    // Guest: the host's Where as read (fields checked), the version last
    // acted on, whether the stage's carry mirrors the host's, and the alias
    // of the map last started for the host.
    Coop_Where where_got;
    bool where_have = false;
    u32 where_acted = 0;
    bool carry_mirrored = false;
    std::string alias_local;          // the guest's entry key
    std::string alias_host;           // the host's key for it
    u64 alias_print = 0;
    // Host: the fingerprint and Workshop item of the play, cached by key.
    std::string print_key;
    bool print_cached = false;
    u64 print_value = 0;
    u64 print_workshop = 0;
    std::string print_map_path;       // host: that entry's map file, campaign or scenario file and map stem
    std::string print_file_path;
    std::string print_name;
    // Host: the Rules text's hash as last sent, and the check timer.
    u64 rules_hash = 0;
    bool rules_sent_once = false;
    f32 rules_timer = 0;
    // Map transfer (see coop/coop_mapsend.h).
    Map_Send map_send;                // host
    Map_Want_Gate map_want;           // host
    Map_Recv map_recv;                // guest
    Coop_Ws_Watch ws_watch;                // guest
    u64 map_done = 0;                 // the last map wholly sent (host) or received and saved (guest)

    // Round trip, cursor and marks.
    f32 round_trip = 0;
    f32 ping_timer = 0;
    bool cursor_on_map = false;       // the peer's cursor
    V2 cursor_point = {0, 0};
    bool sent_on_map = false;         // our cursor as last sent
    V2 sent_point = {0, 0};
    f32 cursor_timer = 0;
    std::array<Coop_Mark, COOP_MARKS> marks = {};
    i64 mark_count = 0;

    // The guest's share of the shared board (board coordinates): its
    // placements and its zone rings. What matches none of them is the host's.
    std::vector<Owned_Spot> owned_spots;
    std::vector<i64> owned_zone_counts;   // corners of each guest zone, in list order
    std::vector<V2> owned_zone_points;    // those corners, one zone after another
};

extern Coop_State coop_state;

// What the co-op session asks of the menus and the globe above it: the shell
// carries it out at its next step (after the co-op frame, before the screens).
// It outlives a session's reset, which may raise it.
struct Coop_Requests {
    i64 globe_focus = -1;         // the globe turns to this menu entry's pin (globe/globe_view.h); -1: none
};
extern Coop_Requests coop_requests;
