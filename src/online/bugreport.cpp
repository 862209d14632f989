/*
 * Collects the player's message and a snapshot of the running game into one JSON text, then either
 * saves it to a local file or posts it from a background thread. bugreport_submit starts this and
 * hands the thread a Bug_Job; the thread reports back through the job's status alone.
 * bugreport_poll has to be called repeatedly afterwards, since it shows the result, frees the job
 * and clears the sending flag that blocks another submit. The typing functions edit the same
 * shared state, while the text field helpers at the end work purely from their arguments.
 */
#include "online/bugreport.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "abilities/tick_extras.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/sesslog_records.h"
#include "campaign/stage.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/str_cat.h"
#include "lang/lang.h"
#include "map/http.h"
#include "mods/mod_files.h"
#include "mods/mods.h"
#include "planning/stock.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/logs_folder.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "platform/build_version.h"
#include "state/sesslog.h"
#include "text/text_measure.h"

Bugreport_State bugreport_state;

namespace {

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return r;
}

// Writes the comma, the quoted key and the colon, so it cannot start an object: the first key
// after each opening brace is written out by hand.
void member(std::string* o, std::string_view k) {
    *o += ',';
    sl_str(o, k);
    *o += ':';
}

void status_set(std::string_view k, std::string_view text) {
    bugreport_state.status_key = std::string(k);
    bugreport_state.status = std::string(text);
}

void status_key(std::string_view k) { status_set(k, k.empty() ? std::string_view() : lang_get(k)); }

// Runs off the main thread and touches its job but not bugreport_state, so the dialog needs no
// lock.
void* bugreport_send_thread(void* arg) {
    Bug_Job* job = (Bug_Job*)arg;
    std::vector<std::string> headers;
    if (!job->token.empty()) headers.push_back("x-bug-report-token: " + job->token);
    const bool ok = http_post(job->url, headers, job->payload, 20);
    // This must stay the last use of the job: once the status is no longer Sending, bugreport_poll
    // may delete it.
    job->status.exchange((u32)(ok ? Bug_Status::Ok : Bug_Status::Failed));
    return nullptr;
}

// Without a service the report is kept in logs/ (logs-local/ while logs/ is
// a link, and the status line names where): bugreport-<UTC>.json, never over
// an earlier one.
bool save_local(std::string_view payload, std::string* path) {
    return logs_file_write("bugreport-" + utc_stamp((i64)time(nullptr)), ".json", std::string(payload) + "\n", path);
}

}  // namespace

void bug_build_payload(std::string* o, std::string_view message, std::string_view contact) {
    // For a custom map the campaign and map names are replaced by "(custom map)", so the report
    // does not carry the player's own names in those two members.
    const bool own = stage_start_state.custom_map;
    const bool active = campaign_run.active;
    *o += "{\"name\":";
    sl_str(o, "quillet");
    member(o, "version");
    sl_str(o, sesslog_git_version());
    member(o, "message");
    sl_str(o, message);
    member(o, "contact");
    sl_str(o, contact);
    member(o, "os");
    sl_str(o, "linux");
    *o += ",\"diagnostics\":{\"app_mode\":";
    sl_str(o, lower(app_mode_name(game_status.app_mode)));
    member(o, "phase");
    sl_str(o, lower(game_state_name(game_status.game_state)));
    member(o, "campaign");
    sl_str(o, own ? "(custom map)" : campaign_run.campaign.name);
    // The stage counts from 0 and scenario_num from 1: the third stage of a campaign gives 2 and
    // 3. Outside a campaign they are 0 and 1.
    str_appendf(o, ",\"campaign_active\":%s,\"stage\":%lld,\"scenario_num\":%lld,\"custom_map\":%s",
                active ? "true" : "false", (long long)(active ? campaign_run.stage : 0),
                (long long)(active ? campaign_run.stage + 1 : 1), own ? "true" : "false");
    member(o, "map");
    sl_str(o, own ? std::string_view("(custom map)") : std::string_view(game_status.map_key));
    str_appendf(o, ",\"window\":{\"w\":%d,\"h\":%d}", (int)app_width(), (int)app_height());
    *o += ',';
    // The comma before is already written and the next text starts with one, so mods_json has to
    // add its member without either.
    mods_json(o);
    const i64 base = battle_extras.head_count;
    // The game speed is kept in halves, so a stored 2 is reported as 1.00.
    str_appendf(o, ",\"money\":%.0f,\"quota_base\":%lld,\"saved_pct\":%.2f,\"game_speed\":%.2f,\"sim_time\":%.1f",
                (f64)stage_globals.money, (long long)base, (f64)battle_saved_percent(),
                (f64)game_status.game_speed / 2.0, (f64)stage_globals.battle_time);
    i64 apcs = 0;
    // The list holds other kinds of vehicle too; only living ones of kind APC are counted.
    for (const Apc& a : vehicles.apcs) apcs += a.alive && a.kind == Apc_Kind::APC;
    const Units& u = units;
    str_appendf(o,
                ",\"units\":{\"civilians\":%lld,\"converting\":%lld,\"zombies\":%lld,\"police\":%lld,"
                "\"corpses\":%lld,\"snipers\":%lld,\"mortars\":%lld,\"garrisons\":%lld,\"turrets\":%lld,"
                "\"mines\":%lld,\"c4\":%lld,\"battleships\":%lld,\"apcs\":%lld}",
                (long long)u.n_civilian, (long long)u.n_converting, (long long)u.n_zombie, (long long)u.n_police,
                (long long)u.n_corpse, (long long)u.n_sniper, (long long)u.n_mortar, (long long)u.n_garrison,
                (long long)u.n_nest, (long long)u.n_mine, (long long)u.n_c4, (long long)u.n_battleship,
                (long long)apcs);
    *o += ",\"kills\":{";
    for (int i = 0; i < KILL_SOURCE_COUNT; i++) {
        if (i) *o += ',';
        sl_str(o, SL_KILL_NAMES[i]);
        str_appendf(o, ":%lld", (long long)u.kills[(size_t)i]);
    }
    *o += "},\"loadout\":{";
    // The names and the levels share one index, so SL_LOADOUT_NAMES must keep the order of
    // Loadout_Item. The three braces after the loop close the loadout, the diagnostics and the
    // whole report.
    for (int i = 0; i < LOADOUT_ITEM_COUNT; i++) {
        if (i) *o += ',';
        sl_str(o, SL_LOADOUT_NAMES[i]);
        str_appendf(o, ":%lld", (long long)loadout_level((Loadout_Item)i));
    }
    *o += "}}}";
}

void bugreport_submit() {
    Bugreport_State& b = bugreport_state;
    // A report saved locally also counts as sent, so nothing more goes out until the flag is
    // cleared. A failed attempt leaves both flags false and may be repeated.
    if (b.sending || b.sent) return;
    if (b.message.empty()) {
        status_key("bugreport.need_message");
        return;
    }
    std::string payload;
    bug_build_payload(&payload, b.message, b.contact);
    const std::string url = online_service_url("/bug-report");
    if (url.empty()) {
        std::string path;
        if (!save_local(payload, &path)) {
            status_key("bugreport.sent_failed");
            return;
        }
        b.sent = true;
        b.saved_path = path;
        const Lang_Pair pairs[] = {{"path", path}};
        // The text has the path filled in, so it is set directly; status_key would show the
        // language text with its placeholder.
        status_set("bugreport.saved_local", lang_fill("bugreport.saved_local", pairs));
        return;
    }
    // The job holds its own copies of the report, address and token, so edits in the dialog cannot
    // reach the thread. It is freed by bugreport_poll, or below when no thread could be started.
    b.job = new Bug_Job;
    b.job->payload = std::move(payload);
    b.job->url = url;
    b.job->token = config.service_token;
    b.sending = true;
    status_key("bugreport.sending");
    pthread_attr_t attr;
    pthread_t th;
    bool started = pthread_attr_init(&attr) == 0;
    if (started) {
        // Nobody joins the thread. Detached, it gives back its resources when it ends, and its end
        // is seen through the job's status.
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        started = pthread_create(&th, &attr, bugreport_send_thread, b.job) == 0;
        pthread_attr_destroy(&attr);
    }
    if (!started) {
        // Nothing is in flight: the report may be sent again.
        delete b.job;
        b.job = nullptr;
        b.sending = false;
        status_key("bugreport.sent_failed");
    }
}

void bugreport_poll() {
    Bugreport_State& b = bugreport_state;
    if (!b.job) return;
    // Read once into a local, so both tests below judge the same value even if the thread finishes
    // in between.
    const Bug_Status s = (Bug_Status)b.job->status.load();
    if (s == Bug_Status::Sending) return;
    if (s == Bug_Status::Ok) {
        status_key("bugreport.sent_ok");
        b.sent = true;
    } else {
        status_key("bugreport.sent_failed");
    }
    // The thread has made its last use of the job by now. The pointer is cleared as well, so the
    // next poll returns at once.
    delete b.job;
    b.job = nullptr;
    b.sending = false;
}

void bugreport_type(u32 code) {
    Bugreport_State& b = bugreport_state;
    // Only printable ASCII is taken, so each typed character is one byte and bugreport_backspace
    // can remove it by dropping the last byte.
    if (code < 32 || code > 126) return;
    if (!b.contact_focused) b.message_scroll = 0;
    std::string& field = b.contact_focused ? b.contact : b.message;
    if (field.size() < (b.contact_focused ? BUG_CONTACT_MAX : BUG_MESSAGE_MAX)) field += (char)code;
}

void bugreport_backspace() {
    Bugreport_State& b = bugreport_state;
    std::string& field = b.contact_focused ? b.contact : b.message;
    if (!field.empty()) field.pop_back();
    if (!b.contact_focused) b.message_scroll = 0;
}

// ---- text fields ----

Field_Metrics field_metrics(f32 x0, f32 y0, f32 x1, f32 y1) {
    Field_Metrics m;
    // A row takes 18 units after 8 of margin: a box 100 high has (100 - 8) / 18 = 5 rows. A box
    // too small for one row still reports one, so callers never get 0.
    m.lines = std::max<i64>((i64)((y1 - y0 - 8) / 18), 1);
    m.multi = (i64)((y1 - y0 - 8) / 18) >= 2;
    // A box for several rows gives up 26 units at the sides and a single-row box 16, with 16 per
    // column: a box of several rows 320 wide holds (320 - 26) / 16 = 18 columns.
    m.width = std::max<i64>((i64)((x1 - x0 - (m.multi ? 26 : 16)) / 16), 1);
    return m;
}

// Cuts the text at newlines and then wraps each piece. The lines are views into the given text, so
// they are valid only as long as it is.
std::vector<std::string_view> field_lines(std::string_view text, i64 width) {
    std::vector<std::string_view> out;
    for (;;) {
        const size_t nl = text.find('\n');
        std::string_view piece = text.substr(0, nl);
        // A blank line still takes a row: an empty text gives one line, and "a" followed by a
        // newline gives two.
        if (piece.empty()) out.push_back(piece);
        while (!piece.empty()) {
            std::string_view line = text_fit(piece, (f32)width);
            // Each pass must take something from the piece or the loop would not end, so when
            // text_fit gives nothing the length comes from text_fit_len.
            if (line.empty()) line = piece.substr(0, (size_t)text_fit_len(piece, width));
            size_t skip = 0;
            if (line.size() < piece.size()) {
                // Looks one character past the line, so a word that ends exactly at the edge stays
                // whole: "abcde fgh" cut after five breaks at the space behind "abcde". Cut after
                // six, "abc defgh" goes back to "abc". A space at the very start is not used, as
                // it would give an empty line.
                const size_t sp = piece.substr(0, line.size() + 1).rfind(' ');
                if (sp != std::string_view::npos && sp > 0) {
                    line = line.substr(0, sp);
                    skip = 1;
                }
            }
            out.push_back(line);
            // The space broken at is dropped along with the line, so the next row does not start
            // with it.
            piece.remove_prefix(line.size() + skip);
        }
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return out;
}

i64 text_area_scroll(i64 scroll, f32 wheel_y, V2 p, f32 x0, f32 y0, f32 x1, f32 y1, std::string_view text) {
    if (!(p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1)) return scroll;
    const Field_Metrics m = field_metrics(x0, y0, x1, y1);
    i64 most = 0;
    if (m.multi) {
        const i64 n = (i64)field_lines(text, m.width).size();
        // The rows that do not fit: 12 lines in a box of 5 give 7, and a text that fits gives 0.
        most = n - std::min(m.lines, n);
    }
    if (wheel_y > 0) return std::min(scroll + 1, most);
    // The old scroll is limited before the step, so after the text has shrunk the first notch
    // already shows: 10 with a limit of 7 becomes 6.
    if (wheel_y < 0) return std::max(std::min(scroll, most) - 1, (i64)0);
    return scroll;
}
