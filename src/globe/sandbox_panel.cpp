/*
 * Builds, draws and handles the sandbox panel and carries out its world tools. Nothing of the
 * layout is kept: hit test, press and drawing rebuild it from the live state through
 * sandbox_panel_layout, so what is drawn and what can be pressed agree. A press becomes a button's
 * kind and value, which either change sandbox_state or call out to the game. An armed tool waits
 * in sandbox_state.tool until sandbox_event hands a world press to sandbox_act_at. A slider drag
 * lives in drag_rule and drag_value alone and reaches the rules file when the button is released.
 */
#include "globe/sandbox_panel.h"

#include <algorithm>
#include <cmath>

#include "abilities/fuel_blast.h"
#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "devtools/console_buildings.h"
#include "devtools/console_horde.h"
#include "devtools/console_reply.h"
#include "globe/sandbox.h"
#include "hud/hud_common.h"
#include "input/hud_hit.h"
#include "input/tool_state.h"
#include "input/toolbar.h"
#include "install/install.h"
#include "lang/lang.h"
#include "menus/widgets.h"
#include "menus/tweak.h"
#include "planning/loadout_names.h"
#include "planning/roster.h"
#include "platform/app.h"
#include "sim/moshpit.h"
#include "sim/params.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/coop_state.h"
#include "state/dev_state.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/tool_state.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "zones/zone_readout.h"

namespace {

// UI units. The panel's sides are fixed; TOP is its upper edge unless the zone readout pushes it
// down (sandbox_panel_top).
constexpr f32 LEFT = 16, RIGHT = 496, TOP = 40;
constexpr f32 RULE_ROW = 34;  // a rule row's height: its label and slider

// Width in character cells, not UI units: callers multiply by 16 for full-size text or by 8 for
// small. It measures with the font slot current at the call.
f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

// The one gate for layout and events: planning or battle in sandbox mode, with no menu, confirm
// box, install job, camera intro or cinematic in the way.
bool panel_shown() {
    if (!sandbox_state.sandbox_on || game_status.app_mode != App_Mode::Play) return false;
    const Game_State gs = game_status.game_state;
    if (gs != Game_State::Planning && gs != Game_State::Playing) return false;
    return !ingame_menu_open && !confirm_modal.open && !install_state.job && !install_state.pending_present &&
           !camera_intro.running && !dev_state.cinematic;
}

// Edges count as inside. Neighbouring buttons lie 4 apart, so a point can't fall on two of them.
bool holds(const Sandbox_Button& b, V2 p) { return b.x0 <= p.x && p.x <= b.x1 && b.y0 <= p.y && p.y <= b.y1; }

u32 colour(f32 r, f32 g, f32 b, f32 a) { return ui_pack_color(r, g, b, a); }

struct Item {
    Sandbox_Button_Kind kind;
    // Its meaning depends on kind: a tab, group, spawn kind or count index, a Tool, or the stage a
    // level button leads to. The press handler casts it back.
    i64 value;
    std::string label;
    bool lit = false;
    bool disabled = false;
};

// The height of 28 goes with the row step of 32 in flow and grid, which leaves a gap of 4.
Sandbox_Button make(const Item& it, f32 x0, f32 y0, f32 x1) {
    Sandbox_Button b;
    b.kind = it.kind;
    b.value = it.value;
    b.label = it.label;
    b.lit = it.lit;
    b.disabled = it.disabled;
    b.x0 = x0;
    b.y0 = y0;
    b.x1 = x1;
    b.y1 = y0 + 28;
    return b;
}

// A flow row from y: buttons 16 x label cells + 12 wide, 4 apart, wrapping
// before right - 6. Returns where the next row starts (4 below the last line).
f32 flow(Sandbox_Panel_Layout& l, f32 y, const std::vector<Item>& items) {
    f32 x = LEFT + 6;
    bool first = true;
    for (const Item& it : items) {
        // An empty label means no button, and it takes up no room either.
        if (it.label.empty()) continue;
        const f32 w = 16 * cells(it.label) + 12;
        // The first button is never wrapped, so a label wider than the panel doesn't leave an
        // empty line above it.
        if (!first && x + w > RIGHT - 6) {
            x = LEFT + 6;
            y += 32;
        }
        l.buttons.push_back(make(it, x, y, x + w));
        x += w + 4;
        first = false;
    }
    // With no button placed, y comes back unchanged, so an empty row adds no gap.
    return first ? y : y + 32;
}

// A two-column grid from y; returns where the next row starts. A label too
// long for a column in full-size cells takes a row of its own, so that it
// reads in the same size as its neighbours, unless wide_rows is off (the
// panel would not fit above the command bar): then it keeps its column and
// is drawn in small cells.
f32 grid(Sandbox_Panel_Layout& l, f32 y, const std::vector<Item>& items, bool wide_rows) {
    // (496 - 16 - 16) / 2 = 232: the columns run from 22 to 254 and from 258 to 490.
    const f32 w = (RIGHT - LEFT - 16) / 2;
    i64 i = 0;  // grid cells taken, two a row
    for (const Item& it : items) {
        if (it.label.empty()) continue;
        // The same test as in drawing, where a button's text gets its width less 4: 228 units hold
        // 14 full-size cells (224) but not 15 (240).
        const bool wide = wide_rows && 16 * cells(it.label) > w - 4;
        // A wide label must begin in the left column, so a half-filled row is left with a gap.
        // Labels short, wide, short take cells 0, 2-3 and 4, which makes three rows and a return
        // of y + 96.
        if (wide && i % 2 != 0) ++i;
        const f32 x0 = LEFT + 6 + (f32)(i % 2) * (w + 4);
        l.buttons.push_back(make(it, x0, y + (f32)(i / 2) * 32, wide ? x0 + 2 * w + 4 : x0 + w));
        i += wide ? 2 : 1;
    }
    return y + 32 * (f32)((i + 1) / 2);
}

std::string key(const char* k) { return std::string(lang_get(k)); }

// The tab brought in line with the phase (and stored back).
Sandbox_Tab phase_tab() {
    // A reference, so the correction is written to the shared state: building the layout of an
    // open panel can change the selected tab. Planning knows only PLACE and RULES, and a battle
    // turns PLACE into DEPLOY while leaving the other tabs alone.
    Sandbox_Tab& t = sandbox_state.tab;
    const Game_State gs = game_status.game_state;
    if (gs == Game_State::Planning) {
        if (t != Sandbox_Tab::Rules) t = Sandbox_Tab::Place;
    } else if (gs == Game_State::Playing) {
        if (t == Sandbox_Tab::Place) t = Sandbox_Tab::Deploy;
    } else if (t != Sandbox_Tab::Rules) {
        t = Sandbox_Tab::Rules;
    }
    return t;
}

std::string thousands(i64 n) {
    char buf[32];
    // Copied into a string before returning, because buf ends with this call.
    return std::string(commas_into(buf, n));
}

std::string count_label(i64 i) {
    const i64 n = SANDBOX_SPAWN_COUNTS[i];
    // Whole thousands only: 1000 reads "1K", and a count such as 1500 would also read "1K".
    return n < 1000 ? std::to_string(n) : std::to_string(n / 1000) + "K";
}

// The tools that need the WORLD tab's hint line. Spawn is left out because its own tab writes a
// hint.
bool world_tool_armed() {
    const Sandbox_Tool t = sandbox_state.tool;
    return t == Sandbox_Tool::Ignite || t == Sandbox_Tool::Demolish || t == Sandbox_Tool::Mosh;
}

// Pressing the armed tool's button again puts it away. Otherwise the toolbar's tool is disarmed
// first and the sandbox tool set last, so the new choice stands whatever the disarming clears.
void arm(Sandbox_Tool t) {
    Sandbox_State& s = sandbox_state;
    if (s.tool == t) {
        s.tool = Sandbox_Tool::None;
        return;
    }
    tool_disarm();
    s.tool = t;
}

// The flash texts of the sandbox, with the deny sound.
void refuse(std::string_view text) {
    sandbox_flash(text);
    sfx_deny();
}

// Sets the dragged rule's value from the pointer's x on its row.
void drag_to(f32 x) {
    Sandbox_State& s = sandbox_state;
    // The track runs from 26 to 486, the same ends sandbox_slider_rects draws from the panel's
    // sides. Change both together, or the knob leaves the pointer.
    s.drag_value = sandbox_slider_value(sandbox_rule_range(s.drag_rule), LEFT + 10, RIGHT - 10, x);
}

// The file write and configuration reload happen once, here, and not on each pointer move. The
// value is written in the form the row shows, so a whole-number rule gets no decimals.
void drag_end() {
    Sandbox_State& s = sandbox_state;
    if (!s.dragging) return;
    const Sandbox_Range r = sandbox_rule_range(s.drag_rule);
    const Sandbox_Set done = sandbox_rules_set(SANDBOX_RULES[s.drag_rule].key, sandbox_value_text(s.drag_value, r.whole));
    s.dragging = false;
    // Locked gets no flash here, since the refusal in co-op is already told on the co-op status
    // line.
    if (done == Sandbox_Set::Write_Failed || done == Sandbox_Set::Bad_Value)
        refuse(lang_get("sandbox.flash.write_failed"));
}

}  // namespace

f32 sandbox_panel_top(bool readout_shown, const Hud_Box& readout) {
    // The panel gives way only to a readout that reaches into its column (left edge at 502 or
    // less) and ends lower than 34. A readout ending at 90 puts the panel's top at 96; the result
    // is never above TOP.
    if (!readout_shown || readout.left > RIGHT + 6 || readout.bottom + 6 <= TOP) return TOP;
    return readout.bottom + 6;
}

namespace {

// One pass from top to bottom, with y as the place of the next row: tabs, level buttons, then the
// current tab's content. max_rules caps the slider rows, and wide_rows is passed on to grid. A
// hidden panel returns with no buttons, a folded one with the fold button alone.
Sandbox_Panel_Layout layout_with(bool wide_rows, size_t max_rules) {
    Sandbox_Panel_Layout l;
    l.shown = panel_shown();
    if (!l.shown) return l;
    const Sandbox_State& s = sandbox_state;
    l.open = s.panel_open;
    // Must stay the first button: hit test, press and drawing take buttons[0] as the fold button,
    // which lies above the panel's box and shows even when the panel is folded.
    Sandbox_Button fold;
    fold.label = key("sandbox.button");
    fold.x0 = LEFT;
    fold.y0 = 8;
    fold.x1 = 28 + 16 * cells(fold.label);
    fold.y1 = 36;
    fold.lit = l.open;
    l.buttons.push_back(fold);
    if (!l.open) return l;

    const Sandbox_Tab tab = phase_tab();
    const bool planning = game_status.game_state == Game_State::Planning;
    const bool battle = game_status.game_state == Game_State::Playing;
    Hud_Box readout;
    const bool readout_shown = zone_readout_box(&readout);
    const f32 y0 = sandbox_panel_top(readout_shown, readout);
    f32 y = y0 + 6;

    using K = Sandbox_Button_Kind;
    std::vector<Item> tabs;
    // The index is cast to Sandbox_Tab, so these keys must keep the enum's order.
    const char* tab_keys[5] = {"sandbox.tab.place", "sandbox.tab.deploy", "sandbox.tab.spawn", "sandbox.tab.world",
                               "sandbox.tab.rules"};
    for (i64 i = 0; i < 5; ++i) {
        const Sandbox_Tab t = (Sandbox_Tab)i;
        // RULES is offered in both phases, PLACE in planning only, and the other three in battle
        // only.
        const bool offered = t == Sandbox_Tab::Rules || (t == Sandbox_Tab::Place ? planning : battle);
        if (offered) tabs.push_back({K::Tab, i, key(tab_keys[i]), t == tab});
    }
    y = flow(l, y, tabs);

    // The level choice: the stages either side of this one.
    const Campaign_Run& run = campaign_run;
    std::vector<Item> levels;
    const char* level_keys[2] = {"sandbox.level.prev", "sandbox.level.next"};
    for (i64 i = 0; i < 2; ++i) {
        const i64 target = run.stage + (i == 0 ? -1 : 1);
        // Stages count from 0. In a campaign of five, stage 0 has a disabled previous button
        // (target -1) and stage 4 a disabled next one (target 5). They stay in place, so the rows
        // below don't move.
        const bool off = !run.active || target < 0 || target >= (i64)run.campaign.stages.size();
        levels.push_back({K::Level, target, key(level_keys[i]), false, off});
    }
    y = grid(l, y, levels, wide_rows) + 4;

    // Stays 0 when buttons end the tab; a tab with text lines under its buttons sets it, so that
    // the panel's box covers them too.
    f32 bottom = 0;
    const Tool armed = tool_armed();
    switch (tab) {
        case Sandbox_Tab::Place: {
            std::vector<Item> units;
            for (Tool t : PLANNING_UNITS) units.push_back({K::Tool, (i64)t, unit_name_key(t), armed == t});
            y = grid(l, y, units, wide_rows);
            break;
        }
        case Sandbox_Tab::Deploy: {
            std::vector<Item> items;
            for (int i = 0; i < LOADOUT_ITEM_COUNT; ++i) {
                const Tool t = loadout_item_tool((Loadout_Item)i);
                items.push_back({K::Tool, (i64)t, loadout_item_name((u8)i), armed == t});
            }
            y = grid(l, y, items, wide_rows);
            break;
        }
        case Sandbox_Tab::Spawn: {
            const char* kind_keys[5] = {"sandbox.spawn.zombies", "sandbox.spawn.explosive", "sandbox.spawn.shielded",
                                        "sandbox.spawn.giant", "sandbox.spawn.civilians"};
            std::vector<Item> kinds;
            for (i64 i = 0; i < 5; ++i)
                kinds.push_back({K::Spawn_Kind, i, key(kind_keys[i]),
                                 s.tool == Sandbox_Tool::Spawn && (i64)s.spawn_kind == i});
            y = grid(l, y, kinds, wide_rows);
            std::vector<Item> counts;
            for (i64 i = 0; i < 4; ++i) counts.push_back({K::Spawn_Count, i, count_label(i), s.spawn_count == i});
            y = flow(l, y, counts);
            // The two lines sit under the count buttons: the live total against the cap, then the
            // hint 20 lower. The total adds civilians and zombies, the same sum sandbox_act_at
            // measures against the cap.
            l.status_y = y + 2;
            l.status = std::string(lang_fill("sandbox.spawn.count", {{"n", thousands(units.n_civilian + units.n_zombie)},
                                                                      {"cap", thousands(config.sandbox_unit_cap)}}));
            l.hint = key(s.tool == Sandbox_Tool::Spawn ? "sandbox.spawn.hint_armed" : "sandbox.spawn.hint");
            l.hint_y = l.status_y + 20;
            bottom = l.status_y + 44;
            break;
        }
        case Sandbox_Tab::World: {
            std::vector<Item> world = {
                {K::Ignite, 0, key("sandbox.world.ignite"), s.tool == Sandbox_Tool::Ignite},
                {K::Demolish, 0, key("sandbox.world.demolish"), s.tool == Sandbox_Tool::Demolish},
                {K::Mosh, 0, key("sandbox.world.mosh"), s.tool == Sandbox_Tool::Mosh},
                {K::Pause, 0, key(game_status.paused ? "sandbox.world.resume" : "sandbox.world.pause"),
                 game_status.paused},
                {K::Restart, 0, key("sandbox.world.restart")},
            };
            y = grid(l, y, world, wide_rows);
            // The hint takes room only while a tool is armed, so arming one makes the panel 28
            // units taller.
            if (world_tool_armed()) {
                l.hint = key("sandbox.world.hint_armed");
                l.hint_y = y + 2;
                bottom = l.hint_y + 24;
            }
            break;
        }
        case Sandbox_Tab::Rules: {
            const char* group_keys[7] = {"sandbox.group.zombies", "sandbox.group.outbreak", "sandbox.group.civilians",
                                         "sandbox.group.walls",   "sandbox.group.guns",     "sandbox.group.heavy",
                                         "sandbox.group.fire"};
            std::vector<Item> groups;
            for (i64 i = 0; i < 7; ++i) groups.push_back({K::Group, i, key(group_keys[i]), (i64)s.group == i});
            y = flow(l, y, groups) + 4;
            // Walks the table in order and stops at max_rules rows, so when space is short it is
            // the group's later rules that drop out.
            for (i64 r = 0; r < SANDBOX_RULE_COUNT && l.rows.size() < max_rules; ++r) {
                if (SANDBOX_RULES[r].group != s.group) continue;
                l.rows.push_back({r, y});
                y += RULE_ROW;
            }
            // The button row comes after the sliders, so the last button gives the panel's lower
            // edge.
            y += 4;
            y = flow(l, y, {{K::Show_All, 0, key("sandbox.rules.show_all")},
                            {K::Save_Mod, 0, key("sandbox.rules.save_mod")},
                            {K::Reset, 0, key("sandbox.rules.reset")}});
            break;
        }
    }
    l.x0 = LEFT;
    l.y0 = y0;
    l.x1 = RIGHT;
    l.y1 = bottom > 0 ? bottom : l.buttons.back().y1 + 2;
    return l;
}

}  // namespace

// Long labels take rows of their own and RULES shows up to eight rules while
// the open panel still ends above the command bar. In large text (or a low
// window) it would reach under the bar, where its last buttons could be
// neither seen nor pressed: then the labels keep their columns, and RULES
// shows as many rules as fit (SHOW ALL still lists every one).
Sandbox_Panel_Layout sandbox_panel_layout() {
    constexpr size_t RULES_SHOWN = 8;
    Sandbox_Panel_Layout l = layout_with(true, RULES_SHOWN);
    if (!l.open) return l;
    const Bar_Rect bar = layout_toolbar();
    // A bar without width sets no limit, so the first layout stands.
    if (!(bar.x1 > bar.x0)) return l;
    const f32 limit = bar.y0 - 6;
    if (l.y1 > limit) l = layout_with(false, RULES_SHOWN);
    if (l.y1 > limit && l.rows.size() > 1) {
        // Rows to drop, rounded up. With the limit at 600 and the panel ending at 650, 50 / 34
        // gives 2, so eight rows become six and the panel ends at 582. At least one row is kept.
        const size_t over = (size_t)std::ceil((l.y1 - limit) / RULE_ROW);
        l = layout_with(false, l.rows.size() > over ? l.rows.size() - over : 1);
    }
    return l;
}

bool sandbox_panel_hit(V2 p) {
    const Sandbox_Panel_Layout l = sandbox_panel_layout();
    if (!l.shown) return false;
    // Tested apart from the box, because the fold button lies outside it; while folded it is the
    // only part that takes the pointer.
    if (holds(l.buttons[0], p)) return true;
    return l.open && l.x0 <= p.x && p.x <= l.x1 && l.y0 <= p.y && p.y <= l.y1;
}

// True means the press was on the panel and must not reach the world, even if it hit a gap, a
// disabled button or was a right press, which does nothing here.
bool sandbox_panel_click(V2 p, bool right) {
    const Sandbox_Panel_Layout l = sandbox_panel_layout();
    if (!l.shown) return false;
    const bool on_panel = holds(l.buttons[0], p) || (l.open && l.x0 <= p.x && p.x <= l.x1 && l.y0 <= p.y && p.y <= l.y1);
    if (!on_panel) return false;
    if (right) return true;
    Sandbox_State& s = sandbox_state;
    // Works on the layout as it stood at the press. At most one button acts, then the function
    // returns, so state changed by the action can't trigger a second one.
    for (const Sandbox_Button& b : l.buttons) {
        if (!holds(b, p)) continue;
        if (b.disabled) {
            sfx_deny();
            return true;
        }
        sfx_click();
        switch (b.kind) {
            case Sandbox_Button_Kind::Fold:
                s.panel_open = !s.panel_open;
                // Folding also puts the tool away, as its button and hint are no longer on screen.
                if (!s.panel_open) s.tool = Sandbox_Tool::None;
                break;
            case Sandbox_Button_Kind::Tab:
                s.tab = (Sandbox_Tab)b.value;
                s.tool = Sandbox_Tool::None;
                break;
            case Sandbox_Button_Kind::Tool:
                // The sandbox tool is cleared before a toolbar tool is chosen, so that two tools
                // are not armed at once.
                s.tool = Sandbox_Tool::None;
                tool_select((Tool)b.value);
                break;
            case Sandbox_Button_Kind::Spawn_Kind:
                // The armed kind pressed again disarms; another kind switches over and stays
                // armed. With Giant armed, pressing Zombies leaves the spawn tool armed with
                // Zombies.
                if (s.tool == Sandbox_Tool::Spawn && (i64)s.spawn_kind == b.value) {
                    s.tool = Sandbox_Tool::None;
                } else {
                    tool_disarm();
                    s.spawn_kind = (Sandbox_Spawn)b.value;
                    s.tool = Sandbox_Tool::Spawn;
                }
                break;
            // An index into the four entries of SANDBOX_SPAWN_COUNTS, not a number of units.
            case Sandbox_Button_Kind::Spawn_Count: s.spawn_count = std::clamp<i64>(b.value, 0, 3); break;
            case Sandbox_Button_Kind::Ignite: arm(Sandbox_Tool::Ignite); break;
            case Sandbox_Button_Kind::Demolish: arm(Sandbox_Tool::Demolish); break;
            case Sandbox_Button_Kind::Mosh: arm(Sandbox_Tool::Mosh); break;
            case Sandbox_Button_Kind::Pause: game_status.paused = !game_status.paused; break;
            case Sandbox_Button_Kind::Restart: retry_confirm_open(); break;
            case Sandbox_Button_Kind::Group: s.group = (Sandbox_Group)b.value; break;
            case Sandbox_Button_Kind::Show_All: tweak_panel_open(); break;
            case Sandbox_Button_Kind::Reset: sandbox_rules_reset(); break;
            case Sandbox_Button_Kind::Save_Mod: sandbox_save_as_mod(); break;
            case Sandbox_Button_Kind::Level: sandbox_level_ask(b.value); break;
        }
        return true;
    }
    // A press on a rule row starts dragging its slider.
    for (const Sandbox_Rule_Row& r : l.rows) {
        // The whole row takes the press, label included. On the line shared by two rows the upper
        // one wins, being first in the list.
        if (p.x < l.x0 + 2 || p.x > l.x1 - 2 || p.y < r.top || p.y > r.top + RULE_ROW) continue;
        s.dragging = true;
        s.drag_rule = r.rule;
        // The value jumps to the pointer at once, so a press without a move also sets the rule.
        drag_to(p.x);
        return true;
    }
    return true;
}

// True means the event is used up. The order matters: a hidden panel first ends the drag, and a
// value not yet released is dropped without being written.
bool sandbox_event(const App_Event* ev, V2 p) {
    Sandbox_State& s = sandbox_state;
    if (!panel_shown()) {
        s.dragging = false;
        return false;
    }
    const bool armed = s.tool != Sandbox_Tool::None;
    switch (ev->type) {
        case App_Event_Type::Key_Down:
            if (!armed || ev->key_code != APP_KEY_ESCAPE) return false;
            s.tool = Sandbox_Tool::None;
            return true;
        case App_Event_Type::Mouse_Down:
            // A press over the HUD is passed on even with a tool armed, so the panel's and
            // toolbar's buttons still work.
            if (!armed || mouse_over_hud(p)) return false;
            // The left button uses the tool and leaves it armed, so it can be used repeatedly; the
            // right button puts it away. Other buttons are swallowed while a tool is armed.
            if (ev->mouse_button == App_Mouse_Button::Left) sandbox_act_at(p);
            else if (ev->mouse_button == App_Mouse_Button::Right) s.tool = Sandbox_Tool::None;
            return true;
        case App_Event_Type::Mouse_Up:
            // The release counts wherever the pointer is, so a drag that left the panel still ends
            // and is saved.
            if (!s.dragging || ev->mouse_button != App_Mouse_Button::Left) return false;
            drag_end();
            return true;
        case App_Event_Type::Mouse_Move:
            if (!s.dragging) return false;
            drag_to(p.x);
            return true;
        default: return false;
    }
}

Sandbox_Disc sandbox_spawn_disc(V2 at, i64 n, V2 world) {
    Sandbox_Disc d;
    // The radius grows with the square root of n, which keeps the crowd about equally dense: 25
    // units or fewer get the minimum of 8, 1000 get about 50.6 and 10000 get 160.
    d.radius = std::max(1.6f * std::sqrt((f32)std::max<i64>(n, 0)), 8.0f);
    auto axis = [&](f32 v, f32 size) {
        // A world too narrow for the disc plus a margin of 1 on both sides gets the middle. This
        // also keeps the clamp below from having its lower bound above its upper one, which
        // std::clamp does not allow.
        if (size < 2 * d.radius + 2) return size / 2;
        // With radius 160 in a world 1000 wide, a press at 50 moves the centre to 161.
        return std::clamp(v, d.radius + 1, size - d.radius - 1);
    };
    d.centre = {axis(at.x, world.x), axis(at.y, world.y)};
    return d;
}

i64 sandbox_spawn_count(i64 index, i64 live, i64 cap) {
    // Cut to the room left under the cap: 1000 wanted with 19700 live and a cap of 20000 gives
    // 300. At or over the cap the result is 0, never negative.
    return std::max<i64>(std::min(SANDBOX_SPAWN_COUNTS[std::clamp<i64>(index, 0, 3)], cap - live), 0);
}

void sandbox_ignite_at(V2 world) {
    const std::string no(lang_get("sandbox.flash.no_building"));
    const i64 b = admin_building_under(world, no.c_str());
    if (b < 0) return refuse(no);
    // The length check comes first, as the list may be shorter than the building index. A building
    // that has already gone up gets the deny sound without a text.
    if ((size_t)b < fuel_state.gone_up.size() && fuel_state.gone_up[(size_t)b]) return sfx_deny();
    fuel_light(b);
}

void sandbox_demolish_at(V2 world) {
    const std::string no(lang_get("sandbox.flash.no_building"));
    const i64 b = admin_building_under(world, no.c_str());
    // The negative index is ruled out before admin_building_standing sees it. A building that no
    // longer stands is refused with the same text as empty ground.
    if (b < 0 || !admin_building_standing(b)) return refuse(no);
    admin_level_building(b, world);
}

// Checks phase and co-op itself and doesn't rely on the caller. Spawning and the mosh pit aim at
// the ground point under the pointer, while fire and demolition use the picked point to find a
// building.
void sandbox_act_at(V2 p) {
    Sandbox_State& s = sandbox_state;
    if (game_status.game_state != Game_State::Playing || s.tool == Sandbox_Tool::None) return;
    if (coop_state.phase != Coop_Phase::Off) {
        flash_raise(lang_get("coop.flash.no_sandbox_tools"), false);
        sfx_deny();
        return;
    }
    // Read anew at each use, so a rule changed a moment ago already counts.
    const Params params = params_from_config();
    switch (s.tool) {
        case Sandbox_Tool::Spawn: {
            const i64 cap = config.sandbox_unit_cap;
            const i64 n = sandbox_spawn_count(s.spawn_count, units.n_civilian + units.n_zombie, cap);
            if (n <= 0) {
                char buf[32];
                refuse(lang_fill("sandbox.flash.cap", {{"cap", std::string(commas_into(buf, cap))}}));
                return;
            }
            const V2 world = install_world.world_size;
            const Sandbox_Disc d = sandbox_spawn_disc(screen_to_ground(p), n, world);
            // Must be read before spawning: it is the index from which admin_zombies_typed turns
            // the new zombies into the chosen type. Taken afterwards, it would lie past them.
            const i64 first = units.count;
            if (s.spawn_kind == Sandbox_Spawn::Civilian) {
                units_spawn_scatter(Kind::Civilian, d.centre, n, 0, d.radius, world);
                admin_civilians_counted(n);
            } else {
                units_spawn_scatter(Kind::Zombie, d.centre, n, admin_zombie_health(), d.radius, world);
                if (s.spawn_kind == Sandbox_Spawn::Explosive)
                    admin_zombies_typed(first, Zombie_Type::Explosive, params.explosive_color, params.mutated_hp_mult,
                                        &units.explosive_count);
                else if (s.spawn_kind == Sandbox_Spawn::Shielded)
                    admin_zombies_typed(first, Zombie_Type::Shielded, params.shielded_color, params.mutated_hp_mult,
                                        &units.shielded_count);
                else if (s.spawn_kind == Sandbox_Spawn::Giant)
                    admin_zombies_typed(first, Zombie_Type::Giant, 0, params.giant_hp_mult, &units.giant_count);
            }
            // Runs for all spawn kinds, after the typing, so it sees the finished units.
            admin_spawn_tail();
            return;
        }
        case Sandbox_Tool::Ignite: return sandbox_ignite_at(screen_pick_point(p));
        case Sandbox_Tool::Demolish: return sandbox_demolish_at(screen_pick_point(p));
        case Sandbox_Tool::Mosh:
            if (mosh_start(&params, screen_to_ground(p), admin_mosh_type(params)) <= 0)
                refuse(lang_get("sandbox.flash.no_zombies"));
            return;
        case Sandbox_Tool::None: return;
    }
}

namespace {

// A text with its top left at UI point (x, y) in cells of px UI units.
void text_at(const Ui_Canvas& c, std::string_view s, f32 x, f32 y, f32 px) {
    // Text is placed on a grid of 8-unit cells, so the canvas is scaled to make one cell cover px
    // UI units. At px 16 the canvas is half the UI size, and x = 32 becomes column 2.
    text_canvas(c.w * 8 / px, c.h * 8 / px);
    text_pos(x / px, y / px);
    text_print(s);
}

// A line in 16 px cells when it fits the width, else in 8 px cells.
void line_at(const Ui_Canvas& c, std::string_view s, f32 x, f32 y, f32 width) {
    // For the panel's 468 units, 29 cells still fit in full size (464); 30 would need 480, so they
    // drop to small cells, of which 58 fit.
    const f32 px = cells(s) * 16 <= width ? 16 : 8;
    text_at(c, text_fit(s, std::floor(width / px)), x, y, px);
}

}  // namespace

void sandbox_slider_rects(const Sandbox_Panel_Layout& l, Ui_Rect_List* out) {
    auto opaque = [](u8 r, u8 g, u8 b) { return colour(r / 255.0f, g / 255.0f, b / 255.0f, 1); };
    const f32 t0 = l.x0 + 10, t1 = l.x1 - 10;
    for (const Sandbox_Rule_Row& r : l.rows) {
        const Sandbox_Range range = sandbox_rule_range(r.rule);
        const f64 v = sandbox_rule_value(r.rule);
        // The knob's place from 0 to 1. The lower bound on the divisor avoids dividing by zero
        // when the range is a single value, and the clamp holds the knob on the track if the
        // configuration's value lies outside the range. A value of 5 in 0 to 20 gives 0.25, so the
        // knob stands at 26 + 460 x 0.25 = 141.
        const f32 t = (f32)std::clamp((v - range.min) / std::max(range.max - range.min, 1e-9), 0.0, 1.0);
        const f32 y = r.top + 24, kx = t0 + (t1 - t0) * t;
        // Pushed from back to front: the track, its filled part, then the knob, which spans 17 to
        // 31 below the row's top and so clears the label.
        push_rect(out, t0, y - 2, t1, y + 2, opaque(64, 69, 82));
        push_rect(out, t0, y - 2, kx, y + 2, opaque(77, 153, 209));
        push_rect(out, kx - 4, y - 7, kx + 4, y + 7, opaque(219, 227, 245));
    }
}

// Two passes: all rectangles go into one batch, backed by the panel's dark box pushed first, and
// the text follows on top.
void sandbox_panel_draw() {
    const Sandbox_Panel_Layout l = sandbox_panel_layout();
    if (!l.shown) return;
    const V2 mouse = input.mouse_pos;
    // Without a free pointer nothing is shown as hovered, even if the mouse lies over a button.
    const bool free = hud_world_free();
    Ui_Rect_List rects;
    if (l.open) push_rect(&rects, l.x0, l.y0, l.x1, l.y1, colour(0, 0, 0, 199 / 255.0f));
    for (size_t i = 0; i < l.buttons.size(); ++i) {
        const Sandbox_Button& b = l.buttons[i];
        const bool hovered = free && holds(b, mouse);
        u32 c;
        if (i == 0) c = b.lit || hovered ? colour(0.40f, 0.28f, 0.30f, 0.85f) : colour(0.26f, 0.18f, 0.20f, 0.80f);
        else if (b.lit) c = colour(0.42f, 0.20f, 0.30f, 0.92f);
        else if (hovered && !b.disabled) c = colour(0.30f, 0.30f, 0.32f, 0.85f);
        else c = colour(0.16f, 0.16f, 0.18f, 0.80f);
        push_rect(&rects, b.x0, b.y0, b.x1, b.y1, c);
    }
    sandbox_slider_rects(l, &rects);
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    rect_batch_upload(&ui_layers.sandbox_panel, rects);
    rect_batch_draw(ui_projection(canvas.w, canvas.h), ui_layers.sandbox_panel);

    menu_text_begin();
    for (const Sandbox_Button& b : l.buttons) {
        const u8 r = b.lit ? 255 : b.disabled ? 95 : 205, g = b.lit ? 255 : b.disabled ? 98 : 208,
                 bl = b.lit ? 255 : b.disabled ? 105 : 214;
        text_color(r, g, bl, (u8)255);
        // A label too long for its button is drawn in small cells and cut to fit.
        const f32 w = b.x1 - b.x0 - 4;
        // Buttons from flow always fit, being made to their label's width; small text comes up in
        // grid columns, where 228 units hold 28 small cells.
        const bool fits = cells(b.label) * 16 <= w;
        const f32 px = fits ? 16 : 8;
        const std::string_view s = fits ? std::string_view(b.label) : text_fit(b.label, std::floor(w / 8));
        // Centred by the width of the text as cut, not of the full label.
        text_at(canvas, s, (b.x0 + b.x1) / 2 - cells(s) * px / 2, (b.y0 + b.y1) / 2 - px / 2, px);
    }
    const Sandbox_State& st = sandbox_state;
    if (!l.status.empty()) {
        text_color((u8)220, (u8)222, (u8)228);
        line_at(canvas, l.status, l.x0 + 6, l.status_y, l.x1 - l.x0 - 12);
    }
    if (!l.hint.empty()) {
        text_color((u8)150, (u8)155, (u8)165);
        line_at(canvas, l.hint, l.x0 + 6, l.hint_y, l.x1 - l.x0 - 12);
    }
    for (const Sandbox_Rule_Row& r : l.rows) {
        text_color((u8)222, (u8)224, (u8)230);
        text_at(canvas, lang_get(SANDBOX_RULES[r.rule].label), l.x0 + 10, r.top + 4, 8);
        const std::string v = sandbox_value_text(sandbox_rule_value(r.rule), sandbox_rule_range(r.rule).whole);
        // White while dragged, green when a rule line is in force for the key, yellow when the
        // value comes from elsewhere in the configuration. The null pointer asks only whether a
        // line exists.
        if (st.dragging && st.drag_rule == r.rule) text_color((u8)255, (u8)255, (u8)255);
        else if (sandbox_rule_find(SANDBOX_RULES[r.rule].key, nullptr)) text_color((u8)140, (u8)230, (u8)160);
        else text_color((u8)255, (u8)220, (u8)120);
        // Set from its right end, so values of different length line up with the end of the slider
        // track.
        text_at(canvas, v, l.x1 - 10 - cells(v) * 8, r.top + 4, 8);
    }
}
