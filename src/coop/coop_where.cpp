/*
 * Turns the host's current play into a byte record and sends it whenever those bytes change, and
 * on the guest turns the last record received into actions that bring its own run in line. On the
 * host, coop_host_frame builds the record with coop_where_now, serialises it and compares it with
 * the copy last sent. On the guest, coop_on_where stores the decoded record and coop_follow_alias
 * acts on it later, from the frame loop. Both sides share coop_state: a version number lets the
 * guest act once on each record, and map fingerprints let two machines match a map they list under
 * different keys. The configuration text that the host sends as its Rules is assembled here too.
 */
#include "coop/coop_where.h"
#include "coop/coop_play.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_economy.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "coop/coop_log.h"
#include "coop/coop_lobby.h"
#include "coop/coop_mapsend.h"
#include "coop/link.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "core/hash.h"
#include "core/loadout.h"
#include "core/tools.h"
#include "state/daily_state.h"
#include "state/menu_status.h"
#include "state/screen_requests.h"
#include "state/sandbox.h"
#include "install/install.h"
#include "campaign/stage_start.h"
#include "lang/lang.h"
#include "state/player_settings.h"
#include "mods/mods.h"
#include "mods/workshop_items.h"
#include "planning/perks.h"
#include "planning/roster.h"
#include "steam/steam.h"
#include "platform/files.h"
#include "campaign/assist.h"

namespace {

// The largest map or campaign file a fingerprint reads.
constexpr size_t PRINT_FILE_MAX = (size_t)1 << 30;

// Low byte first whatever the machine's own byte order: 0x0102 goes out as 02 01 00 00.
void le32(std::vector<u8>* out, u32 v) {
    for (int i = 0; i < 4; i++) out->push_back((u8)(v >> (8 * i)));
}
void le64(std::vector<u8>* out, u64 v) {
    le32(out, (u32)v);
    le32(out, (u32)(v >> 32));
}

// The enumerator is a bit position, not a mask, and the flags travel in one byte, so a position
// above 7 would be lost in the cast.
u8 flag_bit(Where_Flag f) { return (u8)(1u << (u8)f); }
bool has_flag(const Coop_Where& w, Where_Flag f) { return (w.flags & flag_bit(f)) != 0; }

// Raw, Hardcore, Ultra and Fresh describe a run and stay clear outside one. An Ultra run sets
// Hardcore as well, because its mode is not Normal either; the guest compares the two bits
// separately and relies on that pairing.
u8 where_flags(bool in_run) {
    const Coop_State& c = coop_state;
    u8 f = 0;
    if (in_run) {
        if (c.play_raw) f |= flag_bit(Where_Flag::Raw);
        if (game_status.run_mode != Run_Mode::Normal) f |= flag_bit(Where_Flag::Hardcore);
        if (game_status.run_mode == Run_Mode::Ultra) f |= flag_bit(Where_Flag::Ultra);
        if (campaign_run.entry_fresh) f |= flag_bit(Where_Flag::Fresh);
    }
    if (!in_run && game_status.app_mode == App_Mode::Play) f |= flag_bit(Where_Flag::Free_Play);
    if (sandbox_state.sandbox_on) f |= flag_bit(Where_Flag::Sandbox);
    if (coop_run_modded()) f |= flag_bit(Where_Flag::Modded);
    return f;
}

// The peer's key for a log line: cut, with control characters and quotes
// replaced, so it can neither break the line nor pass for another field.
std::string log_key(const std::string& key) {
    // The cut at 200 bytes also leaves room for the other fields in the 512-byte buffer of
    // coop_where_text.
    std::string k = key.substr(0, 200);
    for (char& ch : k)
        if ((unsigned char)ch < 0x20 || ch == '"') ch = '?';
    return k;
}

// An active campaign alone is not enough: it counts as a run only while the loadout or play screen
// is up.
bool in_a_run() {
    const App_Mode m = game_status.app_mode;
    return campaign_run.active && (m == App_Mode::Loadout || m == App_Mode::Play);
}

bool loading_pending() {
    return install_state.pending_present || install_state.job != nullptr || install_state.loading_request;
}

// The guest's stage money follows a change of its carried money and fresh flag.
void carry_take(f32 carry, bool fresh) {
    // The starting money is measured before and after both inputs change, and only the difference
    // is applied, so money already spent in this stage stays spent. If the start goes from 500 to
    // 650, the guest gains 150. Outside a run, or with a load pending, only the stored values
    // change.
    const f32 before = stage_start_money();
    stage_economy.carried = carry;
    campaign_run.entry_fresh = fresh;
    if (in_a_run() && !loading_pending()) stage_money_shift(stage_start_money() - before);
}

// The Rules check runs at most once a second.
constexpr f32 RULES_CHECK_SECONDS = 1;

void rules_frame(f32 dt) {
    Coop_State& c = coop_state;
    c.rules_timer += dt;
    // The first Rules message skips the one-second wait and goes out even when the text is empty;
    // later ones wait for the timer and for a new hash.
    if (c.battle_live || (c.rules_sent_once && c.rules_timer < RULES_CHECK_SECONDS)) return;
    c.rules_timer = 0;
    const std::string text = coop_rules_text();
    const u64 h = hash_bytes(text.data(), text.size(), HASH_SEED_FILES);
    // Only the hash of the last text is kept. The timer was reset above, so an unchanged text also
    // costs a full second before the next look.
    if (c.rules_sent_once && h == c.rules_hash) return;
    c.rules_hash = h;
    c.rules_sent_once = true;
    coop_log("host: my settings changed, sending Rules (%zu bytes)", text.size());
    msg_begin(Msg_Kind::Rules);
    put_text(text);
    coop_send();
}

}  // namespace

bool coop_run_modded() {
    // A negative latch means the run has no fixed answer yet, and the live mod state below
    // decides.
    if (campaign_run.active && campaign_run.modded_latch >= 0) return campaign_run.modded_latch == 1;
    return mods_modded_play(mods_state) && !daily_state.active;
}

void coop_slot_add_item(Tool t) {
    Roster& r = player_settings.roster_plan;
    // The whole roster is searched before a free slot is filled. With an empty slot ahead of the
    // one that holds t, a single loop would put t in twice.
    for (Tool s : r)
        if (s == t) return;
    for (Tool& s : r)
        if (s == Tool::None) {
            s = t;
            return;
        }
}

void coop_own_layer_texts(std::vector<std::string_view>* out) {
    // Only the lines a mod could apply reach its applied text.
    if (mods_modded_play(mods_state))
        for (const Mod& m : mods_state.mods)
            if (m.enabled && m.state == Mod_State::Ok && !m.applied.empty()) out->push_back(m.applied);
    if (sandbox_state.sandbox_on && !sandbox_state.sandbox_rules_applied.empty())
        out->push_back(sandbox_state.sandbox_rules_applied);
}

static void top_layer_texts(std::vector<std::string_view>* out) {
    const Coop_State& c = coop_state;
    // Once the host's settings have arrived they replace this machine's layers entirely. An empty
    // host text therefore means no top layer, not a fall back to the guest's own mods.
    if (c.phase != Coop_Phase::Off && c.side == Side::Guest && c.host_settings_ready) {
        if (!c.host_settings.empty()) out->push_back(c.host_settings);
        return;
    }
    coop_own_layer_texts(out);
}

void coop_config_layers_register() { config_top_layers.texts = top_layer_texts; }

// The layers "a = 1" and "b = 2" give two lines; without the added break they would run together
// as "a = 1b = 2". A layer that already ends in a break gets no second one.
std::string coop_rules_text() {
    std::vector<std::string_view> layers;
    coop_own_layer_texts(&layers);
    std::string text;
    for (std::string_view l : layers) {
        text += l;
        // Each layer's last line stays its own.
        if (!text.empty() && text.back() != '\n') text += '\n';
    }
    return text;
}

// The argument is evaluated before the other overload loads the configuration, so it is the grant
// under the old values.
void coop_config_reload() {
    // player_money_grant reads the session's factors: half in a connected
    // session, the host's savings half while its carry is not split.
    coop_config_reload(player_money_grant());
}

void coop_config_reload(f32 previous_grant) {
    config_load();
    // The live game follows at the shell's next step; a load still waiting
    // keeps its grant, so the money moves by the whole change once.
    screen_config_follow(previous_grant);
}

Coop_Where coop_where_now() {
    const Coop_State& c = coop_state;
    // Without a run the key stays empty, and an empty key is how the guest learns that there is no
    // campaign play to follow.
    const bool in_run = campaign_run.active && !c.play_key.empty();
    Coop_Where w;
    if (in_run) {
        w.key = c.play_key;
        w.stage = (i32)campaign_run.stage;
        w.carry = coop_guest_carry();
        coop_play_print(&w.print, &w.workshop);
    }
    w.flags = where_flags(in_run);
    const i64 assist = assist_level_now();
    w.assist = assist == ASSIST_LEVEL_NONE ? WHERE_ASSIST_NONE : (i32)assist;
    // Everything counts as open unless unlocks are in force, and sandbox play lifts them.
    w.unlocks = 0x3ffffffffffull;
    w.items = 0xffff;
    if (unlock_state.active && !sandbox_state.sandbox_on) {
        w.unlocks = unlock_state.unlocked_tools;
        w.items = 0;
        // The item mask has 16 bits, so the loop stops there even if the loadout has more items.
        for (int k = 0; k < LOADOUT_ITEM_COUNT && k < 16; k++)
            if (tool_unlocked(loadout_item_tool((Loadout_Item)k))) w.items |= (u16)(1u << k);
    }
    const auto slots = perk_slots();
    for (size_t i = 0; i < slots.size() && i < 3; i++) {
        const Perk_Slot& s = slots[i];
        // Three bytes for each slot: perk id, filled, locked. Slot 1 takes bytes 3 to 5. The
        // filled byte is needed because an id of 0 is also what an empty slot carries.
        w.perks[i * 3] = s.filled ? (u8)s.perk : 0;
        w.perks[i * 3 + 1] = s.filled ? 1 : 0;
        w.perks[i * 3 + 2] = s.filled && s.locked ? 1 : 0;
    }
    return w;
}

// The field order must match coop_where_read. These bytes are also what coop_host_frame compares
// to detect a change, so any field added here triggers a resend when it moves. The version is left
// out and written by where_send: it rises with each send, and inside the record it would make
// every comparison differ.
std::vector<u8> coop_where_bytes(const Coop_Where& w) {
    std::vector<u8> r;
    le32(&r, (u32)w.key.size());
    r.insert(r.end(), w.key.begin(), w.key.end());
    le32(&r, (u32)w.stage);
    r.push_back(w.flags);
    le32(&r, (u32)w.assist);
    u32 carry_bits;
    std::memcpy(&carry_bits, &w.carry, 4);
    le32(&r, carry_bits);
    // Length of the next field: 8 bytes of unlocks and 2 of items. The reader drops the field at
    // any other length.
    le32(&r, 10);
    le64(&r, w.unlocks);
    r.push_back((u8)w.items);
    r.push_back((u8)(w.items >> 8));
    le32(&r, 9);
    r.insert(r.end(), w.perks.begin(), w.perks.end());
    le64(&r, w.print);
    le64(&r, w.workshop);
    return r;
}

bool coop_where_read(std::span<const u8> message, u32* version, Coop_Where* out) {
    // Fields are gathered in a local record and the reader's ok is tested once at the end, so a
    // message cut short leaves the caller's version and record untouched.
    Msg_Reader r{message, 0, true};
    Coop_Where w;
    const u32 v = get_u32(&r);
    std::span<const u8> key = get_string(&r);
    w.key.assign(key.begin(), key.end());
    w.stage = (i32)get_u32(&r);
    w.flags = get_u8(&r);
    w.assist = (i32)get_u32(&r);
    const u32 carry_bits = get_u32(&r);
    std::memcpy(&w.carry, &carry_bits, 4);
    // NaN fails both tests and reads as 0 too.
    if (!(w.carry > 0 && w.carry < 1e12f)) w.carry = 0;
    std::span<const u8> bits = get_string(&r);
    if (bits.size() == 10) {
        for (int i = 0; i < 8; ++i) w.unlocks |= (u64)bits[(size_t)i] << (8 * i);
        // Low byte first, as written: bytes 05 01 give 0x0105.
        w.items = (u16)(bits[8] | bits[9] << 8);
    }
    std::span<const u8> perks = get_string(&r);
    if (perks.size() == 9) {
        for (size_t i = 0; i < 3; i++) {
            if (perks[i * 3] >= 8) continue;
            w.perks[i * 3] = perks[i * 3];
            w.perks[i * 3 + 1] = perks[i * 3 + 1] != 0;
            w.perks[i * 3 + 2] = perks[i * 3 + 2] != 0;
        }
    }
    w.print = get_u64(&r);
    w.workshop = get_u64(&r);
    if (!r.ok) return false;
    *version = v;
    *out = std::move(w);
    return true;
}

std::string coop_where_text(const Coop_Where& w) {
    // Indexed by bit position, so the order must follow Where_Flag.
    static const char* const names[] = {"Raw", "Hardcore", "Ultra", "Sandbox", "Modded", "Fresh", "Free_Play"};
    std::string flags = "[";
    for (int i = 0; i < 7; i++)
        if (w.flags & (1u << i)) {
            // The opening bracket is already in the string, so a size above 1 means that a name
            // came before and a space is due.
            if (flags.size() > 1) flags += ' ';
            flags += names[i];
        }
    flags += ']';
    const std::string key = log_key(w.key);
    char buf[512];
    std::snprintf(buf, sizeof buf, "key \"%s\" stage %d flags %s assist %d print %16" PRIx64 " workshop %" PRIu64,
                  key.c_str(), (int)w.stage, flags.c_str(), (int)w.assist, w.print, w.workshop);
    return buf;
}

f32 coop_guest_carry() {
    const Coop_State& c = coop_state;
    if (c.side != Side::Host || c.phase != Coop_Phase::Connected || !campaign_run.active) return 0;
    // An explicitly set guest carry wins over the other rules. Carry earned in co-op gives 0,
    // since it is not split again. Otherwise the guest gets half, rounded down: 1001 gives 500,
    // and a negative carry gives 0.
    if (stage_economy.guest_carry_set) return stage_economy.guest_carry;
    if (stage_economy.carried_in_coop) return 0;
    return std::floor(std::max(stage_economy.carried, 0.0f) / 2);
}

u64 coop_bytes_print(std::string_view map, std::string_view cmp) {
    // The second file's hash seeds the map's, so swapping the arguments changes the result and
    // both machines must pass them in the same order. The low bit is forced on because 0 stands
    // for "no fingerprint".
    const u64 seed = hash_bytes(cmp.data(), cmp.size(), HASH_SEED_FILES);
    return hash_bytes(map.data(), map.size(), seed) | 1;
}

namespace {

// The fingerprint of a map file and its campaign or scenario file (none: no
// path); 0 when one cannot be read.
u64 files_print(const std::string& map_path, const std::string& file_path) {
    std::string map, cmp;
    if (map_path.empty() || !file_read_all(map_path, &map, PRINT_FILE_MAX)) return 0;
    // An empty path is allowed and hashes as empty text, but a path that is given and cannot be
    // read makes the whole fingerprint 0.
    if (!file_path.empty() && !file_read_all(file_path, &cmp, PRINT_FILE_MAX)) return 0;
    return coop_bytes_print(map, cmp);
}

}  // namespace

u64 coop_entry_print(const Scenario_Entry& e) {
    if (!entry_is_own_map(e)) return 0;
    return files_print(e.map_path, e.file_path);
}

void coop_play_print(u64* print, u64* workshop) {
    Coop_State& c = coop_state;
    *print = 0;
    *workshop = 0;
    if (c.play_key.empty() || c.play_raw) return;
    // coop_where_now comes through here each frame on the host, so the files are read and hashed
    // only when the play key changes or the cache is not marked valid. A result of 0 is cached
    // too, so an unreadable file is not tried again each frame.
    if (!c.print_cached || c.print_key != c.play_key) {
        c.print_key = c.play_key;
        c.print_cached = true;
        // The old values are cleared first, so a play found by neither lookup leaves nothing of
        // the previous map behind.
        c.print_value = 0;
        c.print_workshop = 0;
        c.print_map_path.clear();
        c.print_file_path.clear();
        c.print_name.clear();
        bool listed = false;
        for (const Scenario_Entry& e : scenario_list)
            if (e.key == c.play_key) {
                listed = true;
                c.print_value = coop_entry_print(e);
                // What a Map_Want is answered with.
                c.print_map_path = e.map_path;
                c.print_file_path = e.file_path;
                c.print_name = e.map;
                c.print_workshop = entry_workshop_item(e);
                break;
            }
        // A play the menu does not list (started by its path) is no stock map
        // the guest could have by its key: its own files name it.
        const Coop_Play_Files& f = coop_play_files;
        // Tested on listed, not on a zero fingerprint: a listed stock map has a fingerprint of 0
        // on purpose and must keep it, so that the guest finds it by key.
        if (!listed && !f.map_path.empty()) {
            c.print_value = files_print(f.map_path, f.file_path);
            c.print_map_path = f.map_path;
            c.print_file_path = f.file_path;
            c.print_name = f.map_name;
        }
        coop_log("host: my map \"%s\" has fingerprint %16" PRIx64 ", Workshop item %" PRIu64, c.play_key.c_str(),
                 c.print_value, c.print_workshop);
    }
    *print = c.print_value;
    *workshop = c.print_workshop;
}

static void where_send(const Coop_Where& w, std::vector<u8> now) {
    Coop_State& c = coop_state;
    // The bytes are stored before sending, so the next frame compares equal and stays quiet. The
    // raised version is what tells the guest that there is something new to act on.
    c.where_sent = std::move(now);
    c.where_sent_once = true;
    c.where_version += 1;
    coop_log("host: where I am changed, sending Where v%u: %s (campaign_active %d, play_key \"%s\", app_mode %d)",
             c.where_version, coop_where_text(w).c_str(), campaign_run.active ? 1 : 0, c.play_key.c_str(),
             (int)game_status.app_mode);
    msg_begin(Msg_Kind::Where);
    put_u32(c.where_version);
    c.send.insert(c.send.end(), c.where_sent.begin(), c.where_sent.end());
    coop_send();
}

void coop_host_frame(f32 dt) {
    Coop_State& c = coop_state;
    if (c.side != Side::Host || c.phase != Coop_Phase::Connected || !c.greeted) return;
    // Changes made during a battle are not queued: the first frame after it compares the state as
    // it then stands and sends at most one Where.
    if (c.link.state != Link_State::Up || c.battle_live) return;
    const Coop_Where w = coop_where_now();
    std::vector<u8> now = coop_where_bytes(w);
    // The Where goes ahead of the map pieces and Rules handled below, so in this frame the guest
    // hears of a new map first.
    if (!c.where_sent_once || now != c.where_sent) where_send(w, std::move(now));
    coop_map_want_frame(dt);
    coop_map_send_frame();
    rules_frame(dt);
}

bool coop_on_where(std::span<const u8> message) {
    Coop_State& c = coop_state;
    if (c.side != Side::Guest) return false;
    u32 version = 0;
    Coop_Where w;
    if (!coop_where_read(message, &version, &w)) {
        coop_log("guest: a Where I could not read (%zu bytes), ignored", message.size());
        return false;
    }
    // Taken before the new record is stored, so that the loop at the end can tell which tools this
    // Where opened and put just those on the toolbar.
    bool was_unlocked[16];
    for (int i = 0; i < 16; i++) was_unlocked[i] = tool_unlocked(PLANNING_UNITS[i]);
    c.where_raw.assign(message.begin(), message.end());
    // Compared with the previous record, so this must run before where_got is overwritten below. A
    // map still being received is dropped once the host plays one with another fingerprint.
    if (c.map_recv.active && w.print != c.where_got.print) {
        coop_log("guest: the host moved off map %16" PRIx64 ", so I stop getting it", c.map_recv.print);
        coop_map_recv_clear();
    }
    c.where_got = std::move(w);
    // The first Where of a session fixes whether the run under way is modded.
    if (!c.where_have && campaign_run.active && campaign_run.modded_latch < 0)
        campaign_run.modded_latch = mods_modded_play(mods_state) && !daily_state.active ? 1 : 0;
    // The host's perk slots stand in for ours; perk_host_slots_take checks them.
    perk_host_slots_take(c.where_got.perks);
    // Raised only after the latch test above, which uses it to recognise the first Where. From
    // here on coop_follow_alias may act.
    c.where_have = true;
    c.where_version = version;
    coop_log("guest: got Where v%u: %s", version, coop_where_text(c.where_got).c_str());
    for (int i = 0; i < 16; i++)
        if (!was_unlocked[i] && tool_unlocked(PLANNING_UNITS[i])) coop_slot_add_item(PLANNING_UNITS[i]);
    return true;
}

// Runs in stages: an empty key ends the guest's run, a matching map, mode and stage only updates
// the carry, and anything else starts or advances a play. where_acted holds the last version
// handled, so a failed attempt is not repeated each frame but waits for a new Where.
void coop_follow_alias() {
    Coop_State& c = coop_state;
    if (c.phase == Coop_Phase::Off || c.side != Side::Guest || !c.greeted || !c.where_have) return;
    if (c.battle_live || loading_pending()) return;
    const Coop_Where& w = c.where_got;
    const bool in_run = in_a_run();
    if (w.key.empty()) {
        // A place the host loaded by name is no menu entry here: the guest
        // cannot follow it and is told so, once for each Where.
        const bool free_play = has_flag(w, Where_Flag::Free_Play);
        // A guest outside a run has nothing to leave, so it goes on only to report a place it
        // cannot follow, and the version test keeps that to one message for each Where.
        if (!in_run && !(free_play && c.where_version != c.where_acted)) return;
        c.where_acted = c.where_version;
        if (in_run) {
            coop_log(free_play ? "guest: the host plays a place outside the campaigns, so I leave my run"
                               : "guest: the host is on the menu, so I leave my run");
            c.following = true;
            coop_on_leave_run_impl();
            c.following = false;
        } else {
            coop_log("guest: the host plays a place outside the campaigns, which I cannot follow");
        }
        if (free_play) coop_say_deny(lang_fill("coop.flash.host_free_play", {{"name", c.peer_name}}));
        else coop_say(lang_fill("coop.flash.host_menu", {{"name", c.peer_name}}));
        return;
    }
    bool next_stage = false;
    if (in_run) {
        // A player's map can have different keys on the two machines, so with a fingerprint the
        // match goes by the three alias values noted when this guest last started a play. A map
        // without one must have the same key on both.
        const bool same_map = w.print != 0
                                  ? c.alias_print == w.print && c.alias_local == c.play_key && c.alias_host == w.key
                                  : w.key == c.play_key;
        // The modded flag counts only once the run's latch is fixed; before that, a difference
        // would make the guest restart for no settled reason.
        const bool same_mode = has_flag(w, Where_Flag::Raw) == c.play_raw &&
                               has_flag(w, Where_Flag::Hardcore) == (game_status.run_mode != Run_Mode::Normal) &&
                               has_flag(w, Where_Flag::Ultra) == (game_status.run_mode == Run_Mode::Ultra) &&
                               has_flag(w, Where_Flag::Sandbox) == sandbox_state.sandbox_on &&
                               (campaign_run.modded_latch < 0 ||
                                has_flag(w, Where_Flag::Modded) == (campaign_run.modded_latch == 1));
        if (same_map && same_mode) {
            if ((i64)w.stage == campaign_run.stage) {
                const bool fresh = has_flag(w, Where_Flag::Fresh);
                // The carry is mirrored only after the guest was placed on a later stage with the
                // host's carry. A guest that started at the first stage, or advanced by winning,
                // keeps the carry of its own run.
                if (c.carry_mirrored && (w.carry != stage_economy.carried || fresh != campaign_run.entry_fresh)) {
                    coop_log("guest: the host's carry is now %.0f (fresh %d), was %.0f (fresh %d)", (double)w.carry,
                             fresh ? 1 : 0, (double)stage_economy.carried, campaign_run.entry_fresh ? 1 : 0);
                    carry_take(w.carry, fresh);
                }
                return;
            }
            next_stage = true;
        }
    }
    if (c.where_version == c.where_acted) return;
    c.where_acted = c.where_version;
    coop_log("guest: following Where v%u (in a run %d: key \"%s\" stage %d, game_state %d, app_mode %d)",
             c.where_version, in_run ? 1 : 0, log_key(w.key).c_str(), (int)w.stage,
             (int)game_status.game_state, (int)game_status.app_mode);
    // Marks run changes made by following; each return from here on must lower it again.
    c.following = true;
    // Continuing needs a won stage and a host exactly one ahead. With the host on stage 3, a guest
    // that won stage 2 continues; one still fighting stage 2, or on stage 1, falls through and
    // starts the map again at stage 3.
    if (next_stage && (i64)w.stage == campaign_run.stage + 1 && game_status.game_state == Game_State::Won) {
        coop_log("guest: the host's next stage: campaign_advance");
        c.carry_mirrored = false;
        campaign_continue();
        c.following = false;
        return;
    }
    i64 e = coop_entry_find(w.key, w.print, w.workshop);
    if (e < 0) {
        refresh_scenario_list();
        // The refresh may reorder the list, so the index is looked up anew rather than reused.
        e = coop_entry_find(w.key, w.print, w.workshop);
    }
    const bool map_ok = e >= 0 && scenario_list[(size_t)e].map_present;
    coop_log("guest: menu entry for \"%s\" (fingerprint %16" PRIx64 ", Workshop item %" PRIu64
             ") is %lld of %zu (map ok %d)",
             log_key(w.key).c_str(), w.print, w.workshop, (long long)e, scenario_list.size(), map_ok ? 1 : 0);
    if (e < 0) {
        // Not here: the Workshop copy when the host's map has one, else the host's own.
        const bool ws = w.print != 0 && w.workshop != 0 && c.ws_watch.given_up != w.print && steam_is_up();
        if ((ws && coop_ws_follow(w.print, w.workshop)) || coop_map_ask()) {
            c.following = false;
            return;
        }
    }
    // Reached with no entry when neither way of getting the map started, and also with a listed
    // entry whose map file is absent; that second case does not ask the host for the map.
    if (!map_ok) {
        coop_say_deny(lang_fill("coop.flash.map_missing", {{"name", c.peer_name}}));
        coop_note_send((u8)Note_Code::Map_Missing);
        c.following = false;
        return;
    }
    if (in_run) coop_on_leave_battle();
    // Switched before the play starts, with the configuration reloaded after the flip, because the
    // sandbox layer is read according to this flag.
    if (has_flag(w, Where_Flag::Sandbox) != sandbox_state.sandbox_on) {
        sandbox_state.sandbox_on = !sandbox_state.sandbox_on;
        coop_config_reload();
    }
    if (game_status.app_mode == App_Mode::Menu) coop_requests.globe_focus = e;
    // A copy, because its key is read after play_scenario, and a reference into scenario_list
    // would dangle if the list were rebuilt meanwhile.
    const Scenario_Entry entry = scenario_list[(size_t)e];
    menu_selected = e;
    play_scenario(entry, has_flag(w, Where_Flag::Raw), false, has_flag(w, Where_Flag::Hardcore),
                  has_flag(w, Where_Flag::Ultra), false);
    // The pairing of this machine's key with the host's key and fingerprint; the same-map test
    // reads it on later frames.
    c.alias_local = entry.key;
    c.alias_host = w.key;
    c.alias_print = w.print;
    coop_log("guest: play_scenario(\"%s\") done: campaign_active %d, app_mode %d, map loading %d, menu status \"%s\"",
             entry.key.c_str(), campaign_run.active ? 1 : 0, (int)game_status.app_mode, loading_pending() ? 1 : 0,
             log_key(coop_peer_hidden(menu_status)).c_str());
    // The stage comes from the peer, so it is checked against the guest's own campaign: with 5
    // stages, 1 to 4 are applied, while 0, 5 and negative values leave the play as play_scenario
    // started it. Stage, carry and fresh flag are set before campaign_apply_stage so that it finds
    // the host's values in place.
    if (campaign_run.active && w.stage > 0 && (i64)w.stage < (i64)campaign_run.campaign.stages.size()) {
        campaign_run.stage = w.stage;
        stage_economy.carried = w.carry;
        campaign_run.entry_fresh = has_flag(w, Where_Flag::Fresh);
        c.carry_mirrored = true;
        campaign_apply_stage(w.stage);
    } else {
        c.carry_mirrored = false;
    }
    // A pending load may still open the run, so the host is told of a failure only when neither a
    // campaign nor a load is there.
    if (!campaign_run.active && !loading_pending()) coop_note_send((u8)Note_Code::Cant_Open);
    c.following = false;
}
