#include "coop/coop_session.h"
#include "state/coop_state.h"

#include <algorithm>
#include <string>
#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "campaign/progress.h"
#include "campaign/stage_start.h"
#include "coop/coop_play.h"
#include "coop/coop_board.h"
#include "coop/coop_claims.h"
#include "config/config.h"
#include "coop/coop_handle.h"
#include "coop/coop_hash.h"
#include "coop/coop_lobby.h"
#include "coop/coop_log.h"
#include "coop/coop_plan.h"
#include "coop/coop_mapsend.h"
#include "coop/coop_where.h"
#include "coop/hello_folds.h"
#include "coop/link.h"
#include "coop/lockstep.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "install/install.h"
#include "campaign/map_load.h"
#include "campaign/planning_reset.h"
#include "install/worldsnap.h"
#include "campaign/undo.h"
#include "state/confirm_modal.h"
#include "state/screen_requests.h"
#include "planning/loadout_levels.h"
#include "state/unit_colors.h"
#include "sim/traps.h"
#include "campaign/assist.h"
#include "campaign/stage_economy.h"
#include "planning/roster.h"
#include "steam/steam.h"
#include "lang/lang.h"
#include "mods/mods.h"
#include "planning/outbreak.h"
#include "planning/ready.h"
#include "platform/clock.h"
#include "state/camera_view.h"
#include "state/menu_status.h"


static f64 steady_seconds() { return (f64)clock_steady_ns() / 1e9; }

void coop_leave() {
    Coop_State& c = coop_state;
    // A greeting under way is over: its lines are written, and so are the
    // counts of the strangers turned away while hosting.
    coop_log_release(true);
    if (c.phase != Coop_Phase::Off || c.link.kind != Link_Kind::None) hello_folds_write(steady_seconds(), true);
    // Outside a session only what a failed start left is cleared.
    if (c.phase != Coop_Phase::Off) {
        // The menu's status line keeps what the player was just told (why
        // the session ends).
        coop_log("leaving the session (side %s, link %s, battle %s)", c.side == Side::Host ? "Host" : "Guest",
                 link_kind_name(c.link.kind), c.battle_live ? "true" : "false");
        // The peer learns of it from the Bye, sent before the link closes.
        if (c.link.state == Link_State::Up) {
            msg_begin(Msg_Kind::Bye);
            coop_send();
            link_pump();
        }
    }
    link_close();
    if (c.lobby_id != 0) steam_lobby_leave(c.lobby_id);
    if (c.battle_live) game_status.paused = c.session_paused;
    // A guest that played under the host's rules and unlocks gets its own back.
    const bool rules_applied = c.side == Side::Guest && c.host_settings_ready;
    const bool had_where = c.side == Side::Guest && c.where_have;
    const f32 grant = rules_applied ? player_money_grant() : 0;
    std::string key = std::move(c.play_key);
    bool raw = c.play_raw;
    c = Coop_State{};
    c.play_key = std::move(key);
    c.play_raw = raw;
    // The player's own configuration back: reloaded without the host's
    // rules, the stage's money moved by what the grant became.
    if (rules_applied) coop_config_reload(grant);
    if (had_where) roster_default_slots();
}

bool coop_host_greeting() {
    const Coop_State& c = coop_state;
    return c.side == Side::Host && c.link.kind == Link_Kind::Tcp && c.link.listen_socket >= 0 && !c.greeted;
}

bool coop_host_listen_again(const char* why) {
    Coop_State& c = coop_state;
    if (!coop_host_greeting()) return false;
    // A stranger that failed before leaves no lines of its own; each failure
    // is counted against its address.
    std::string from = c.link.from;
    link_host_listen_again(&c.link);
    coop_log("the connection that had not greeted is closed (%s); waiting for the guest again", why);
    coop_log_release(false);
    hello_failed(from, why, steady_seconds());
    c.phase = Coop_Phase::Waiting;
    return true;
}

void coop_at_exit() {
    coop_log_release(true);
    hello_folds_write(steady_seconds(), true);
}

void coop_host_greeted() {
    Coop_State& c = coop_state;
    coop_log_release(true);
    hello_folds_write(steady_seconds(), true);
    link_host_greeted(&c.link);
}

void coop_round_trip_sample(i64 sent_ns) {
    f64 sample = (f64)(clock_steady_ns() - sent_ns) / 1e9;
    if (sample < 0 || sample >= 10) return;
    f32& rt = coop_state.round_trip;
    rt = rt == 0 ? (f32)sample : rt * 0.8f + (f32)sample * 0.2f;
}

void coop_mark_add(V2 point, bool by_host) {
    Coop_State& c = coop_state;
    if (c.mark_count >= COOP_MARKS) {
        i64 oldest = 0;
        for (i64 i = 1; i < c.mark_count; i++)
            if (c.marks[(size_t)i].age > c.marks[(size_t)oldest].age) oldest = i;
        c.marks[(size_t)oldest] = c.marks[(size_t)(c.mark_count - 1)];
        c.mark_count--;
    }
    c.marks[(size_t)c.mark_count++] = {point, 0.0f, by_host};
}

void coop_marks_age(f32 dt) {
    Coop_State& c = coop_state;
    f32 life = std::max(config.coop_ping_seconds, 0.1f);
    for (i64 i = 0; i < c.mark_count;) {
        Coop_Mark& m = c.marks[(size_t)i];
        m.age += dt;
        if (m.age >= life) {
            // The last mark moves here and is aged in this same pass.
            m = c.marks[(size_t)(c.mark_count - 1)];
            c.mark_count--;
            continue;
        }
        i++;
    }
}

bool coop_marks_allowed() {
    const Coop_State& c = coop_state;
    bool loading = install_state.job != nullptr || osm_load_running();
    return c.phase == Coop_Phase::Connected && c.greeted && game_status.app_mode == App_Mode::Play && !loading &&
           !c.peer_other_stage;
}

bool coop_peer_elsewhere() {
    const Coop_State& c = coop_state;
    if (c.peer_other_stage) return true;
    // A host whose Where names no play is on the menu, whatever this guest shows.
    return c.side == Side::Guest && c.where_have && c.where_got.key.empty();
}

bool coop_mark_send(V2 screen) {
    if (!coop_marks_allowed()) return false;
    V2 p = screen_to_ground(screen);
    coop_mark_add(p, coop_state.side == Side::Host);
    msg_begin(Msg_Kind::Mark);
    put_point(p);
    coop_send();
    return true;
}

void coop_cursor_frame(f32 dt, bool on_map, V2 point) {
    Coop_State& c = coop_state;
    if (c.link.state != Link_State::Up || c.phase != Coop_Phase::Connected || !c.greeted) return;
    if (!on_map) point = c.sent_point;
    c.cursor_timer += dt;
    if (c.cursor_timer < 1.0f / std::max(config.coop_cursor_send_hz, 1.0f)) return;
    V2 d = point - c.sent_point;
    bool moved = on_map && d.x * d.x + d.y * d.y >= 0.01f;
    if (on_map == c.sent_on_map && !moved) return;
    c.cursor_timer = 0;
    c.sent_on_map = on_map;
    c.sent_point = point;
    msg_begin(Msg_Kind::Cursor);
    put_u8(on_map ? 1 : 0);
    put_point(point);
    coop_send();
}

bool coop_busy() {
    const Install_State& i = install_state;
    return i.job != nullptr || i.pending_present || i.loading_request || i.restore_request || osm_load_running() ||
           stage_flow.relay_pending || stage_flow.carry_pending;
}

bool coop_can_plan() {
    const App_Mode m = game_status.app_mode;
    return !coop_busy() && game_status.game_state == Game_State::Planning && (m == App_Mode::Play || m == App_Mode::Loadout);
}

void coop_unready() {
    Coop_State& c = coop_state;
    if (!c.my_ready) return;
    c.my_ready = false;
    coop_ready_send(coop_params_hash(), 0, false);
    coop_send();
}

static void coop_leave_said() {
    coop_leave();
    coop_say(lang_get("coop.flash.left"));
}

static void coop_invite_again() {
    confirm_modal.open = false;
    coop_invite_start();
}

void coop_leave_confirm() {
    const Coop_State& c = coop_state;
    const std::string body = c.greeted && !c.peer_name.empty()
                                 ? std::string(lang_fill("coop.leave.body_with", {{"name", c.peer_name}}))
                                 : std::string(lang_get("coop.leave.body"));
    confirm_open(lang_get("coop.leave.title"), body, coop_leave_said, Bind::None);
    confirm_modal.yes_label = std::string(lang_get("coop.leave.yes"));
    confirm_modal.no_label = std::string(lang_get("coop.leave.no"));
    // A host whose lobby's friend has not come yet may send the invite again.
    if (c.steam_session && c.side == Side::Host && !c.greeted) {
        confirm_modal.third_label = std::string(lang_get("coop.leave.invite_again"));
        confirm_modal.on_third = coop_invite_again;
    }
}

void coop_try_start() {
    // The host decides the moment: both READY on the same settings, nobody in
    // debt, every amount handed over taken, the planning screen idle.
    const Coop_State& c = coop_state;
    if (c.side != Side::Host || !c.my_ready || !c.peer_ready) return;
    if (!coop_can_plan() || game_status.app_mode != App_Mode::Play) return;
    if (!c.edit_queue.empty() || c.board_pending) return;
    if (c.peer_params_hash != coop_params_hash()) return;
    if (!coop_money_clear()) return;
    const std::string block = coop_start_block();
    const u32 seed = outbreak_stage_seed();
    coop_log("both players are READY: starting with seed %u (start block %zu bytes)", seed, block.size());
    const std::span<const u8> bytes{(const u8*)block.data(), block.size()};
    coop_start_msg(seed, bytes);
    coop_send();
    coop_battle_begin(seed, bytes);
}

bool coop_money_clear() {
    const Coop_State& c = coop_state;
    if (!(c.gift <= c.gtook_peer + 0.001f)) return false;
    if (stage_globals.money < -0.5f) return false;
    return !c.guest_money_set || c.guest_money >= -0.5f;
}

std::string coop_stage_key() {
    const Coop_State& c = coop_state;
    const std::string_view key = game_status.map_key;
    const std::string stage = "#" + std::to_string(game_status.stage_index);
    // A guest playing the host's map under its own name (a received map, a
    // Workshop copy) names the stage as the host does.
    if (c.side == Side::Guest && !c.alias_local.empty() && c.alias_local != c.alias_host &&
        key.starts_with(c.alias_local))
        return c.alias_host + std::string(key.substr(c.alias_local.size())) + stage;
    return std::string(key) + stage;
}

void stage_retry_from_peer() {
    // The partner's RETRY or CONTINUE: the stage restarts here too, without
    // a Retry sent back.
    coop_log("the partner restarted the stage");
    stage_flow.retry_from_peer = true;
    ingame_menu_open = false;
    stage_retry();
    stage_flow.retry_from_peer = false;
}

void coop_continue() {
    Coop_State& c = coop_state;
    const Game_State gs = game_status.game_state;
    if (stage_start_state.hardcore && gs == Game_State::Playing) return;
    if (!campaign_run.active) return;
    const i64 next = campaign_run.stage + 1;
    if (next >= (i64)campaign_run.campaign.stages.size()) return;
    const std::vector<History_Entry>& h = progress_current.history;
    if (next >= (i64)h.size() || !h[(size_t)next].present) return;
    if (c.phase != Coop_Phase::Off) {
        if (coop_guest_blocked()) return;
        if (c.side == Side::Host && c.battle_live && c.link.state == Link_State::Up) {
            coop_log("host moved on mid-battle: the guest goes back to planning");
            msg_begin(Msg_Kind::Retry);
            put_u8(1);
            coop_send();
            link_pump();
        }
    }
    if (gs == Game_State::Won) campaign_continue();
    else campaign_continue_history();
}

void coop_battle_begin(u32 seed, std::span<const u8> start_block) {
    Coop_State& c = coop_state;
    c.my_ready = c.peer_ready = false;
    const bool guest = c.side == Side::Guest;
    coop_log("battle start: seed %u, start block %zu bytes", seed, start_block.size());
    // A guest still choosing its loadout is taken into the battle.
    if (guest && game_status.game_state == Game_State::Planning && game_status.app_mode == App_Mode::Loadout &&
        !coop_busy()) {
        loadout_leave();
        screen_requests.loadout_clear = true;
    }
    if (!coop_can_plan() || game_status.app_mode != App_Mode::Play) {
        if (guest) {
            coop_log("guest: the host's battle started while I could not start it (game_state %d, app_mode %d): leaving",
                     (int)game_status.game_state, (int)game_status.app_mode);
            coop_say_deny(lang_get("coop.flash.start_missed"));
            coop_leave();
        }
        return;
    }
    Plan_Snapshot plan;
    Coop_Plan_Values v;
    const std::string_view text{(const char*)start_block.data(), start_block.size()};
    f32 money = 0;
    if (!coop_plan_read(text, &plan, &v) || !coop_money_of(v.money, &money)) {
        coop_log("the start block could not be read (%zu bytes)", start_block.size());
        coop_say_deny(lang_get("coop.flash.bad_plan"));
        if (guest) coop_leave();
        return;
    }
    // The guest takes its money and stock from the host's block: it is held
    // to the rules like every host board (a battle it cannot start it leaves).
    std::string why;
    if (guest && !coop_claims_fit(text, &why)) {
        coop_claim_refused("the start block", why);
        coop_leave();
        return;
    }
    // Each side takes its own loadout from the block; a count past what the
    // loadout allows is the peer's error and is cut to it.
    Loadout_Counts mine = guest ? v.gitems : v.items;
    Loadout_Counts theirs = guest ? v.items : v.gitems;
    for (u8 k = 0; k < LOADOUT_ITEM_COUNT; k++) {
        mine[k] = std::clamp<i64>(mine[k], 0, loadout_item_cap(k));
        theirs[k] = std::clamp<i64>(theirs[k], 0, loadout_item_cap(k));
    }
    campaign_run.loadout = mine;
    f32 gmoney = 0;
    const bool gmoney_ok = v.gmoney_set && coop_money_of(v.gmoney, &gmoney);
    if (guest) {
        money = gmoney_ok ? gmoney : stage_globals.money;
    } else {
        c.guest_start_money = gmoney_ok ? gmoney : 0;
        c.guest_start_money_set = gmoney_ok;
    }
    // Both machines lay the same plan on the same fresh world; the view stays.
    const Camera view = camera;
    if (worldsnap_restore()) planning_after_restore();
    else undo_clear_board();
    planning_thin_crowd(assist_crowd_keep_permille());
    plan_lay_with_refresh(plan);
    camera = view;
    stage_globals.money = money + plan_refund;
    plan_refund = 0;
    battle_bar_sync();
    replay_list_clear(&replay_stage);
    // The host's seed, given: READY's roll returns it on both machines.
    outbreak_state.last_seed = seed;
    outbreak_state.repeat = true;
    coop_start_requested = true;
    ready_start();
    coop_start_requested = false;
    if (game_status.game_state != Game_State::Playing) return;
    // The partner's actions spend the partner's stock: it starts from the
    // partner's loadout, as the partner's own machine fills it.
    stage_globals.other_stock = battle_stock_of(theirs);
    stage_globals.other_loadout = theirs;
    coop_lockstep_start();
}

void coop_lockstep_start() {
    lockstep_begin();
    coop_battle_grid_hash();
    coop_hash_send();
    coop_file_hash("the battle starts");
}

// Lines of the host's rules that the log names one by one.
constexpr i64 COOP_RULES_NAMED = 32;

static std::string rules_held_why(const Mod_Line& l) {
    switch (l.status) {
        case Mod_Line_Status::Out_Of_Range: {
            Mod_Key k;
            if (!mod_key_info(l.key, &k)) return "out of its range";
            char buf[96];
            snprintf(buf, sizeof buf, "out of its range %g..%g", k.min, k.max);
            return buf;
        }
        case Mod_Line_Status::Not_Moddable: return "not a key a host may set";
        case Mod_Line_Status::Unknown: return "no such key";
        case Mod_Line_Status::Not_Number: return "not a number";
        case Mod_Line_Status::Not_Whole: return "not a whole number";
        case Mod_Line_Status::Bad_Color: return "not a colour";
        case Mod_Line_Status::Bad_Bool: return "not on or off";
        case Mod_Line_Status::Overridden: return "a later line sets the key";
        case Mod_Line_Status::Applied: break;
    }
    return "";
}

void coop_rules_apply(std::string_view text) {
    // The host's text is read as a mod: only moddable keys within their ranges
    // are applied, so a peer never sets a path, an address or a server.
    Coop_State& c = coop_state;
    if (mods_state.docs.empty()) mods_doc_load();
    Mod rules;
    rules.source = Mod_Source::Own;
    mod_parse(rules, text);
    // Each line held back is named (up to a few dozen), so that a host's
    // value past a key's limits shows in the log with the limits it broke.
    i64 held_back = 0;
    for (const Mod_Line& l : rules.lines) {
        if (l.status == Mod_Line_Status::Applied) continue;
        if (held_back++ >= COOP_RULES_NAMED) continue;
        coop_log("guest: the host's %.80s = %.40s is held back: %s", l.key.c_str(), l.value.c_str(),
                 rules_held_why(l).c_str());
    }
    if (held_back > COOP_RULES_NAMED)
        coop_log("guest: %lld more of the host's lines held back", (long long)(held_back - COOP_RULES_NAMED));
    c.host_settings = std::move(rules.applied);
    c.host_settings_ready = true;
    coop_log("guest: the host's settings apply %zu lines; %lld held back (not moddable, unknown or out of range)",
             rules.lines.size() - (size_t)held_back, (long long)held_back);
    coop_config_reload();
}

static void battle_frame() {
    Coop_State& c = coop_state;
    if (game_status.game_state != Game_State::Playing) {
        c.battle_live = false;
        stage_globals.held = {};
        lockstep_destroy();
        return;
    }
    lockstep_frame();
}

void coop_frame(f32 dt) {
    Coop_State& c = coop_state;
    if (c.phase == Coop_Phase::Off) return;
    // Each side's duties outside a battle: the host says where it plays (and
    // sends its rules and maps), the guest watches a Workshop download and
    // follows.
    coop_host_frame(dt);
    coop_ws_watch(dt);
    coop_follow_alias();
    Link_State before = c.link.state;
    link_pump();
    if (coop_host_greeting()) hello_folds_write(steady_seconds(), false);
    if (c.link.state != before) {
        // A connection from an address that failed to greet before keeps its
        // lines back until it turns out to be the guest.
        if (before == Link_State::Waiting && c.link.state == Link_State::Up && coop_host_greeting() &&
            hello_address_failed(c.link.from))
            coop_log_hold();
        coop_log("link %s -> %s (%s) %s", link_state_name(before), link_state_name(c.link.state),
                 link_kind_name(c.link.kind), c.link.reason);
        if (before == Link_State::Waiting && c.link.state == Link_State::Up) {
            c.phase = Coop_Phase::Connected;
            coop_hello_send();
            // Off at once: a host flooded by strangers keeps a connection that
            // has greeted, not one still silent a frame later.
            link_pump();
        }
    }
    while (link_recv()) {
        // Handlers build replies in the send buffer; the message is kept apart.
        std::vector<u8> m = std::move(c.received);
        if (!m.empty() && !msg_kind_quiet(m[0])) coop_log("recv %s (%zu bytes)", msg_kind_name(m[0]), m.size());
        coop_handle(m);
        if (c.phase == Coop_Phase::Off) return;
        // A peer being closed gets none of its later messages read.
        if (c.protocol_broken || c.lock.broken) break;
    }
    if (c.link.state == Link_State::Down) {
        // Only a greeted guest ends hosting; anyone else is closed and the host waits on.
        if (coop_host_listen_again(c.link.reason)) return;
        if (c.link.connecting) {
            coop_say_deny(lang_fill("coop.flash.join_failed", {{"addr", c.link.join_address}}));
        } else {
            coop_say_deny(lang_fill("coop.flash.lost", {{"why", c.link.reason}}));
        }
        coop_leave();
        return;
    }
    if (c.lock.broken || c.protocol_broken) {
        if (c.lock.broken)
            coop_log("the lockstep is broken: the other machine sent a command out of order");
        else
            coop_log("the other machine broke the protocol: %s", c.broken_why);
        coop_say_deny(lang_get("coop.flash.link_broken"));
        coop_leave();
        return;
    }
    if (c.link.state != Link_State::Up) return;
    c.ping_timer += dt;
    if (c.ping_timer >= 1.0f) {
        c.ping_timer = 0;
        msg_u64(Msg_Kind::Ping, (u64)clock_steady_ns());
        coop_send();
    }
    coop_marks_age(dt);
    const bool greeted = c.phase == Coop_Phase::Connected && c.greeted;
    if (!greeted) c.cursor_on_map = false;
    // A guest of the host's campaign that took the host's board or fights its
    // battle saves nothing of the stage: the saved run is the host's.
    if (greeted && c.side == Side::Guest && campaign_run.active && (c.battle_live || c.board_synced))
        campaign_run.coop_no_save = true;
    if (c.battle_live) battle_frame();
    // The shared board: kept in step while planning, reset once when planning ends.
    if (greeted) coop_plan_take(dt);
}
