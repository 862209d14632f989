// The custom-map screen's behaviour: its input, the live search while the
// player types, picking a listed place or a district, CREATE and BUSIEST SPOT
// starting a build, and the frame's poll that turns the build's progress into
// the status line and its result into the next screen.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/custom_rebuild.h"
#include "campaign/scenario_list.h"
#include "campaign/stage.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "core/game_status.h"
#include "editor/custom_dialogs.h"
#include "editor/custom_screen.h"
#include "editor/editor_open.h"
#include "editor/editor_state.h"
#include "lang/lang.h"
#include "map/countries.h"
#include "map/geobuild.h"
#include "map/town_keys.h"
#include "map/town_query.h"
#include "map/town_search.h"
#include "map/towns.h"
#include "menus/menu_actions.h"
#include "menus/settings.h"
#include "menus/widgets.h"
#include "platform/files.h"
#include "state/flash.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "text/text_measure.h"

namespace {

// The slot owns the job until custom_poll moves it out, so a job that has finished but is not yet
// collected still counts as running.
bool job_runs() { return custom_slot.job != nullptr; }

bool in_menus() { return game_status.app_mode == App_Mode::Menu || game_status.app_mode == App_Mode::Globe; }

i64 search_row() { return std::clamp<i64>(country_search, 0, COUNTRY_COUNT - 1); }

// An unknown country code falls back to row 0, so callers can use the result as a table row
// without checking it.
i64 table_country() {
    i64 c = country_index(towns.index.country);
    return c < 0 ? 0 : c;
}

// A digit is what tells a postal code from a place name: custom_submit looks such text up as a
// code, and custom_town_search never lists towns for it.
bool has_digit(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string cut_to(std::string_view s, size_t max) { return std::string(text_cut_bytes(s, max)); }

i64 now_ns() {
    // The steady clock does not jump when the system time is set, so the stall seconds in
    // custom_poll stay right.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string kind_text(Place_Kind kind) {
    // The order must match the numbers of Place_Kind, since the value is the index. A kind past
    // the last name adds nothing to the key.
    static constexpr const char* names[] = {"city", "town", "village", "hamlet", "district"};
    std::string key = "custom.kind_";
    if ((u8)kind < 5) key += names[(u8)kind];
    return std::string(lang_get(key));
}

// The world index may answer a query.
bool world_may_answer(const Town_Query& q) { return q.world && towns.world_state == Towns_State::Ready; }

bool towns_ready() { return towns.state == Towns_State::Ready; }

// The job takes the slot and its worker starts; the status line says so.
void job_begin(std::unique_ptr<Custom_Job> job, std::string_view status_key) {
    // What an earlier build left in the slot goes first, or custom_poll would hand its entry and
    // play wish to apply_result with this job's result.
    custom_slot.entry = {};
    custom_slot.play_when_done = false;
    custom_slot.seen_step = custom_slot.seen_done = -1;
    // The slot must own the job before the worker starts. After the move the parameter is empty,
    // so the start takes its pointer from the slot.
    custom_slot.job = std::move(job);
    custom_status(lang_get(status_key), false, false);
    custom_job_start(custom_slot.job.get());
}

// The screen shows again with what a build asked for.
void reopen_for_cross() {
    Custom_Screen& s = custom_screen;
    // Outside the menus the screen stays shut, so a stage or the editor is not interrupted. A
    // screen that is already open is not opened again, which would reset its focus and status.
    if (!in_menus()) return;
    if (!s.open) custom_screen_open();
}

// Whether the key of an entry's region part names this town's area.
bool region_matches(std::string_view region_key, const Town_Row& row) {
    // Levels 0 to 2 of town_name_find count as a match here, looser than the 0 to 1 that
    // existing_entry_for asks of the name itself. An empty needle is refused, so a town with no
    // region code or subregion does not match through the blank.
    auto holds = [&](std::string_view needle) {
        if (needle.empty()) return false;
        int lv = town_name_find(needle, region_key);
        return lv >= 0 && lv <= 2;
    };
    if (holds(town_key(row.region_code)) || holds(town_key(row.subregion))) return true;
    // The country counts as an area too: by its code, by its label in the current language and by
    // its English name, so an entry titled in English is still recognised in another language.
    i64 c = table_country();
    if (holds(town_key(towns.index.country)) || holds(town_key(country_label(c)))) return true;
    std::string english_key = "country." + std::string(country_code(c));
    if (holds(town_key(lang_get_english(english_key)))) return true;
    // The keys are one string split at '|'. For "a|b" the loop tests "a", drops two characters,
    // then tests "b"; with no bar left, the whole rest is tested and the loop ends.
    std::string_view keys = row.region_keys;
    while (true) {
        size_t bar = keys.find('|');
        if (holds(keys.substr(0, bar))) return true;
        if (bar == std::string_view::npos) return false;
        keys.remove_prefix(bar + 1);
    }
}

// The menu entry that is already a map of this town, or -1.
i64 existing_entry_for(const Town_Row& row) {
    i64 found = -1;
    // Starting at 2 lets only levels 0 and 1 in. A later entry replaces an earlier one only with a
    // lower level, so among equals the first in the list wins.
    int best = 2;
    for (size_t i = 0; i < scenario_list.size(); ++i) {
        const Scenario_Entry& e = scenario_list[i];
        if (e.name == "(default)" && e.file_path.empty()) continue;
        std::string shown = entry_display_name(e);
        // The title is split at its first comma: "Springfield, Illinois" gives the name
        // "Springfield" and the region "Illinois". Without a comma the whole title is the name and
        // the region stays empty.
        size_t comma = shown.find(',');
        std::string_view all = shown;
        std::string_view n = text_trim(all.substr(0, comma));
        std::string_view r = comma == std::string::npos ? std::string_view{} : text_trim(all.substr(comma + 1));
        std::string kn = town_key(n);
        int lv = -1;
        // The town's name and its alternative name are both tried, and the better (lower) level of
        // the two counts.
        for (std::string_view k : {row.name_key, row.alt_key}) {
            if (k.empty()) continue;
            int l = town_name_find(k, kn);
            if (l >= 0 && l <= 1 && (lv < 0 || l < lv)) lv = l;
        }
        if (lv < 0 || lv >= best) continue;
        // A title with a region must name this town's area, which keeps towns of the same name
        // apart. A title without one is accepted on its name alone.
        if (!r.empty() && !region_matches(town_key(r), row)) continue;
        found = (i64)i;
        best = lv;
    }
    return found;
}

// Cross street questions lead back to the form and other failures become status text. A success is
// looked up in the refreshed menu list and then played, offered in the made dialog or editor, or
// just reported, depending on how the job was started and where the player is now.
void apply_result(std::unique_ptr<Custom_Job> job, const Scenario_Entry& kept, bool play_when_done) {
    Custom_Screen& s = custom_screen;
    const Geo_Result& r = job->result;
    s.result_status = (u32)r.status;
    s.result_title = r.title;
    s.result_stages = r.stage_count;
    s.result_buildings = r.building_count;
    switch (r.status) {
    case Geo_Status::Cross_Not_Found:
        // Reopening comes first because custom_screen_open puts the focus on the place field and
        // clears the status and the suggested streets; the lines after it set those again.
        reopen_for_cross();
        s.list_open = false;
        s.focus = Custom_Field::Cross;
        custom_status(custom_lookup_status_text(*job), true, false);
        s.streets_there = r.suggestions;
        return;
    case Geo_Status::Need_Cross:
        reopen_for_cross();
        s.cross_needed = true;
        s.list_open = false;
        s.focus = Custom_Field::Cross;
        // Unlike a cross street that was not found, this is a request for more input, so it is not
        // shown as an error.
        custom_status(custom_lookup_status_text(*job), false, false);
        return;
    case Geo_Status::Ok: break;
    default: {
        std::string text = custom_lookup_status_text(*job);
        // With the screen closed its own status line is not seen, so the menu's line carries the
        // text. A rebuild reports there even while the screen is open.
        if (job->keep_campaign || !s.open) set_menu_status(text);
        custom_status(text, true, false);
        if (r.status == Geo_Status::Code_Not_Found && in_menus()) custom_fail_dialog(job->postal_code, job->country);
        return;
    }
    }
    // The list is read again before the search so that it can hold the campaign just written.
    // Entry numbers taken before this line must not be used after it.
    refresh_scenario_list();
    i64 found = -1;
    for (size_t i = 0; i < scenario_list.size(); ++i) {
        const Scenario_Entry& e = scenario_list[i];
        // A rebuild that keeps its campaign is also found by that campaign's own file, as the
        // result's path may differ from it.
        if (custom_same_path(e.file_path, r.campaign_path) ||
            (job->keep_campaign && custom_same_path(e.file_path, job->campaign_file))) {
            found = (i64)i;
            break;
        }
    }
    // A rebuild goes on to play whether or not the list holds its entry. Any other build plays
    // only when that was asked for and the entry was found.
    if (job->keep_campaign || (play_when_done && found >= 0)) {
        // An entry the list does not hold (started from a file) is played as
        // it was asked for, with its map back.
        if (!job->keep_campaign) custom_screen_close();
        // This is a copy, so the map fields set below change neither the list nor the kept entry.
        Scenario_Entry entry = found >= 0 ? scenario_list[(size_t)found] : kept;
        if (found < 0) {
            entry.map_path = r.map_path;
            entry.map_present = path_is_file(r.map_path);
        }
        set_menu_status("");
        // The result can arrive during a stage or in the editor. The checkpoint is taken while the
        // old campaign is still loaded, then the campaign is cleared and the mode set back to the
        // menu before the new one starts.
        if (!in_menus()) {
            stage_checkpoint();
            campaign_clear();
            game_status.app_mode = App_Mode::Menu;
        }
        Play_Outcome o = play_scenario(entry, false, false, false, false, false);
        if (o == Play_Outcome::Refused && !stage_start_state.status.empty()) set_menu_status(stage_start_state.status);
        return;
    }
    const std::string stages = std::to_string(r.stage_count), buildings = std::to_string(r.building_count);
    // Only a player still on the open screen is asked what to do with the map. If the menu list
    // does not hold it, the editor opens it directly by its stem.
    if (job->mine && s.open && in_menus()) {
        custom_screen_close();
        set_menu_status("");
        if (found >= 0) custom_made_dialog(found, r);
        else if (editor_load_game(r.stem, -1))
            editor_status_set("editor.status.made_from_postal", false, {{"n", stages}, {"buildings", buildings}});
        return;
    }
    // The player has moved on, so nothing is started. The news goes to the menu's line and also to
    // the editor's status or a flash in play, whichever is on view.
    custom_screen_close();
    const std::string title = custom_shown(r.title);
    set_menu_status(lang_fill("custom.made_mine", {{"name", title}, {"n", stages}}));
    if (game_status.app_mode == App_Mode::Editor)
        editor_status_set("custom.made_mine", false, {{"name", title}, {"n", stages}});
    if (game_status.app_mode == App_Mode::Play)
        flash_raise(text_cut_bytes(lang_fill("custom.ready_flash", {{"name", title}}), 160), false);
}

void field_backspace() {
    Custom_Screen& s = custom_screen;
    std::string& f = s.focus == Custom_Field::Place ? s.place : s.cross;
    if (f.empty()) return;
    f.pop_back();
    // Searching again also drops the earlier pick, so a shortened name cannot build the town that
    // was picked before. The cross field has no list and needs no search.
    if (s.focus == Custom_Field::Place) custom_town_search();
}

void widget_act(const Widget& w) {
    switch (w.act) {
    case Menu_Act::Custom_Create: return custom_submit(false);
    case Menu_Act::Custom_Busiest: return custom_submit(true);
    case Menu_Act::Custom_Blank: return menu_open_editor();
    case Menu_Act::Custom_Downtown: {
        const Custom_Screen& s = custom_screen;
        i64 d = (i64)w.value;
        // A negative value stands for the picked town itself; the others index the offered
        // districts. An index past the present count does nothing.
        if (d < 0) return custom_build_start(s.picked_town);
        if (d < s.district_count) custom_build_start(s.districts[(size_t)d]);
        return;
    }
    case Menu_Act::Custom_Close: return custom_screen_close();
    default: return;
    }
}

}  // namespace

void custom_status(std::string_view text, bool error, bool hint) {
    Custom_Screen& s = custom_screen;
    s.status = cut_to(text, CUSTOM_STATUS_MAX);
    s.status_error = error;
    s.status_hint = hint;
}

namespace {

// The screen starts on the player's country; when the installed geodata
// lists no place there (a bake of one region, say), it starts on the
// country the geodata covers, so a typed town name is found there at once.
void start_on_covered_country() {
    const Custom_Screen& s = custom_screen;
    // Only an open, untouched form is moved to another country, never one with typed text or a
    // pick. custom_screen_open calls this in case the world index is already loaded,
    // custom_world_arrived when it comes in later.
    if (!s.open || s.picked || !text_trim(s.place).empty() || towns.world_state != Towns_State::Ready) return;
    if (world_has_country(towns.world, search_row())) return;
    const i64 n = world_main_country(towns.world);
    if (n < 0) return;
    player_settings.custom_country = n;
    player_settings.custom_country_read.clear();
    // The setting is written before the search because town_query_key reads the typed text against
    // custom_country.
    custom_search_country(n);
}

}  // namespace

void custom_screen_open() {
    Custom_Screen& s = custom_screen;
    s.open = true;
    s.list_open = false;
    s.selected = 0;
    // Only the list, the suggestions and the status start afresh. The typed place and cross
    // streets, and a picked town, are kept from the last visit.
    town_results.count = 0;
    s.focus = Custom_Field::Place;
    custom_clear_suggestions();
    custom_status("", false, false);
    custom_world_want();
    if (towns.state == Towns_State::Missing) custom_status_set();
    // This must follow s.open = true, as it does nothing while the screen is closed.
    start_on_covered_country();
    if (player_settings.cursor_hidden) {
        app_show_mouse(true);
        player_settings.cursor_hidden = false;
    }
}

void custom_screen_close() {
    Custom_Screen& s = custom_screen;
    s.open = false;
    // A pick still waiting for its country's towns is dropped, so their arrival does not complete
    // it later. A running build is not stopped; custom_poll goes on reporting it on the menu's
    // line.
    s.pending_country.clear();
    world_index_release();
}

void custom_clear_suggestions() { custom_screen.streets_there.clear(); }

std::string custom_towns_hint() {
    i64 c = search_row();
    std::string code(lang_get(custom_code_label(country_code(c))));
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& ch : code) ch = (char)std::tolower((unsigned char)ch);
    switch (towns.state) {
    case Towns_State::None:
    case Towns_State::Loading: return std::string(lang_get("custom.towns_loading"));
    case Towns_State::Missing:
        return std::string(lang_fill("custom.towns_missing", {{"country", country_label(c)}, {"code", code}}));
    case Towns_State::Off: return std::string(lang_get("custom.not_set_up"));
    case Towns_State::Ready:
    case Towns_State::Failed: return std::string(lang_fill("custom.towns_failed", {{"code", code}}));
    }
    return {};
}

void custom_status_set() {
    Towns_State t = towns.state;
    // Only a feature that is not set up counts as an error. Missing or failed towns are a hint,
    // and loading is neither.
    custom_status(custom_towns_hint(), t == Towns_State::Off, t == Towns_State::Missing || t == Towns_State::Failed);
}

void custom_search_country(i64 n) {
    Custom_Screen& s = custom_screen;
    // An unknown or unchanged country leaves the form alone. On a real change the pick and the
    // districts must go, because they are row numbers in the previous country's table.
    if (n >= 0 && n < COUNTRY_COUNT && n != country_search) {
        country_search = n;
        s.cross_needed = false;
        s.district_count = 0;
        s.list_open = false;
        s.picked = false;
        custom_towns_want();
        if (towns.state == Towns_State::Missing) custom_status_set();
    }
    // This also runs when the country did not change, so the loading message can be shown again. n
    // is clamped because it may still be out of range here.
    if (towns.state == Towns_State::Loading)
        custom_status(lang_fill("custom.searching_country", {{"country", country_label(std::clamp<i64>(n, 0, COUNTRY_COUNT - 1))}}),
                      false, false);
}

void custom_town_search() {
    Custom_Screen& s = custom_screen;
    // Every edit voids what the old text led to, even if the new text is empty or cannot be
    // searched.
    s.pending_country.clear();
    s.district_count = 0;
    s.cross_needed = false;
    town_results.count = 0;
    s.selected = 0;
    s.list_open = false;
    s.picked = false;
    std::string t(text_trim(s.place));
    if (t.empty()) return;
    Town_Query q = town_query_key(t, player_settings.custom_country);
    const i64 c = search_row();
    std::string text;
    if (q.country != c) {
        // The text reads as another country than the one searched. The search moves there and
        // stops; custom_towns_arrived runs it again once the towns are in. If the searched country
        // is the other reading and this text already caused a switch, the search stays and uses
        // that reading, so the two cannot alternate for ever.
        if (q.other_country != c || (q.named_country >= 0 && t != s.switch_query)) {
            s.switch_query.clear();
            custom_search_country(q.country);
            return;
        }
        text = q.other_country >= 0 ? q.other_place : q.place;
    } else {
        text = q.place;
    }
    if (has_digit(text)) return;
    // Until the country's own table is loaded, the world index can answer instead. With neither,
    // the hint is shown, unless a running build is using the status line.
    if (!towns_ready() && !world_may_answer(q)) {
        if (!job_runs()) custom_status_set();
        return;
    }
    towns_search_all(q, text);
    s.list_open = town_results.count > 0;
    // No hit in a loaded table gives the text's other reading one try. If country A finds nothing,
    // the text is noted in switch_query and B is searched; if B finds nothing either, the noted
    // text ends it there.
    if (town_results.count == 0 && towns_ready()) {
        i64 m = q.country == c ? q.other_country : q.country;
        if (m < 0 || m == c || t == s.switch_query) return;
        s.switch_query = cut_to(t, CUSTOM_PLACE_MAX);
        custom_search_country(m);
    }
}

void custom_pick_suggestion(i64 i) {
    if (i < 0 || i >= town_results.count) return;
    // This is a copy, as the picking and searching below may change the shared results.
    const Town_Result res = town_results.items[(size_t)i];
    if (res.source == Town_Source::Towns) return custom_pick_town(res.row);
    // A row of the world index is only a pointer into another country's table. That table is
    // requested, and the pick waits in the pending fields until custom_place_status can resolve
    // it.
    if (res.row < 0 || res.row >= (i64)towns.world.rows.size()) return;
    const World_Row& row = towns.world.rows[(size_t)res.row];
    std::string code(row.country, 2);
    i64 c = country_index(code);
    if (c < 0) return;
    Custom_Screen& s = custom_screen;
    s.list_open = false;
    s.place = cut_to(world_label(res.row, town_results.text) + ", " + std::string(country_label(c)), CUSTOM_PLACE_MAX);
    // The name and row number are copied out before the country changes, so the pick no longer
    // depends on the world index.
    std::string name = towns.world.text.substr(row.text_off, row.name_len);
    u32 in_country = row.row;
    custom_search_country(c);
    s.pending_country = code;
    s.pending_row = in_country;
    s.pending_name = name;
    // If the country's table is already loaded, the pick is completed at once instead of waiting
    // for an arrival.
    custom_place_status();
}

void custom_place_status() {
    Custom_Screen& s = custom_screen;
    // Nothing happens until the loaded table is the pending country's and no load is running; the
    // pick stays pending meanwhile.
    if (s.pending_country.empty() || s.pending_country != towns.index.country || towns.job) return;
    std::string name = s.pending_name;
    i64 at = s.pending_row;
    s.pending_country.clear();
    if (!towns_ready()) return custom_status_set();
    const std::vector<Town_Row>& rows = towns.index.rows;
    // The row number counts only if the name found there agrees. Otherwise the first row of that
    // name is taken, in case the table is ordered differently from the world index.
    if (at >= 0 && at < (i64)rows.size() && rows[(size_t)at].name == name) return custom_pick_town(at);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) return custom_pick_town((i64)i);
    custom_status(lang_get("custom.no_place"), true, false);
}

void custom_pick_town(i64 a) {
    const std::vector<Town_Row>& rows = towns.index.rows;
    if (a < 0 || a >= (i64)rows.size()) return;
    Custom_Screen& s = custom_screen;
    // This is a row number in towns.index and means nothing once another country's table is
    // loaded.
    s.picked_town = a;
    s.pending_country.clear();
    s.list_open = false;
    s.picked = true;
    s.district_count = 0;
    std::string label = town_label(a, "");
    i64 c = table_country();
    // The country is added when it is not the player's own, so that reading the field again still
    // leads to the right one.
    if (c != std::clamp<i64>(player_settings.custom_country, 0, COUNTRY_COUNT - 1))
        label += ", " + std::string(country_label(c));
    s.place = cut_to(label, CUSTOM_PLACE_MAX);
    const Town_Row& row = rows[(size_t)a];
    const f32 max_radius = config.custom_max_radius;
    if (row.radius > max_radius) {
        // Too big for one campaign: its districts are offered as centres.
        std::vector<i64> parts;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].parent == a) parts.push_back((i64)i);
        // Districts go by bonus, then population, with full ties left in table order. Those beyond
        // CUSTOM_DISTRICTS_MAX are dropped from the end.
        std::stable_sort(parts.begin(), parts.end(), [&](i64 x, i64 y) {
            const Town_Row &p = rows[(size_t)x], &q = rows[(size_t)y];
            if (p.bonus != q.bonus) return p.bonus > q.bonus;
            return p.population > q.population;
        });
        s.district_count = std::min<i64>((i64)parts.size(), CUSTOM_DISTRICTS_MAX);
        for (i64 i = 0; i < s.district_count; ++i) s.districts[(size_t)i] = parts[(size_t)i];
        f64 r_km = (f64)max_radius / 1000;
        // The share of the town that one campaign covers, rounded to whole percent. A radius of
        // 3000 m covers about 28.3 km2, which for a town of 300 km2 gives 9. The floor of 1 km2
        // avoids dividing by zero, and the clamp never reports 0 or 100.
        f64 pct = std::floor(100 * M_PI * r_km * r_km / std::max<f64>(row.area_km2, 1) + 0.5);
        pct = std::clamp<f64>(pct, 1, 99);
        char area[32], share[16];
        std::snprintf(area, sizeof area, "%.0f", (double)row.area_km2);
        std::snprintf(share, sizeof share, "%d", (int)pct);
        custom_status(lang_fill(s.district_count > 0 ? "custom.too_big_parts" : "custom.too_big",
                                {{"name", custom_shown(row.name)}, {"area", area}, {"pct", share}}),
                      false, false);
        return;
    }
    std::string kind = kind_text(row.kind);
    custom_status(lang_fill("custom.picked", {{"name", custom_shown(s.place)}, {"kind", kind}}), false, false);
}

void custom_submit(bool busiest) {
    if (job_runs()) return;
    Custom_Screen& s = custom_screen;
    std::string t(text_trim(s.place));
    if (t.empty()) {
        custom_status(lang_get("custom.need_place"), true, false);
        s.focus = Custom_Field::Place;
        return;
    }
    if (text_trim(config.custom_data_url).empty()) return custom_status(lang_get("custom.not_set_up"), true, false);
    Town_Query q = town_query_key(t, player_settings.custom_country);
    const i64 c = search_row();
    // The text is taken from the reading that fits the searched country: the other place only when
    // there is another reading and the first one names a different country.
    std::string text = q.other_country < 0 || q.country == c ? q.place : q.other_place;
    if (!has_digit(text)) {
        if (!s.picked) {
            if (q.country != c && q.other_country != c) custom_search_country(q.country);
            // Nothing is queued here: the towns are requested and the hint shown, and the player
            // submits again once they are in.
            if (!towns_ready() && !world_may_answer(q)) {
                custom_towns_want();
                return custom_status_set();
            }
            towns_search_all(q, text);
            if (town_results.count == 0) return custom_status(lang_get("custom.no_place"), true, false);
            if (town_results.count > 1) {
                s.list_open = true;
                s.selected = 0;
                s.focus = Custom_Field::Place;
                return custom_status(lang_get("custom.pick_one"), false, false);
            }
            // Exactly one match is picked as if the player had chosen it. If it is too big and has
            // districts, the build waits for a choice; submitting again finds the pick made and
            // builds around the town itself.
            custom_pick_suggestion(0);
            if (s.district_count > 0) return;
        }
        // The pick came from the world index and its country's table is still loading, so
        // picked_town does not hold it yet.
        if (!s.pending_country.empty()) return;
        return custom_build_start(s.picked_town);
    }
    std::string key = town_key(text);
    // A key of one character is not compared, since it could match unrelated titles.
    if (key.size() >= 2) {
        for (size_t i = 0; i < scenario_list.size(); ++i) {
            int lv = town_name_find(key, town_key(entry_display_name(scenario_list[i])));
            if (lv < 0 || lv > 2) continue;
            // Only the first matching entry is asked about. A false answer means nothing was
            // asked, and the build goes ahead.
            if (custom_existing_ask((i64)i)) return;
            break;
        }
    }
    custom_clear_suggestions();
    std::unique_ptr<Custom_Job> job = custom_new_job(true);
    job->country = std::string(country_code(std::clamp<i64>(q.country, 0, COUNTRY_COUNT - 1)));
    job->postal_code = text;
    job->cross_text = std::string(text_trim(s.cross));
    job->busiest = busiest;
    country_select(job->country);
    job_begin(std::move(job), "custom.step_index");
}

void custom_build_start(i64 a) {
    const std::vector<Town_Row>& rows = towns.index.rows;
    if (job_runs() || a < 0 || a >= (i64)rows.size()) return;
    const Town_Row& row = rows[(size_t)a];
    // The question comes before anything is changed, so when it is asked the form and the job slot
    // are left as they were.
    i64 existing = existing_entry_for(row);
    if (existing >= 0 && custom_existing_ask(existing)) return;
    Custom_Screen& s = custom_screen;
    custom_clear_suggestions();
    s.list_open = false;
    std::unique_ptr<Custom_Job> job = custom_new_job(true);
    // The place is filled in from the town row here, which is why the first status names the tiles
    // step and not the index step a postal code begins with.
    job->from_place = true;
    Postal_Area& p = job->place;
    p.key = std::string(row.name);
    p.display = town_label(a, "");
    p.name = std::string(row.name);
    p.lat = row.lat;
    p.lon = row.lon;
    // The box widened to hold the centre; a bound that is no number is the centre.
    auto lo = [](f64 v, f64 c) { return std::isnan(v) ? c : std::min(v, c); };
    auto hi = [](f64 v, f64 c) { return std::isnan(v) ? c : std::max(v, c); };
    // With the centre at latitude 48.1, a south bound of 48.2 or one that is no number gives 48.1,
    // while 48.0 stays as it is.
    p.min_lat = lo(row.south, row.lat);
    p.min_lon = lo(row.west, row.lon);
    p.max_lat = hi(row.north, row.lat);
    p.max_lon = hi(row.east, row.lon);
    p.area_km2 = row.area_km2;
    p.radius = row.radius;
    // A build from a place has no code, so its label stands in this field.
    job->postal_code = p.display;
    job->country = towns.index.country;
    country_select(job->country);
    job->cross_text = std::string(text_trim(s.cross));
    job_begin(std::move(job), "custom.step_tiles");
}

void custom_event(const App_Event* ev) {
    Custom_Screen& s = custom_screen;
    const V2 p = {ev->mouse_x, ev->mouse_y};
    const V2 o = custom_panel_origin(ui_size());
    const Custom_Rows k = custom_rows_now();
    const App_Event_Type t = ev->type;
    const bool left = t == App_Event_Type::Mouse_Down && ev->mouse_button == App_Mouse_Button::Left;
    if (t == App_Event_Type::Mouse_Move) s.mouse = p;
    // An open list gets the event first. What it does not use, such as typing or Backspace, falls
    // through to the form below.
    if (s.focus == Custom_Field::Place && s.list_open && town_results.count > 0) {
        const f32 rows_top = o.y + k.list_top + 6;
        const bool over = p.x >= o.x + 20 && p.x <= o.x + 800 && p.y >= rows_top;
        // With rows starting at 200 and 30 high, a mouse at 265 gives 65 / 30, rounded down to row
        // 2. Places outside the list give -1.
        const i64 row = over ? (i64)std::floor((p.y - rows_top) / k.list_row) : -1;
        if (t == App_Event_Type::Mouse_Move) {
            if (row >= 0 && row < town_results.count) s.selected = row;
            return;
        }
        if (left && row >= 0 && row < town_results.count) {
            sfx_click();
            return custom_pick_suggestion(row);
        }
        // There is no return here: a click beside the rows closes the list and still reaches the
        // field or button under it.
        if (t == App_Event_Type::Mouse_Down) s.list_open = false;
        if (t == App_Event_Type::Key_Down) {
            switch (ev->key_code) {
            // Escape closes just the list; with the list shut, the next one closes the screen.
            case APP_KEY_ESCAPE: s.list_open = false; return;
            case APP_KEY_ENTER:
            case APP_KEY_KP_ENTER:
            case APP_KEY_TAB: return custom_pick_suggestion(s.selected);
            case APP_KEY_DOWN: s.selected = std::min(s.selected + 1, town_results.count - 1); return;
            case APP_KEY_UP: s.selected = std::max<i64>(s.selected - 1, 0); return;
            default: break;
            }
        }
    }
    if (t == App_Event_Type::Key_Down) {
        switch (ev->key_code) {
        case APP_KEY_ESCAPE: return custom_screen_close();
        case APP_KEY_ENTER:
        case APP_KEY_KP_ENTER: return custom_submit(false);
        case APP_KEY_TAB:
            s.focus = s.focus == Custom_Field::Place ? Custom_Field::Cross : Custom_Field::Place;
            return;
        case APP_KEY_BACKSPACE: return field_backspace();
        case APP_KEY_DOWN: s.focus = Custom_Field::Cross; return;
        case APP_KEY_UP: s.focus = Custom_Field::Place; return;
        default: return;
        }
    }
    if (t == App_Event_Type::Char) {
        // Only printable ASCII is accepted, so each typed character is one byte against the length
        // limits.
        if (ev->char_code < 32 || ev->char_code > 126) return;
        if (s.focus == Custom_Field::Cross) {
            if (s.cross.size() < CUSTOM_CROSS_MAX) s.cross += (char)ev->char_code;
            return;
        }
        if (s.place.size() < CUSTOM_PLACE_MAX) s.place += (char)ev->char_code;
        return custom_town_search();
    }
    if (left) {
        if (p.x >= o.x + 20 && p.x <= o.x + 800) {
            if (p.y >= o.y + k.place_box && p.y <= o.y + k.place_box + k.box_h) s.focus = Custom_Field::Place;
            if (p.y >= o.y + k.cross_box && p.y <= o.y + k.cross_box + k.box_h) {
                s.list_open = false;
                s.focus = Custom_Field::Cross;
            }
        }
        // The widgets are laid out again before the hit test, so the click meets the buttons of
        // the present state and not those of an earlier layout.
        layout_custom();
        i64 hit = widget_hit(p);
        if (hit < 0) return;
        // This is a copy, because the action may change the widget list while it runs.
        Widget w = widgets[(size_t)hit];
        sfx_click();
        return widget_act(w);
    }
    if (t == App_Event_Type::Mouse_Down && ev->mouse_button == App_Mouse_Button::Right) custom_screen_close();
}

void custom_towns_arrived() {
    if (!custom_towns_poll()) return;
    Custom_Screen& s = custom_screen;
    if (!s.pending_country.empty()) {
        // A waiting pick is completed only on an open screen with no build running. It is cleared
        // in either case, so it cannot take effect at a later arrival.
        if (s.open && !job_runs()) custom_place_status();
        s.pending_country.clear();
        return;
    }
    if (!s.open || s.picked || job_runs()) return;
    // The loading message is cleared before the search, which may set a status of its own. The
    // hint is set again at the end because an empty field makes the search return without one.
    if (towns_ready()) custom_status("", false, false);
    custom_town_search();
    if (towns.state == Towns_State::Missing || towns.state == Towns_State::Failed) custom_status_set();
}

void custom_world_arrived() {
    if (!custom_world_poll()) return;
    // The country may change here, so this runs before the search that depends on it.
    start_on_covered_country();
    const Custom_Screen& s = custom_screen;
    if (s.open && !s.picked && s.pending_country.empty() && !job_runs()) custom_town_search();
}

std::string custom_progress_text(i32 step, i32 k, i32 total, i64 stall) {
    const std::string done = std::to_string(k), all = std::to_string(total);
    std::string text;
    switch ((Geo_Step)step) {
    case Geo_Step::Index: text = lang_get("custom.step_index"); break;
    case Geo_Step::Streets:
        // A total of 0 means the count is not known yet, and the text without numbers is used.
        text = total >= 1 ? lang_fill("custom.step_streets_n", {{"done", done}, {"total", all}})
                          : lang_get("custom.step_streets");
        break;
    case Geo_Step::Tiles:
        text = total >= 1 ? lang_fill("custom.step_tiles_n", {{"done", done}, {"total", all}})
                          : lang_get("custom.step_tiles");
        break;
    case Geo_Step::Build: text = lang_get("custom.step_build"); break;
    case Geo_Step::Finish: text = lang_get("custom.step_finish"); break;
    case Geo_Step::Campaign: text = lang_get("custom.step_campaign"); break;
    case Geo_Step::Save: text = lang_get("custom.step_save"); break;
    default: text = lang_get("custom.working"); break;
    }
    if (stall > 0) {
        // The steps from Index to Tiles are taken as waiting on the server, the later ones as
        // local work. The range relies on the order of Geo_Step.
        bool fetching = step >= (i32)Geo_Step::Index && step <= (i32)Geo_Step::Tiles;
        text += " ";
        text += lang_fill(fetching ? "custom.waiting_server" : "custom.still_working", {{"n", std::to_string(stall)}});
    }
    return text;
}

bool custom_job_progress(i32* step, i32* done, i32* total) {
    // With no job the three outputs are left untouched, so callers must check the result before
    // reading them. The values are loaded one by one and may come from slightly different moments.
    const Custom_Job* job = custom_slot.job.get();
    if (!job) return false;
    *step = job->progress.step.load();
    *done = job->progress.done.load();
    *total = job->progress.total.load();
    return true;
}

void custom_poll() {
    Custom_Job* job = custom_slot.job.get();
    if (!job) return;
    Custom_Screen& s = custom_screen;
    // Until the worker sets done, only the progress counters are read; the result is left alone.
    if (job->done.load() == 0) {
        i32 step = job->progress.step.load(), k = job->progress.done.load(), t = job->progress.total.load();
        i64 now = now_ns();
        if (step != custom_slot.seen_step || k != custom_slot.seen_done) {
            custom_slot.seen_step = step;
            custom_slot.seen_done = k;
            s.stall_start_ns = now;
            s.stall_shown = 0;
        } else {
            // Whole seconds without progress. At 2.9 s nothing is said; at 3.2 s the text shows 3,
            // and at 3.9 s it is still 3, so the line is not written again.
            i64 stall = (now - s.stall_start_ns) / 1000000000;
            if (stall < 3 || stall == s.stall_shown) return;
            s.stall_shown = stall;
        }
        std::string text = custom_progress_text(step, k, t, s.stall_shown);
        if (s.open) custom_status(text, false, false);
        else if (in_menus() && job->keep_campaign)
            // A rebuild keeps saying which campaign it makes again.
            set_menu_status(std::string(lang_fill("custom.rebuilding", {{"name", entry_display_name(custom_slot.entry)}})) +
                            " " + text);
        else if (in_menus()) set_menu_status(text);
        return;
    }
    // The job leaves the slot before its result is applied, so job_runs is false by then and
    // whatever the result opens can start a new build.
    std::unique_ptr<Custom_Job> taken = std::move(custom_slot.job);
    Scenario_Entry kept = std::move(custom_slot.entry);
    custom_slot.entry = {};
    const bool play = custom_slot.play_when_done;
    custom_slot.play_when_done = false;
    apply_result(std::move(taken), kept, play);
}
