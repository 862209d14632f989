// The performance test's run: start and re-run, the per-frame driver, the
// events while the test owns the play screen, leaving it and the reset.
#include "devtools/perftest.h"

#include <algorithm>
#include <cstdio>

#include "abilities/spray.h"
#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "coop/coop_lobby.h"
#include "core/game_status.h"
#include "devtools/console.h"
#include "devtools/perftest_confirm.h"
#include "editor/editor_state.h"
#include "install/install.h"
#include "lang/lang.h"
#include "map/dedupe.h"
#include "map/osm.h"
#include "menus/after_reload.h"
#include "campaign/scenario_list.h"
#include "menus/tweak.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "sim/units.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/input_state.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/screens_open.h"

// The one record of the run. perftest_reset replaces it whole, so a value that must outlive a
// reset, such as saved_speed, is copied out first.
Perf_Test perf_test;

namespace {

void cursor_show() {
    if (!player_settings.cursor_hidden) return;
    app_show_mouse(true);
    player_settings.cursor_hidden = false;
}

f32 battle_clock() { return stage_globals.battle_time; }

}  // namespace

// Changes of phase go through here, because writing perf_test.phase directly would leave the three
// mirrors stale. Done clears perf_schedule.running and raises perftest_finished in the same call.
void perftest_set_phase(Perf_Phase p) {
    perf_test.phase = p;
    dev_state.perftest_phase = (i32)p;
    dev_state.perftest_finished = p == Perf_Phase::Done;
    perf_schedule.running = p == Perf_Phase::Running;
}

void perftest_missing_map(const char* path) {
    char body[192];
    const std::string_view text = lang_fill("perftest.missing.body", {{"file", path}});
    // The filled text is copied with its explicit length, as a string_view need not end in a null.
    // A text of 192 bytes or more is cut to fit body.
    std::snprintf(body, sizeof body, "%.*s", (int)text.size(), text.data());
    confirm_open(lang_get("perftest.missing.title"), body, nullptr, Bind::None);
    confirm_modal.ok_only = true;
}

bool perftest_start() {
    Perf_Test& p = perf_test;
    char path[512];
    std::snprintf(path, sizeof path, "%s/%s", config.osm_campaigns_dir.c_str(), PERFTEST_CAMPAIGN_FILE);
    std::string text;
    // Campaign and map are read and checked in full before any game state is touched, so the early
    // returns leave the current play as it was, apart from the dialog.
    if (!file_read_all(path, &text, CAMPAIGN_FILE_MAX)) {
        perftest_missing_map(path);
        return false;
    }
    Campaign c = campaign_parse(text);
    text.clear();
    if (c.stages.empty()) {
        perftest_missing_map(path);
        return false;
    }
    char map_path[512];
    std::snprintf(map_path, sizeof map_path, "%s/%s.map", config.osm_maps_dir.c_str(), c.map.c_str());
    Osm_Map m;
    if (!cache_read(map_path, false, &m).ok) {
        perftest_missing_map(map_path);
        return false;
    }
    // A map path under "maps/" skips the duplicate-building pass; any other folder gets it before
    // the map is installed.
    if (std::string_view(map_path).rfind("maps/", 0) != 0) osm_dedupe_buildings(&m);

    // When a test is already under way, game_speed holds the test's speed, so the value saved
    // earlier is kept. A player at 2 with a test at 8 who starts again still gets 2 back.
    i64 saved_speed = p.saved_speed;
    if (p.phase == Perf_Phase::Off) {
        saved_speed = game_status.game_speed;
        if (game_status.app_mode == App_Mode::Play) coop_on_leave_battle();
    }
    // The reset wipes saved_speed with the rest of the record, hence the local copy put back right
    // after it.
    perftest_reset();
    p.saved_speed = saved_speed;
    ingame_menu_open = false;
    settings_screen.open = false;
    admin_close();
    tweak_panel_close();
    editor.test_playing = false;

    // The play as a campaign start sets it up, on the test city's last stage.
    campaign_clear();
    stage_start_state.hardcore = stage_start_state.ultra_hardcore = false;
    stage_start_state.custom_map = stage_start_state.raw = false;
    stage_start_state.progress_key.clear();
    game_status.run_mode = Run_Mode::Normal;
    Campaign_Run& run = campaign_run;
    run.campaign = std::move(c);
    run.active = true;
    // The last stage by index: a campaign of 3 stages gives 2. The empty campaign was turned away
    // above, so this cannot become -1.
    run.stage = (i64)run.campaign.stages.size() - 1;
    run.map_path = map_path;
    run.stage_money = 0;
    run.loadout = Loadout_Counts{};
    // Reads the origin and size of m, so it must come before m is moved into install_set_pending.
    campaign_shift(&run.campaign, m.origin_lon, m.origin_lat, m.mx, m.my);
    progress_load(&progress_current, "");
    campaign_apply_stage(run.stage);

    install_set_pending(std::move(m), map_path);
    begin_map_loading(std::string(lang_get("perftest.loading")));
    game_status.app_mode = App_Mode::Play;
    // From here perftest_frame polls the installation and starts the battle when it is ready.
    perftest_set_phase(Perf_Phase::Loading);
    cursor_show();
    return true;
}

void perftest_rerun() {
    Perf_Test& p = perf_test;
    if (campaign_run.active) {
        const i64 saved_speed = p.saved_speed;
        // The stage is applied before replay_matches_map is asked, so the answer concerns the
        // test's stage.
        campaign_apply_stage(campaign_run.stage);
        if (replay_matches_map()) {
            perftest_reset();
            p.saved_speed = saved_speed;
            perftest_set_phase(Perf_Phase::Loading);
            // The installed map is reused: only a restore is requested, and perftest_frame waits
            // in Loading until this flag is cleared.
            install_state.restore_request = true;
            game_status.game_state = Game_State::Planning;
            return;
        }
    }
    // Without an active campaign or a matching map the files are loaded afresh. Called from the
    // results screen, the phase is still Done, so perftest_start keeps the saved speed.
    perftest_start();
}

void perftest_frame() {
    Perf_Test& p = perf_test;
    if (p.phase == Perf_Phase::Loading) {
        const Install_State& st = install_state;
        // The board may be laid only on a settled world, so a pending restore, map, job or loading
        // request each puts it off to a later frame.
        if (st.restore_request || st.pending_present || st.job || st.loading_request) return;
        if (game_status.game_state != Game_State::Planning || !install_world.installed_map) return;
        perftest_begin_battle();
        return;
    }
    if (p.phase != Perf_Phase::Running) return;
    // Test time runs on the battle clock, so it follows the simulation and not the wall clock.
    const f32 t = battle_clock() - p.start_time;
    const f32 w = std::max(config.perftest_warmup_seconds, 0.0f);
    // The measured part lasts at least 5 s and a negative warm-up counts as 0. With 60 s and a
    // warm-up of 5 s, total is 65.
    const f32 total = std::max(config.perftest_seconds, 5.0f) + w;
    const i64 now = clock_steady_ns();
    // Passes once per run: the flag latches, and the counts taken here are those at the end of the
    // warm-up, not at the battle's start.
    if (!p.measuring && t >= w) {
        p.measuring = true;
        p.measure_start_time = battle_clock();
        p.measure_start_ticks = now;
        p.zombies_at_start = units.n_zombie;
        p.civilians_at_start = units.n_civilian;
    }
    bool finish = t >= total;
    if (!finish) {
        const f64 real = (f64)(now - p.real_start) / 1e9;
        // Real time allowed before a slow machine is cut off: three times the length at half the
        // game speed, plus 10 s. With total 65 at speed 8 that is 195 / 4 + 10 = 58.75 s. The 0.01
        // floor prevents a division by zero.
        const f64 limit = 3.0 * total / std::max(game_status.game_speed * 0.5f, 0.01f) + 10.0;
        finish = real > limit;
    }
    if (finish) {
        // Set before perftest_finish closes the run. It is true when the real-time limit, not the
        // length, ended it.
        p.cut_short = t < total;
        perftest_finish(false);
        return;
    }
    perf_cam_apply(perftest_camera_at(t, (i32)camera_window.width, (i32)camera_window.height));
}

// While a test exists the answer is true even for events ignored here, so the caller can keep them
// from the ordinary play controls.
bool perftest_event(const App_Event& e) {
    Perf_Test& p = perf_test;
    if (p.phase == Perf_Phase::Off) return false;
    switch (e.type) {
        case App_Event_Type::Mouse_Move: input.mouse_pos = {e.mouse_x, e.mouse_y}; break;
        case App_Event_Type::Mouse_Down: {
            if (p.phase != Perf_Phase::Done || e.mouse_button != App_Mouse_Button::Left) break;
            auto inside = [&](const Perf_Button& b) {
                return e.mouse_x >= b.x0 && e.mouse_x <= b.x1 && e.mouse_y >= b.y0 && e.mouse_y <= b.y1;
            };
            if (inside(p.buttons[0])) {
                sfx_click();
                perftest_rerun();
            } else if (inside(p.buttons[1])) {
                sfx_click();
                perftest_leave();
            }
            break;
        }
        case App_Event_Type::Key_Down: {
            // Repeats are dropped so that holding Esc, which ends the run, does not go on to leave
            // the results screen as well.
            if (e.key_repeat) break;
            const i32 k = e.key_code;
            if (p.phase == Perf_Phase::Done) {
                if (k == APP_KEY_ESCAPE || k == APP_KEY_ENTER || k == APP_KEY_KP_ENTER) perftest_leave();
                else if (k == APP_KEY_R) perftest_rerun();
            } else if (p.phase == Perf_Phase::Running && k == APP_KEY_ESCAPE) {
                perftest_finish(true);
            }
            break;
        }
        default: break;
    }
    return true;
}

void perftest_leave() {
    // Must precede perftest_reset, which clears saved_speed.
    game_status.game_speed = (i32)perf_test.saved_speed;
    perftest_reset();
    ingame_menu_open = false;
    stat_panel_close();
    spray_end();
    cursor_show();
    // Noted before campaign_clear and used after it, to decide whether the configuration must be
    // read again.
    const bool stage_layer = !config_files.stage_text.empty();
    campaign_clear();
    game_status.app_mode = App_Mode::Menu;
    if (stage_layer) {
        // The stage's settings go: the configuration as the player set it.
        f32 grant = player_money_grant();
        // The grant was taken before the load replaces the stage's settings; a failed load skips
        // the follow-up work.
        if (config_load()) config_after_reload(grant, false);
    }
    refresh_scenario_list();
}

void perftest_reset() {
    perf_schedule_clear();
    // Assigning a fresh record releases the vectors. The phase is then set through
    // perftest_set_phase so that its mirrors go to Off too.
    perf_test = Perf_Test{};
    perftest_set_phase(Perf_Phase::Off);
}

void admin_row_performance_test(const Admin_Args&) { perftest_confirm(); }
