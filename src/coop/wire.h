// The co-op wire format: message kinds, the little-endian writers that build a
// message in the one send buffer, the reader cursor over a received message,
// the builders of the fixed messages, the build hash and the HELLO greeting.
// Every other co-op file names messages by Msg_Kind and takes their layout
// from here.
// Entry points: msg_begin, put_u8 / put_u32 / put_u64 / put_point / put_bytes,
// Msg_Reader with get_u8 / get_u32 / get_u64 / get_point / get_string, the
// builders (msg_u64, coop_ready_send, coop_seal_send, coop_start_msg,
// coop_board_msg, coop_map_head_msg, coop_note_send, coop_hello_send),
// coop_build_hash, msg_kind_name, msg_kind_quiet.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

constexpr u32 COOP_PROTOCOL = 11;
constexpr u32 COOP_MAX_STRING = 0x100000;   // longest byte string in a message
constexpr u32 COOP_MAX_MESSAGE = 0x100040;  // longest message on the link
constexpr u32 COOP_MAX_NAME = 32;           // bytes of the peer's name kept
constexpr u32 COOP_CODE_LEN = 6;            // characters of a direct link's session code

enum class Msg_Kind : u8 {
    None = 0, Hello, Ready, Seal, Cmd, Hash, Bye, Start, Speed, Resume, Ping, Pong, Retry,
    Plan, Plan_Edit, Plan_Want, Where, Rules, Note, Cursor, Mark, Menu_Off, Map_Want, Map_Head,
    Map_Part, Map_Ack,
};
constexpr u8 MSG_KIND_LAST = 25;

// Free_Play: the host is on a place it loaded by name, outside any campaign
// (the key is empty as on the menu, but the guest has nowhere to follow it).
enum class Where_Flag : u8 { Raw = 0, Hardcore = 1, Ultra = 2, Sandbox = 3, Modded = 4, Fresh = 5, Free_Play = 6 };
enum class Note_Code : u8 { None = 0, Map_Missing = 1, Cant_Open = 2, Map_Failed = 3 };

// Why a guest's Bye ends the session, when the host sends a reason byte after
// the kind: a direct link refused for a wrong session code, or a host too busy
// with other connections to keep this one (sent before any HELLO).
constexpr u8 BYE_BAD_CODE = 1;
constexpr u8 BYE_HOST_BUSY = 2;

// The board message record of Plan, Plan_Edit and Plan_Want.
struct Board_Msg {
    u32 number = 0;
    u32 acked = 0;
    std::string stage_key;
    bool flag = false;
    std::string text;
};

// The map head record of Map_Head.
struct Map_Head {
    u64 fingerprint = 0;
    std::string name;
    std::string extension;  // ".cmp", ".scn" or empty
    u64 campaign_size = 0;
    u64 map_size = 0;
};

// ---- writers: append to coop_state.send ----
void msg_begin(Msg_Kind kind);
void put_u8(u8 v);
void put_u32(u32 v);
void put_u64(u64 v);  // two u32, low half first
void put_point(V2 p); // x bits low, y bits high
void put_bytes(std::span<const u8> bytes);
void put_text(std::string_view text);

// ---- reader ----
struct Msg_Reader {
    std::span<const u8> bytes;
    size_t pos = 0;
    bool ok = true;  // false after the first read that did not fit
};
Msg_Reader msg_reader(std::span<const u8> message);  // positioned after the kind byte
u8 get_u8(Msg_Reader* r);
u32 get_u32(Msg_Reader* r);
u64 get_u64(Msg_Reader* r);
V2 get_point(Msg_Reader* r);
// A view into the message (no copy); empty and !ok when the length is over the
// limit or runs past the end.
std::span<const u8> get_string(Msg_Reader* r);
std::string_view get_text(Msg_Reader* r);

// ---- builders ----
void msg_u64(Msg_Kind kind, u64 value);
void coop_ready_send(u64 hash, u64 reserved, bool ready);
void coop_seal_send(i64 seal, i64 tick);
void coop_start_msg(u32 seed, std::span<const u8> block);
void coop_board_msg(Msg_Kind kind, const Board_Msg& m);
void coop_map_head_msg(const Map_Head& h);
bool read_board_msg(Msg_Reader* r, Board_Msg* out);
bool read_map_head(Msg_Reader* r, Map_Head* out);
// The host's unlocked tool and upgrade bits from a Where record; false when the
// record is cut short or their field is not 10 bytes.
bool where_unlocks(std::span<const u8> record, u64* tools, u16* upgrades);
// A co-op guest whose host's unlock bits have arrived: those bits (what the
// guest may use is what the host may).
bool coop_host_unlocks(u64* tools, u16* upgrades);
void coop_note_send(u8 code);
void coop_hello_send();

// hash_bytes of the version text (without ".dirty") with the build seed, XOR
// the layout hash of the simulation state.
u64 coop_build_hash();
// The version text, "git:" and eight hex digits.
std::string_view coop_version_text();

const char* msg_kind_name(u8 kind);
// Quiet kinds never reach the co-op log.
bool msg_kind_quiet(u8 kind);
