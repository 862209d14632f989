// Following the host. The host's Where message says where the host is playing
// (its play key and stage, the run's mode flags, its assist level, the
// carried money the guest gets, its unlocks and items, its three perk slots,
// and its map's fingerprint and Workshop item). The host sends it again
// whenever any of it changes, and at once to a newly greeted guest. The guest
// keeps the last one it could read and, once a frame outside a battle,
// brings its own play in line: it leaves its run when the host is on the
// menu, starts the host's map and stage, and mirrors the host's carry.
// Entry points: coop_where_now, coop_where_bytes,
// coop_where_read, coop_where_text, coop_guest_carry, coop_entry_print,
// coop_play_print, coop_bytes_print, coop_host_frame, coop_own_layer_texts,
// coop_config_layers_register, coop_rules_text, coop_config_reload, coop_slot_add_item, coop_on_where,
// coop_follow_alias.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "state/coop_state.h"
#include "core/base.h"
#include "core/tools.h"

struct Scenario_Entry;

// The host's Where as it stands now.
Coop_Where coop_where_now();
// The record as it follows the message's kind and version.
std::vector<u8> coop_where_bytes(const Coop_Where& w);
// Reads a Where message after its kind byte (version first). False, with
// nothing kept, when it is cut short or a string is over the length limit.
// The carry is kept only above 0 and below 10^12; unlocks and items only
// from a 10-byte field and the perks only from a 9-byte one (a perk id of 8
// or more leaves its slot empty, its flags read as booleans).
bool coop_where_read(std::span<const u8> message, u32* version, Coop_Where* out);
// "key %q stage %d flags %v assist %d print %16x workshop %d", for the log.
std::string coop_where_text(const Coop_Where& w);
// The carried money the guest gets for this stage: on the host of a
// connected session in a campaign whose carry came from solo play, half of
// it rounded down; else 0.
f32 coop_guest_carry();
// The fingerprint of an entry's map (with its campaign or scenario file):
// only player maps (custom, own, Workshop, received) have one, never 0; 0
// for the game's own maps and when a file cannot be read.
u64 coop_entry_print(const Scenario_Entry& e);
// The fingerprint of a map's bytes with its campaign or scenario file's
// (empty for none): never 0. The host checks what it sends and the guest what
// it received with it.
u64 coop_bytes_print(std::string_view map, std::string_view cmp);
// The fingerprint and Workshop item of the current play (0 and 0 with no
// play key or a raw play), cached by play key.
void coop_play_print(u64* print, u64* workshop);
// Host, once a frame outside a battle: sends a Where when it changed or was
// never sent to this guest, sends map pieces, and at most once a second
// (dt: the frame's seconds) sends the Rules when their text changed. Nothing
// goes to a peer that has not greeted.
void coop_host_frame(f32 dt);
// The key = value texts this machine's own configuration lays over its files
// (the applied mods while mods are in effect, then the sandbox rules), in
// that order: what a guest plays with in place of its own.
void coop_own_layer_texts(std::vector<std::string_view>* out);
// At start-up: the configuration's top layers become the host's rules for a
// guest that has them, else this machine's own (config/config.h config_top_layers).
void coop_config_layers_register();
// Those texts as one Rules text, each ending in a line break.
std::string coop_rules_text();
// The configuration loaded again with the stage money's session factors,
// then the live game brought in line with it.
void coop_config_reload();
// The same with the grant the session's factors gave before they changed
// (a guest leaving its host's rules).
void coop_config_reload(f32 previous_grant);
// A tool newly unlocked by the host goes into the first free toolbar slot
// (nothing when it is there already or all slots are taken).
void coop_slot_add_item(Tool t);
// Guest: takes a received Where (the message after its kind byte). False
// when it was ignored (cut short, too long, or this side is the host).
// Whether this play counts as modded: the run's fixed answer when a co-op
// session fixed one, else mods in effect outside a daily challenge.
bool coop_run_modded();
bool coop_on_where(std::span<const u8> message);
// Guest, once a frame outside a battle: follows the host's last Where.
void coop_follow_alias();
