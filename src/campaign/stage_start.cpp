// play_scenario: from a menu entry to a pending install.
#include "campaign/stage_start.h"
#include <cmath>
#include <cstdio>
#include "campaign/campaign.h"
#include "campaign/custom_rebuild.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/stage_economy.h"
#include "config/stockfiles.h"
#include "coop/coop_log.h"
#include "coop/coop_play.h"
#include "coop/coop_progress.h"
#include "state/coop_state.h"
#include "state/screen_requests.h"
#include "core/game_status.h"
#include "campaign/daily_run.h"
#include "campaign/run_keys.h"
#include "state/sandbox.h"
#include "install/install.h"
#include "lang/lang.h"
#include "map/dedupe.h"
#include "map/osm.h"
#include "state/menu_status.h"
#include "mods/mods.h"
#include "platform/files.h"
#include "state/welcome.h"

Stage_Start_State stage_start_state;

// The stock city maps with the hashes of their shipped files. The first three
// ship with this build, made from the extracts in maps/src/ (their hashes are
// those of the files the build makes, checked by a test); the thirteen cities
// after them have no data here and no file to match, so a map under their
// names counts as changed.
const Stock_Map stock_maps[STOCK_MAP_COUNT] = {
    {"neubrandenburg", 0xff067462b3559580ull}, {"neubrandenburg_region", 0xcf7fa36a268ee347ull},
    {"liechtenstein", 0x08e3bfd3d97b94f8ull},
    {"amsterdam_netherlands", 0}, {"barcelona_spain", 0},          {"chicago_il", 0},
    {"custom_us_boston_d13ba0", 0}, {"custom_us_capitolhill_d15788", 0}, {"custom_us_detroit_1da3f1", 0},
    {"custom_us_sanfrancisco_c76781", 0}, {"miami_florida", 0},    {"nuremberg_germany", 0},
    {"ny", 0},                      {"paris_france", 0},           {"seattle_wa", 0},
    {"venice_italy", 0},
};

namespace {

bool ends_with(const std::string& s, const char* tail) {
    size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string base_name(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string file_stem(const std::string& path) {
    std::string name = base_name(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The width × height rule a map must meet.
bool size_ok(f32 w, f32 h) {
    if (!std::isfinite(w) || !std::isfinite(h)) return false;
    if (w < 0 || w > 100000 || h < 0 || h > 100000) return false;
    return (f64)w * (f64)h <= 2.5e9;
}

Play_Outcome refuse(std::string_view text) {
    set_menu_status(text);
    return Play_Outcome::Refused;
}

bool coop_on() { return coop_state.phase != Coop_Phase::Off; }

// The run picks up at the saved stage with the money, loadout and board it was entered with.
i64 resume_from(const Progress& p) {
    Campaign_Run& run = campaign_run;
    i64 stage = p.resume_stage;
    run.stage_money = p.resume_money;
    // The money the stage was entered with is carried in; saved under older
    // prices it is recomputed once the stage's world stands.
    stage_economy.carried = p.resume_money;
    stage_economy.reprice = p.resume_board ? p.board_reprice : p.resume_reprice;
    run.loadout = p.resume_loadout;
    plan_snapshot_copy(&run.carried, p.carry);
    // A board saved during the stage's planning: the stage was entered and its plan laid.
    bool laid = p.resume_board;
    // A co-op save continued by the host: the carry stays split as it was,
    // and the guest's share of it is the one saved.
    if (p.coop_guest.on && coop_host_connected()) {
        stage_economy.carried_in_coop = p.coop_guest.carry_split;
        stage_economy.guest_carry = p.coop_guest.guest_carry;
        stage_economy.guest_carry_set = true;
    }
    run.entry_fresh = laid || (plan_snapshot_empty(run.carried) && run.stage_money == 0);
    run.entry_plan_laid = laid;
    run.tallies = Run_Tallies{};
    const Achievement_Tallies& a = p.achievements;
    if (a.tracking) {
        run.tallies.friendly_fire = a.run_friendly_fire;
        run.tallies.clean[0] = a.flawless && !a.battle_begun;
        run.tallies.clean[1] = !a.abilities_used;
        run.tallies.abilities_earlier = a.abilities_used;
        run.tallies.stage_pending = a.stage_pending;
        run.tallies.stage_friendly_fire = a.stage_friendly_fire;
        run.tallies.stage_abilities_used = a.stage_abilities_used;
    }
    run.resume_pending = true;
    return stage;
}

}  // namespace

void stock_check_map(const std::string& map_path, u64 hash) {
    std::string name = map_path.empty() ? "." : base_name(map_path);
    std::string stem = file_stem(name);
    for (const Stock_Map& m : stock_maps)
        if (stem == m.stem && m.hash != 0 && hash == m.hash) return;
    stock_mark_changed(Stock_File::Map, stem);
}

Play_Outcome play_scenario(const Scenario_Entry& e, bool raw, bool resume, bool hardcore, bool ultra, bool daily) {
    Stage_Start_State& st = stage_start_state;
    Campaign_Run& run = campaign_run;
    if (coop_on() && coop_guest_blocked()) return Play_Outcome::Refused;
    bool own = entry_is_own_map(e);
    bool following = coop_on() && coop_state.side == Side::Guest && coop_state.following;
    if (!raw && !daily && !own && ends_with(e.file_path, ".cmp")) {
        for (size_t i = 0; i < scenario_list.size(); ++i) {
            if (scenario_list[i].file_path != e.file_path) continue;
            if (campaign_entry_locked((i64)i) && !following) return refuse(lang_get("menu.status.campaign_locked"));
            break;
        }
    }
    if (!e.map_present) {
        // A campaign made from a real place carries what its map is built
        // from: the map is made again, and the entry played when it is back.
        if (e.custom || (!e.file_path.empty() && custom_meta_read(e.file_path).ok)) {
            custom_rebuild(e);
            return Play_Outcome::Rebuild;
        }
        return refuse(lang_get("menu.status.map_missing"));
    }

    campaign_clear();
    coop_run_reset();
    if (daily && !raw) {
        daily_state.active = true;
        sandbox_state.sandbox_on = false;
        if (!mods_state.suspended) {
            mods_state.suspended = true;
            daily_state.suspended_mods = true;
        }
    }
    bool challenge = daily_state.active;
    st.hardcore = !raw && !daily && (hardcore || ultra);
    st.ultra_hardcore = !raw && ultra;
    // The run's mode as the battle, the assist and the co-op messages read it.
    game_status.run_mode = !st.hardcore ? Run_Mode::Normal : st.ultra_hardcore ? Run_Mode::Ultra : Run_Mode::Hardcore;
    ultra_locks = st.ultra_hardcore;  // what the stage was handed stays put
    st.custom_map = !raw && own;
    st.raw = raw;

    Campaign& c = run.campaign;
    if (!raw && !e.file_path.empty() && !path_is_link(e.file_path)) {
        std::string text;
        if (file_read_all(e.file_path, &text, CAMPAIGN_FILE_MAX)) {
            c = campaign_parse(text);
            if (!st.custom_map) stock_check_campaign(e.file_path, text);
        }
    }
    if (c.stages.empty()) c.stages.emplace_back();
    if (challenge) {
        i64 keep = daily_state.current.stage + 1;
        if (keep >= 1 && keep < (i64)c.stages.size()) c.stages.resize((size_t)keep);
    }

    Osm_Map m;
    Map_Read_Result rr = path_is_link(e.map_path) ? Map_Read_Result{} : cache_read(e.map_path, !st.custom_map, &m);
    if (!rr.ok) {
        campaign_clear();
        Map_Header h = map_header_read(e.map_path);
        if (h.ok && !size_ok(h.size[0], h.size[1])) {
            char area[64], max_area[16];
            std::snprintf(area, sizeof area, "%.0f", (double)h.size[0] * (double)h.size[1] / 1e6);
            std::snprintf(max_area, sizeof max_area, "%.0f", 2500.0);
            return refuse(lang_fill("menu.status.cant_open_too_big",
                                    {{"name", e.map}, {"area", area}, {"max_area", max_area}}));
        }
        return refuse(lang_fill("menu.status.cant_open", {{"name", e.map}}));
    }
    if (e.map_path.rfind("maps/", 0) != 0) osm_dedupe_buildings(&m);
    if (!st.custom_map) stock_check_map(e.map_path, rr.hash);

    run.active = true;
    run.stage = 0;
    run.stage_money = 0;
    run.player_made = st.custom_map;
    run.map_path = e.map_path;
    if (!raw && !st.custom_map && ends_with(e.file_path, ".cmp")) run.stem = file_stem(e.file_path);
    campaign_shift(&c, m.origin_lon, m.origin_lat, m.mx, m.my);

    if (raw) st.progress_key = e.map + " (raw)";
    else if (st.hardcore) st.progress_key = run_key_hardcore(e.key);
    else st.progress_key = e.key;
    if (challenge) st.progress_key = "Daily Challenge";
    if (st.ultra_hardcore) st.progress_key = run_key_ultra(e.key);

    save_tree_fix = Save_Tree_Fix{};
    progress_load(&progress_current, raw ? std::string() : st.progress_key);
    if (st.hardcore) hardcore_settle_abandoned(&progress_current);
    i64 stage = 0;
    const Progress& p = progress_current;
    bool resuming = resume && !raw && p.resume_stage > 0 && p.resume_stage < (i64)c.stages.size();
    if (resuming) stage = resume_from(p);
    else run.tallies = Run_Tallies{};

    if (challenge) {
        challenge_clear();
        if (const Mod* mut = mod_find(daily_state.current.mutator)) challenge_arm(mut->applied);
    }
    campaign_apply_stage(stage);
    if (!raw) welcome_state.map_welcome_pending = !c.welcome.empty();

    install_set_pending(std::move(m), e.map_path);
    const std::string title = entry_display_name(e);
    if (resuming) {
        std::string n = std::to_string(stage + 1), total = std::to_string(c.stages.size());
        begin_map_loading(std::string(lang_fill("loading.resume_stage", {{"name", title}, {"n", n}, {"total", total}})));
    } else {
        begin_map_loading(title);
        set_fresh_load_key(st.progress_key);
    }
    // A start from the globe flies into its pin while the map loads.
    if (game_status.app_mode == App_Mode::Globe && !raw) screen_requests.globe_dive = true;
    game_status.app_mode = App_Mode::Play;

    coop_on_play_impl(e, raw);
    // A solo start opens no co-op log: the log is the record of a session.
    if (coop_on())
        coop_log("play_scenario started \"%s\" raw %s (side %s, campaign_active %s, stage %lld, sandbox %s)", e.key.c_str(),
                 raw ? "true" : "false", coop_state.side == Side::Host ? "Host" : "Guest", run.active ? "true" : "false",
                 (long long)run.stage, sandbox_state.sandbox_on ? "true" : "false");
    return Play_Outcome::Started;
}
