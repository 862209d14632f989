// The globe screen's menu widgets.
#include "menus/globe_widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "globe/daily.h"
#include "globe/run_modes.h"
#include "globe/globe_layout.h"
#include "globe/globe_view.h"
#include "lang/lang.h"
#include "menus/main_menu.h"
#include "menus/menu_actions.h"
#include "state/player_settings.h"
#include "menus/widgets.h"
#include "mods/mods.h"
#include "state/window_shell.h"
#include "text/logo_icons.h"
#include "text/text.h"
#include "text/text_measure.h"

namespace {

constexpr Widget_Rgba BLUE = {0.24f, 0.42f, 0.66f, 1}, GREEN = {0.22f, 0.66f, 0.34f, 1},
                      GREY = {0.36f, 0.38f, 0.41f, 1}, BACK = {0.34f, 0.36f, 0.42f, 1},
                      DEV = {0.52f, 0.34f, 0.20f, 1};

// Eases in and out between 0 and 1 and holds the end values outside that range: 0.25 gives about
// 0.16 and 0.5 gives 0.5.
f32 smooth(f32 x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// A button sized by its label.
f32 label_w(std::string_view label) { return std::max(16 * text_width(text_frame.font_slot, label) + 16, 110.0f); }

// Returns null for an entry that the mode's list does not reach. The pointer leads into the list
// itself, so it must not be kept across a change to it.
const Progress* mode_progress(i64 e, Run_Mode m) {
    const std::vector<Progress>& list =
        m == Run_Mode::Hardcore ? menu_progress_hardcore : m == Run_Mode::Ultra ? menu_progress_ultra : menu_progress;
    return e >= 0 && e < (i64)list.size() ? &list[(size_t)e] : nullptr;
}

// The record's resume stage when it lies between 1 and stages - 1, else -1.
i64 mid_resume(const Progress* p, i64 stages) {
    // With 5 stages, 1 to 4 are kept and 0 or 5 give -1. A missing record and a campaign of a
    // single stage also give -1.
    if (!p || p->resume_stage < 1 || p->resume_stage > stages - 1) return -1;
    return p->resume_stage;
}

// Only built-in mods count as mutators; enabled mods from other sources are left out.
i64 enabled_mutators() {
    i64 n = 0;
    for (const Mod& m : mods_state.mods) n += m.enabled && m.source == Mod_Source::Built_In;
    return n;
}

// Needs an e that is a valid index into scenario_list, which the caller checks. Positions come
// from globe_panel_layout, where a negative y means that the part is absent, and whatever would
// reach below the panel's bottom is left out.
void entry_panel(i64 e, V2 ui) {
    const Scenario_Entry& s = scenario_list[(size_t)e];
    Globe_Panel_Layout l = globe_panel_layout(e, ui.x, ui.y);
    const f32 x0 = l.left + 16, w = l.right - l.left - 32, B = l.bottom;
    for (const Globe_Panel_Button& b : l.buttons)
        if (b.y + 36 <= B) w_button(b.x, b.y, b.w, 36, b.act, b.label, b.color);

    const Run_Mode tracked = mm_run_mode(e);
    if (l.mode_y >= 0) {
        static constexpr Run_Mode modes[3] = {Run_Mode::Normal, Run_Mode::Hardcore, Run_Mode::Ultra};
        static constexpr Menu_Act acts[3] = {Menu_Act::Mode_Normal, Menu_Act::Mode_Hardcore, Menu_Act::Mode_Ultra};
        static constexpr Widget_Rgba colors[3] = {
            {0.26f, 0.40f, 0.56f, 1}, {0.62f, 0.18f, 0.16f, 1}, {0.42f, 0.08f, 0.10f, 1}};
        for (int i = 0; i < 3; ++i) {
            // The choices are 30 high with a gap of 4. From mode_y = 100 they end at 130, 164 and
            // 198, so a bottom of 190 drops the third.
            f32 y = l.mode_y + 34 * (f32)i;
            if (y + 30 > B) break;
            w_choice(x0, y, x0 + w, y + 30, acts[i], lang_get(run_mode_label_key(modes[i])), tracked == modes[i],
                     colors[i]);
        }
    }

    const bool finished = s.stages > 0 && mm_entry_finished(e);
    // Sandbox off, map present, and a player map or a finished campaign.
    const bool finished_or_own = mm_entry_run_phase(e);
    const i64 tracked_resume = mid_resume(mode_progress(e, tracked), s.stages);
    // Start over is green when it is the way on, with no run to resume in the tracked mode, and
    // grey beside a run that can be continued.
    if (l.start_over_y >= 0 && l.start_over_y + 36 <= B)
        w_button(x0, l.start_over_y, w, 36, Menu_Act::Globe_Start_Over, lang_get("globe.start_over"),
                 finished_or_own && tracked_resume < 0 ? GREEN : GREY);

    if (l.play_y < 0 || l.play_y + 60 > B) return;
    const bool fresh = mm_entry_can_play(e);
    // The lock outranks every other state of the play button.
    if (campaign_entry_locked(e)) {
        w_button(x0, l.play_y, w, 60, Menu_Act::Globe_Play, lang_get("globe.locked"), GREY).disabled = true;
        return;
    }
    // There is nothing to resume and no fresh start to offer, so the button stays in place but
    // cannot be pressed.
    if (finished_or_own && tracked_resume < 0 && !fresh) {
        w_button(x0, l.play_y, w, 60, Menu_Act::Globe_Play, lang_get("globe.continue"), GREEN).disabled = true;
        return;
    }
    // Used by the label when the entry is not in its run phase: that case goes by the normal
    // mode's record, not by the tracked mode's.
    const i64 normal_resume = mid_resume(mode_progress(e, Run_Mode::Normal), s.stages);
    std::string label;
    // The stage shown is the resume stage plus one, so a record at 3 reads as 4. The order of the
    // cases matters: a fresh entry says play now even when a record could be resumed.
    if (fresh) label = lang_get("globe.play_now");
    else if (finished_or_own)
        label = lang_fill("menu.continue_scenario", {{"n", std::to_string(std::max<i64>(tracked_resume, 0) + 1)}});
    else if (normal_resume >= 0) label = lang_fill("menu.continue_scenario", {{"n", std::to_string(normal_resume + 1)}});
    else label = lang_get(finished ? "globe.play_again" : "menu.begin_campaign");
    w_button(x0, l.play_y, w, 60, Menu_Act::Globe_Play, label, GREEN);
}

}  // namespace

// The drawing flag is only handed on to the custom list's hint; nothing else here looks at it.
void globe_menu_widgets(bool drawing) { globe_menu_widgets_for(ui_size(), drawing); }

// Rebuilds the whole widget list from level_t, which runs from 0 at Home to 1 at the list. In
// between, the widgets of both levels are in the list and slide past each other.
void globe_menu_widgets_for(V2 ui, bool drawing) {
    widgets_clear();
    const Globe_View& g = globe_view;
    // During a dive the list stays empty, so there is nothing to draw or click.
    if (g.dive) return;
    const f32 W = ui.x, H = ui.y, t = g.level_t;
    const std::array<f32, 2> col = menu_left_column(W);
    // ty anchors the Home column: the tabs and the Home places of the bottom row are all measured
    // from it.
    const f32 cx0 = col[0], cx1 = col[1], ty = 0.55f * H - 168;
    // The slide is over at t = 0.45, well before the level change itself; at t = 0.225 it is
    // halfway.
    const f32 a = smooth(t / 0.45f);
    // The open flag counts only in developer mode, so one left set has no effect without it.
    const bool dev_list = config.dev && main_menu.dev_list;

    // 1. The Home tabs, sliding out to the left.
    if (t < 1) {
        // At a = 1 the right edge lies at -8, just outside the window. The tabs stay in the list
        // out of sight until t reaches 1.
        const f32 dx = a * (8 + cx1), x0 = cx0 - dx, x1 = cx1 - dx;
        w_button(x0, ty, x1 - x0, 60, Menu_Act::Globe_Tab_Campaign, lang_get("globe.tab_campaign"), GREEN);
        w_button(x0, ty + 74, x1 - x0, 60, Menu_Act::Globe_Tab_Custom, lang_get("globe.tab_custom"), BLUE);
        if (!dev_list)
            w_button(x0, ty + 162, x1 - x0, 36, Menu_Act::Leaderboard_Open, lang_get("menu.leaderboard"), BLUE);
    }

    // 2. The side panel's own buttons, sliding in from the left.
    if (t > 0) {
        const Globe_Side_Panel side = globe_side_panel_width(W, H);
        // The panel's buttons wait outside the left edge until t = 0.4 and arrive at t = 0.8, so
        // they come in while the tabs are nearly gone. At t = 0.6 half the way is left.
        const f32 o = -(1 - smooth((t - 0.4f) / 0.4f)) * (8 + side.x1), L = 32 + o, pw = side.x1 - 32 - 20;
        std::string_view back = lang_get("globe.back");
        w_button(L + 10, 66, label_w(back), 36, Menu_Act::Globe_Back, back, BACK);
        // The sandbox switch, the mutators and the add button belong to tab 1 alone; the back
        // button above is on either tab.
        if (g.tab == 1) {
            w_toggle(L + 10, 112, L + 10 + pw, 146, Menu_Act::Sandbox_Switch, lang_get("globe.sandbox_mode"),
                     player_settings.sandbox);
            i64 n = enabled_mutators();
            std::string mut = n == 0 ? std::string(lang_get("globe.mutators"))
                                     : std::string(lang_fill("globe.mutators_on", {{"n", std::to_string(n)}}));
            w_button(L + 10, 156, pw, 34, Menu_Act::Mutators_Open, mut, BLUE);
            // Any entry listed, its own kind or the stock campaigns under their
            // heading, keeps the button over the list; the hint and the
            // Workshop button only fill an empty list.
            bool listed = false;
            // Rows below 0 are not entries, so a list made up of such rows alone counts as empty.
            for (i64 r : globe_rows()) listed = listed || r >= 0;
            if (listed) {
                w_button(L + 10, 200, pw, 44, Menu_Act::Custom_Map_Open, lang_get("globe.add_new_map"), BLUE);
            } else {
                // The hint returns its number of lines, at 22 each, and the buttons go below it: 3
                // lines put the first at 298 and the second at 350. It therefore has to be called
                // on passes that do not draw as well. It gets o so that it slides with the panel.
                const f32 y = 22 * (f32)globe_custom_hint_draw(W, H, o, drawing) + 232;
                w_button(L + 10, y, pw, 44, Menu_Act::Custom_Map_Open, lang_get("globe.add_new_map"), BLUE);
                w_button(L + 10, y + 52, pw, 44, Menu_Act::Workshop_Open, lang_get("menu.workshop"), BLUE);
            }
        }
    }

    // 3. The selected entry's panel.
    if (g.show_info && menu_selected >= 0 && menu_selected < (i64)scenario_list.size() && t > 0)
        entry_panel(menu_selected, ui);

    // 4. The bottom row: from the left column (Home) to a row along the bottom (List).
    struct Row_Item {
        Menu_Act act;
        std::string label;
        Widget_Rgba color;
    };
    // Both sets have exactly four items, because the Home places below are given for four.
    std::array<Row_Item, 4> row;
    if (dev_list)
        row = {{{Menu_Act::Dev_List_Close, "< BACK", BACK},
                {Menu_Act::Dev_Edit_Map, "EDIT MAP", DEV},
                {Menu_Act::Dev_Procedural, "PROCEDURAL", DEV},
                {Menu_Act::Dev_Raw_Map, "RAW MAP", DEV}}};
    else
        row = {{{Menu_Act::Workshop_Open, std::string(lang_get("menu.workshop")), BLUE},
                {Menu_Act::Settings_Open, std::string(lang_get("menu.settings")), {0.26f, 0.34f, 0.48f, 1}},
                {Menu_Act::Credits_Open, std::string(lang_get("menu.credits")), {0.30f, 0.42f, 0.36f, 1}},
                {Menu_Act::Quit, std::string(lang_get("menu.quit")), {0.50f, 0.24f, 0.24f, 1}}}};
    // The last two items share one row at Home, each half the column less a gap of 10: a column of
    // 310 gives 150 each.
    const f32 cw = cx1 - cx0, hw = (cw - 10) / 2;
    const f32 home_x[4] = {cx0, cx0, cx0, cx0 + hw + 10}, home_y[4] = {ty + 208, ty + 254, ty + 300, ty + 300},
              home_w[4] = {cw, cw, hw, hw};
    // Collects the final left edge of each item along the bottom. It adds the label widths and not
    // the widths of the moment, so the targets stay still while the buttons slide.
    f32 list_x = 32;
    for (int k = 0; k < 4; ++k) {
        const f32 lw = label_w(row[(size_t)k].label);
        // Position and size move together from the Home place at a = 0 to the bottom row at a = 1.
        const f32 x = home_x[k] + (list_x - home_x[k]) * a, y = home_y[k] + (H - 68 - home_y[k]) * a,
                  w = home_w[k] + (lw - home_w[k]) * a;
        w_button(x, y, w, 36, row[(size_t)k].act, row[(size_t)k].label, row[(size_t)k].color);
        list_x += lw + 8;
    }

    // 5-6. The right end of the bottom row: the co-op button at the edge,
    // then ADMIN left of it in developer mode.
    const Coop_State& c = coop_state;
    std::string coop;
    Menu_Act coop_act = Menu_Act::Coop_Invite;
    Widget_Rgba coop_color = {0.20f, 0.50f, 0.58f, 1};
    // In any phase but Off the same button leaves the session instead of inviting.
    if (c.phase != Coop_Phase::Off) {
        coop_act = Menu_Act::Coop_Leave;
        coop_color = {0.18f, 0.56f, 0.30f, 1};
        // The name is shown only once the peer has greeted and given one; until then the label
        // says joining for the guest and waiting for the other side.
        if (c.greeted && !c.peer_name.empty()) {
            // Cuts the name to at most 16 bytes without splitting a UTF-8 character: while the
            // first byte cut off is a continuation byte, the cut moves back. With 15 letters and
            // then a two-byte character, byte 16 is such a byte, so the cut falls at 15 and the
            // whole character goes.
            size_t n = std::min<size_t>(c.peer_name.size(), 16);
            while (n > 0 && n < c.peer_name.size() && ((unsigned char)c.peer_name[n] & 0xC0) == 0x80) --n;
            coop = lang_fill("globe.coop_connected", {{"name", std::string_view(c.peer_name).substr(0, n)}});
        } else {
            coop = lang_get(c.side == Side::Guest ? "globe.coop_joining" : "globe.coop_waiting");
        }
    } else {
        coop = lang_get("globe.invite_friend");
    }
    // Anchored at the right edge, so a longer label grows to the left and pushes the ADMIN button
    // along.
    const f32 coop_w = label_w(coop), coop_x = W - 32 - coop_w;
    w_button(coop_x, H - 68, coop_w, 36, coop_act, coop, coop_color);
    if (config.dev && !dev_list) {
        const f32 aw = label_w("ADMIN");
        w_button(coop_x - 8 - aw, H - 68, aw, 36, Menu_Act::Dev_List_Open, "ADMIN", DEV);
    }

    // 8. The daily challenge at Home.
    if (g.level == Globe_Level::Home && t < 0.5f) {
        std::string_view daily = lang_get("daily.button");
        const bool open = daily_unlocked();
        // Locked, it grows to the left to hold the lock drawn beside its label.
        const f32 dw = label_w(daily) + (open ? 0 : std::max(config.globe_lock_px, 0.0f) + 24);
        // The right edge is at W - 32, in line with the co-op button, and the bottom is 10 above
        // that row. A locked challenge is only grey, not disabled, so a click still sends
        // Daily_Open.
        w_button(W - 56 - dw, H - 138, dw + 24, 60, Menu_Act::Daily_Open, daily,
                 open ? Widget_Rgba{0.50f, 0.35f, 0.6375f, 1} : GREY);
    }
}
