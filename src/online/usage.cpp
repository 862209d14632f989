/*
 * Turns the state of a finished battle into one JSON line, keeps such lines in a capped queue file
 * and posts them in batches from a detached thread. A flush renames the queue to the sending file,
 * builds the body file from it and gives the thread a heap job with a pointer to an atomic cell.
 * The poll later reads that cell, requeues a failed batch while sharing is on, and frees the cell.
 * A non-null cell means an upload is in flight and keeps a second flush from starting. Apart from
 * the request, the thread touches only the body file, its job and the cell.
 */
#include "online/usage.h"

#include <pthread.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/sesslog_records.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "campaign/stage_start.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/str_cat.h"
#include "core/upgrades.h"
#include "map/http.h"
#include "planning/building_classes.h"
#include "planning/ready.h"
#include "planning/stock.h"
#include "platform/files.h"
#include "platform/net.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "state/coop_state.h"
#include "state/daily_state.h"
#include "state/dev_state.h"
#include "state/flash.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "platform/build_version.h"
#include "state/sesslog.h"

Usage_State usage_state;

namespace {

// Indexed by the badge number, which usage_record checks against 8 first.
const char* const BADGE_NAMES[8] = {"None", "Bronze", "Silver", "Gold", "Diamond", "Sapphire", "Emerald", "Ruby"};
// The usage key of each mortar Payload.
const char* const PAYLOAD_KEYS[6] = {"mortar", "gas_mortar", "fire_mortar", "howitzer", "mlrs", "railgun"};

// Every value other than Challenging reads as "adaptive".
const char* mode_word(Difficulty d) { return d == Difficulty::Challenging ? "fixed" : "adaptive"; }

bool run_in_sandbox_or_test() { return sandbox_state.sandbox_on || dev_state.perftest_phase != 0; }

void key(std::string* o, std::string_view k) {
    sl_str(o, k);
    *o += ':';
}

// Writes its comma unconditionally, so it can only follow an earlier member of the same object.
void flag(std::string* o, std::string_view k, bool v) {
    *o += ',';
    key(o, k);
    *o += v ? "true" : "false";
}

// The level bucket of a stacked tower: 1, 2, 3, 4 and above (below 1 counts as 1).
void level_count(i64 counts[4], i64 level) { counts[std::min<i64>(std::max<i64>(level, 1), 4) - 1]++; }

// Towers of levels 1, 1, 3 and 6 give [2,0,1,1]. The list's size goes along as the total, so an
// empty list writes no member.
template <typename T>
void tower_levels(std::string* o, bool* first, std::string_view k, const std::vector<T>& towers) {
    i64 c[4] = {};
    for (const T& t : towers) level_count(c, t.level);
    usage_levels(o, first, k, c, (i64)towers.size());
}

// The slot's Upgrade value picks the sum, so one upgrade found on several tower kinds adds up to a
// single total. The loop ends at the shorter of the slot list and the tower's own ups.
template <typename T>
void tower_ups(i64* sums, const std::vector<T>& towers, Kind kind) {
    const std::span<const Upgrade> slots = tower_upgrade_slots(kind);
    for (const T& t : towers)
        for (size_t s = 0; s < slots.size() && s < t.ups.size(); s++) sums[(int)slots[s]] += t.ups[s];
}

void placed_object(std::string* o, const Plan_Snapshot& p) {
    *o += ",\"placed\":{";
    // One flag is shared by all the calls below, since whichever member is the first with
    // something to report must go without a comma.
    bool first = true;
    tower_levels(o, &first, "garrison", p.garrisons);
    tower_levels(o, &first, "sniper", p.snipers);
    // One pass over the mortars per payload, because each payload has its own key and its own four
    // level buckets.
    for (int pay = 0; pay < 6; pay++) {
        i64 c[4] = {}, n = 0;
        for (const Plan_Mortar& m : p.mortars)
            if ((int)m.payload == pay) level_count(c, m.level), n++;
        usage_levels(o, &first, PAYLOAD_KEYS[pay], c, n);
    }
    tower_levels(o, &first, "turret", p.nests);
    usage_kv(o, &first, "mine", (i64)p.mines.size());
    usage_kv(o, &first, "c4", (i64)p.c4s.size());
    usage_kv(o, &first, "battleship", (i64)p.ships.size());
    usage_kv(o, &first, "safe_zone", (i64)p.zone_sizes.size());
    usage_kv(o, &first, "gate", (i64)p.gates.size());
    // The comparison adds 0 or 1. Whatever is not a corridor counts as a hold: 5 zones with 2
    // corridors give 2 and 3.
    i64 corridors = 0;
    for (const Evac_Zone& e : p.evacs) corridors += e.kind == Evac_Kind::Corridor;
    usage_kv(o, &first, "evac_corridor", corridors);
    usage_kv(o, &first, "evac_hold", (i64)p.evacs.size() - corridors);
    *o += '}';
}

// N comes from the key table, so values must hold at least N entries in the same order as the
// keys. Zero entries are left out, and when all are zero the object is still written, as an empty
// one.
template <typename T, size_t N>
void enum_object(std::string* o, std::string_view name, const char* const (&keys)[N], const T& values) {
    *o += ',';
    key(o, name);
    *o += '{';
    bool first = true;
    for (size_t i = 0; i < N; i++) usage_kv(o, &first, keys[i], (i64)values[i]);
    *o += '}';
}

// The assist level the record carries, or none (the unset value).
i64 record_assist_level() {
    const i64 none = (i64)WHERE_ASSIST_NONE;
    // A co-op guest reports the level held in where_got instead of its own setting. Until
    // where_have is set, the local checks below decide.
    if (coop_state.phase != Coop_Phase::Off && coop_state.side == Side::Guest && coop_state.where_have)
        return coop_state.where_got.assist;
    const bool adaptive = player_settings.difficulty == Difficulty::Adaptive;
    if (!adaptive || stage_start_state.hardcore || stage_start_state.ultra_hardcore || daily_state.active ||
        run_in_sandbox_or_test())
        return none;
    return player_settings.assist_level;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text, which must outlive it and stay unchanged.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

i64 line_feeds(std::string_view s) { return (i64)std::count(s.begin(), s.end(), '\n'); }

// What the upload thread needs, as copies, so it never reads config or usage_state. The worker
// deletes the job, while the cell it points to stays with usage_state and is freed by usage_poll.
struct Upload_Job {
    std::string url, token;
    std::atomic<u32>* cell;
};

void* usage_worker(void* arg) {
    Upload_Job* job = (Upload_Job*)arg;
    std::string body;
    // Failed is the starting value, so a body file that cannot be read still moves the cell off
    // Sending and the poll can finish.
    u32 result = (u32)Bug_Status::Failed;
    // The body is the batch plus a short envelope, hence a read limit above the queue's own cap.
    if (file_read_all(USAGE_BODY_PATH, &body, USAGE_QUEUE_MAX_BYTES * 2)) {
        std::vector<std::string> headers;
        if (!job->token.empty()) headers.push_back("x-bug-report-token: " + job->token);
        // Any refusal is taken as a failure: a busy server's 429 or a 4xx of
        // a service being replaced must not lose what the player agreed to
        // send. The queue's cap bounds what a batch that never goes through
        // can hold back.
        i64 status = 0;
        if (http_post(job->url, headers, body, 30, &status)) result = (u32)Bug_Status::Ok;
    }
    // This must be the worker's last touch of the cell: once the result is visible, usage_poll may
    // free it. The job is a separate allocation and can still be deleted afterwards.
    job->cell->exchange(result);
    delete job;
    return nullptr;
}

}  // namespace

// ---- the record ----

void usage_kv(std::string* o, bool* first, std::string_view k, i64 value) {
    if (value == 0) return;
    if (!*first) *o += ',';
    *first = false;
    key(o, k);
    str_appendf(o, "%lld", (long long)value);
}

void usage_levels(std::string* o, bool* first, std::string_view k, const i64 c[4], i64 total) {
    if (total == 0) return;
    if (!*first) *o += ',';
    *first = false;
    key(o, k);
    str_appendf(o, "[%lld,%lld,%lld,%lld]", (long long)c[0], (long long)c[1], (long long)c[2], (long long)c[3]);
}

// Appends to o from the live globals (run, stage, battle result, ready plan, stock and kills), so
// it has to run while they still describe the battle being recorded.
void usage_record(std::string* o, bool won) {
    const bool active = campaign_run.active;
    *o += "{\"schema\":1,\"scenario\":";
    // A custom map is reported by fixed words, so its own name stays out of the record. A
    // campaign's name comes next, and the progress key serves when there is none.
    if (stage_start_state.custom_map) sl_str(o, "player map");
    else if (!campaign_run.campaign.name.empty()) sl_str(o, campaign_run.campaign.name);
    else sl_str(o, stage_start_state.progress_key);
    // The run's stage counts from 0 and the record from 1: index 2 of 5 stages gives
    // "stage":3,"stages":5. Outside a campaign both are 1.
    str_appendf(o, ",\"stage\":%lld,\"stages\":%lld", (long long)(active ? campaign_run.stage + 1 : 1),
                (long long)(active ? (i64)campaign_run.campaign.stages.size() : 1));
    *o += ",\"difficulty\":";
    sl_str(o, mode_word(player_settings.difficulty));
    flag(o, "hardcore", stage_start_state.hardcore);
    flag(o, "ultra_hardcore", stage_start_state.ultra_hardcore);
    flag(o, "modded", run_is_modded());
    const i64 assist = record_assist_level();
    // Without a level to report the member is left out altogether; the unset value itself is never
    // written.
    if (assist != (i64)WHERE_ASSIST_NONE) str_appendf(o, ",\"assist_level\":%lld", (long long)assist);
    *o += ",\"result\":";
    sl_str(o, won ? "win" : "lose");
    *o += ",\"badge\":";
    // The cast to u8 also covers negative values: -1 becomes 255, fails the bound and writes an
    // empty string instead of reading outside the table.
    sl_str(o, (u8)battle_result.badge < 8 ? BADGE_NAMES[(u8)battle_result.badge] : "");
    str_appendf(o, ",\"saved_pct\":%.1f,\"battle_s\":%.0f", (f64)battle_result.share,
                (f64)stage_globals.battle_time);

    const Plan_Snapshot& plan = stage_flow.ready_plan;
    placed_object(o, plan);
    i64 walls[4] = {};
    for (u8 level : plan.zone_levels) level_count(walls, level);
    str_appendf(o, ",\"wall_levels\":[%lld,%lld,%lld,%lld]", (long long)walls[0], (long long)walls[1],
                (long long)walls[2], (long long)walls[3]);

    // Ability 0 is not counted, here or in the loop that writes the object. The same test keeps
    // the index inside the array.
    i64 abilities[BLDG_ABILITY_COUNT] = {};
    for (const Plan_Pick& pk : plan.picks)
        if (pk.ability > 0 && pk.ability < BLDG_ABILITY_COUNT) abilities[pk.ability]++;
    *o += ",\"abilities\":{";
    bool first = true;
    for (i64 a = 1; a < BLDG_ABILITY_COUNT; a++) usage_kv(o, &first, BLDG_ABILITY_NAMES[a], abilities[a]);
    *o += '}';

    i64 spent[STOCK_ITEM_COUNT];
    // Adding 0.5 before the cast rounds amounts that are not negative to the nearest whole number:
    // 2.6 becomes 3, while 0.4 becomes 0 and is then left out of the object.
    for (int i = 0; i < STOCK_ITEM_COUNT; i++) spent[i] = (i64)(ready_records.spend[(size_t)i] + 0.5f);
    enum_object(o, "spent", SL_STOCK_NAMES, spent);
    str_appendf(o, ",\"money_left\":%.0f", (f64)ready_records.money_at_start);

    i64 picks[LOADOUT_ITEM_COUNT], used[LOADOUT_ITEM_COUNT];
    for (int i = 0; i < LOADOUT_ITEM_COUNT; i++) {
        picks[i] = loadout_level((Loadout_Item)i);
        used[i] = (i64)(stock_state.used[(size_t)i] + 0.5f);
    }
    enum_object(o, "loadout", SL_LOADOUT_NAMES, picks);
    i64 ups[UPGRADE_COUNT] = {};
    // With unit upgrades hidden the sums stay 0 and the record carries an empty "upgrades" object.
    if (!config.hide_unit_upgrades) {
        tower_ups(ups, plan.garrisons, Kind::Garrison);
        tower_ups(ups, plan.snipers, Kind::Sniper);
        tower_ups(ups, plan.mortars, Kind::Mortar);
        tower_ups(ups, plan.nests, Kind::Nest);
        tower_ups(ups, plan.ships, Kind::Battleship);
    }
    enum_object(o, "upgrades", UPGRADE_NAMES, ups);
    enum_object(o, "used", SL_LOADOUT_NAMES, used);
    enum_object(o, "kills", SL_KILL_NAMES, units.kills);
    *o += '}';
}

void usage_battle_end(bool won) {
    if (!usage_state.sharing || run_in_sandbox_or_test()) return;
    std::string line;
    usage_record(&line, won);
    line += '\n';
    // An append refused by the cap or a failed write returns the old count, so a full queue still
    // asks for an upload after each battle. An unreadable queue returns 0 and starts nothing.
    if (usage_queue_append(line) >= USAGE_FLUSH_RECORDS) usage_flush();
}

// Flushes at once, without waiting for USAGE_FLUSH_RECORDS, so battle records already queued go
// out in the same batch.
void usage_difficulty_event(u8 previous) {
    if (!usage_state.sharing || player_settings.difficulty == Difficulty::Unset) return;
    std::string line = "{\"schema\":1,\"event\":\"difficulty\",\"difficulty\":";
    sl_str(&line, mode_word(player_settings.difficulty));
    if (previous != 0) {
        line += ",\"from\":";
        sl_str(&line, mode_word((Difficulty)previous));
    }
    line += "}\n";
    usage_queue_append(line);
    usage_flush();
}

// ---- the queue ----

i64 usage_queue_append(std::string_view lines) {
    dir_make_all("cache/usage");
    std::string queue;
    const File_Read read = file_read_why(USAGE_QUEUE_PATH, &queue, USAGE_QUEUE_MAX_BYTES);
    if (read != File_Read::Ok && read != File_Read::Missing) {
        // A queue that is there but cannot be read is kept as it is.
        printf("usage: %s cannot be read; a record was dropped\n", USAGE_QUEUE_PATH);
        return 0;
    }
    // A last line left unterminated (a cut-off write, a hand edit) is ended
    // first: glued to it, the new record would no longer parse and be lost.
    const std::string_view end = queue.empty() || queue.back() == '\n' ? "" : "\n";
    const i64 before = line_feeds(queue);
    // The sum covers the old text, the added line feed and the new lines; landing exactly on the
    // cap is allowed. Lines passed together are taken or refused as a whole.
    if (queue.size() + end.size() + lines.size() > USAGE_QUEUE_MAX_BYTES) return before;
    queue += end;
    queue += lines;
    // The whole queue is rewritten, old lines included. On failure the count from before the
    // append is what callers get.
    if (!write_file_atomic(USAGE_QUEUE_PATH, queue)) {
        printf("usage: %s could not be written; a record was dropped\n", USAGE_QUEUE_PATH);
        return before;
    }
    return line_feeds(queue);
}

i64 usage_queued() {
    std::string queue;
    if (!file_read_all(USAGE_QUEUE_PATH, &queue, USAGE_QUEUE_MAX_BYTES)) return 0;
    return line_feeds(queue);
}

void usage_body_build(std::string* out, std::string_view id, std::string_view version, std::string_view batch,
                      i64* dropped) {
    *dropped = 0;
    *out += "{\"name\":";
    sl_str(out, "quillet");
    *out += ",\"install\":";
    sl_str(out, id);
    *out += ",\"version\":";
    sl_str(out, version);
    *out += ",\"os\":";
    sl_str(out, "linux");
    *out += ",\"records\":[";
    bool first = true;
    // Trimming makes a batch of nothing but white space skip the loop, which leaves "records":[]
    // in the body.
    std::string_view rest = trim(batch);
    while (!rest.empty()) {
        // The last line needs no line feed: npos makes substr take all that remains, and rest
        // becomes empty to end the loop.
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        // Lines with CRLF endings lose the carriage return here, so a blank one counts as empty
        // and is skipped without adding to dropped.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // Only a whole JSON object joins the body: anything else would break it.
        // The JSON reader takes a NUL byte for the end of its text, so a line
        // holding one could pass with the bytes after it.
        if (line.front() != '{' || line.find('\0') != std::string_view::npos || !nlohmann::json::accept(line)) {
            (*dropped)++;
            continue;
        }
        // The comma depends on lines accepted so far, so a dropped line never leaves a stray one.
        if (!first) *out += ',';
        first = false;
        *out += line;
    }
    *out += "]}";
}

// Trailing slashes are stripped because path brings its own leading one. The static warned holds
// the last address complained about: the same bad address is reported once, and changing it to
// another bad one reports again.
std::string online_service_url(std::string_view path) {
    static std::string warned;
    std::string base = config.service_url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) return {};
    if (!url_split(base).ok) {
        if (warned != base) printf("online: [online] service_url is not an http:// or https:// address; nothing is sent\n");
        warned = base;
        return {};
    }
    return base + std::string(path);
}

void usage_flush() {
    Usage_State& u = usage_state;
    if (u.cell || !u.sharing || u.id.empty()) return;
    const std::string url = online_service_url("/quillet-usage");
    if (url.empty()) return;
    // A batch left from an earlier run joins the queue first: it is never renamed over.
    if (path_exists(USAGE_SENDING_PATH)) {
        std::string left;
        // A leftover batch that cannot be read ends the flush, since the rename further down would
        // replace it.
        if (!file_read_all(USAGE_SENDING_PATH, &left, USAGE_QUEUE_MAX_BYTES)) return;
        usage_queue_append(left);
        file_delete(USAGE_SENDING_PATH);
    }
    std::string queue;
    if (!file_read_all(USAGE_QUEUE_PATH, &queue, USAGE_QUEUE_MAX_BYTES)) return;
    // A view into queue, which must therefore stay unchanged until usage_body_build has run.
    const std::string_view batch = trim(queue);
    if (batch.empty()) return;
    // The rename takes the whole queue in one step. Records appended during the upload start a new
    // queue file and do not mix with the batch in flight.
    if (!file_rename(USAGE_QUEUE_PATH, USAGE_SENDING_PATH)) return;
    std::string body;
    i64 dropped = 0;
    usage_body_build(&body, u.id, sesslog_git_version(), batch, &dropped);
    if (dropped > 0) printf("usage: %lld queued line(s) were not JSON objects and were dropped\n", (long long)dropped);
    if (!file_write_all(USAGE_BODY_PATH, body)) {
        // Nothing has been queued since the rename above, so moving the batch back replaces no
        // newer records.
        file_rename(USAGE_SENDING_PATH, USAGE_QUEUE_PATH);
        return;
    }
    // The cell starts as Sending before the thread exists, so the poll cannot mistake an upload
    // that has barely begun for a finished one.
    u.cell = new std::atomic<u32>((u32)Bug_Status::Sending);
    Upload_Job* job = new Upload_Job{url, config.service_token, u.cell};
    pthread_attr_t attr;
    pthread_t th;
    bool started = pthread_attr_init(&attr) == 0;
    if (started) {
        // Detached because nobody joins the thread; the cell is the only way its outcome comes
        // back.
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        // From a successful create on, the job belongs to usage_worker. Only when no thread
        // started may it be deleted here.
        started = pthread_create(&th, &attr, usage_worker, job) == 0;
        pthread_attr_destroy(&attr);
    }
    if (!started) {
        // The batch goes back and nothing stays in flight.
        printf("usage: the upload thread could not start; the records stay queued\n");
        delete job;
        delete u.cell;
        u.cell = nullptr;
        std::string sending;
        if (file_read_all(USAGE_SENDING_PATH, &sending, USAGE_QUEUE_MAX_BYTES)) usage_queue_append(sending);
        file_delete(USAGE_SENDING_PATH);
        file_delete(USAGE_BODY_PATH);
    }
}

// Does nothing until the cell leaves Sending, then settles the upload once and goes idle.
void usage_poll() {
    Usage_State& u = usage_state;
    if (!u.cell) return;
    const Bug_Status s = (Bug_Status)u.cell->load();
    if (s == Bug_Status::Sending) return;
    if (s == Bug_Status::Ok) u.batches_sent++;
    // If sharing was switched off during the upload, a failed batch is not put back. Otherwise it
    // joins behind any records queued meanwhile and waits for the next flush, as nothing is resent
    // from here.
    if (s == Bug_Status::Failed && u.sharing) {
        std::string sending;
        if (file_read_all(USAGE_SENDING_PATH, &sending, USAGE_QUEUE_MAX_BYTES)) usage_queue_append(sending);
    }
    file_delete(USAGE_SENDING_PATH);
    file_delete(USAGE_BODY_PATH);
    // The worker no longer uses the cell once it has stored a result, so it can be freed. Clearing
    // the pointer is what lets usage_flush start again.
    delete u.cell;
    u.cell = nullptr;
}

// The saved sharing flag and id must be in usage_state before this runs: with sharing still false
// every queued record is deleted, and with an empty id the flush sends nothing.
void usage_launch() {
    if (!usage_state.sharing) {
        usage_files_delete();
        return;
    }
    std::string text;
    if (file_read_all(USAGE_SENDING_PATH, &text, USAGE_QUEUE_MAX_BYTES)) {
        usage_queue_append(text);
        file_delete(USAGE_SENDING_PATH);
    }
    usage_flush();
}

std::string usage_id_make() {
    static const char digits[] = "0123456789abcdef";
    u8 bytes[16];
    // An empty id does not switch sharing off, but usage_flush refuses to send without one.
    if (!net_random_bytes(bytes, sizeof bytes)) return {};
    std::string id;
    for (u8 b : bytes) {
        // High half first: 0xa7 becomes "a7", so 16 bytes give 32 digits.
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

// Leaves the cell alone. An upload in flight carries on, and usage_poll still frees the cell when
// it ends.
void usage_files_delete() {
    file_delete(USAGE_QUEUE_PATH);
    file_delete(USAGE_SENDING_PATH);
    file_delete(USAGE_BODY_PATH);
}

// ---- console ----

void usage_console_send() {
    // Counted before the flush, which renames the queue away. The number is shown only if an
    // upload is in flight afterwards.
    const i64 queued = usage_queued();
    usage_flush();
    char buf[FLASH_BYTES];
    snprintf(buf, sizeof buf, "sharing %s: %lld record(s) sending, %lld batch(es) sent this session",
             usage_state.sharing ? "on" : "off", (long long)(usage_state.cell ? queued : 0),
             (long long)usage_state.batches_sent);
    flash_raise(buf, false);
}

// Builds a record from the present state whether or not sharing is on, and queues nothing. Any
// game state other than Won is printed as "lose".
void usage_console_dump() {
    std::string line;
    usage_record(&line, game_status.game_state == Game_State::Won);
    printf("%s\n", line.c_str());
    char buf[FLASH_BYTES];
    snprintf(buf, sizeof buf, "record printed (%lld bytes); sharing %s, %lld queued", (long long)line.size(),
             usage_state.sharing ? "on" : "off", (long long)usage_queued());
    flash_raise(buf, false);
}
