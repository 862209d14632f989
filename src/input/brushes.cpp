/*
 * Runs the garrison, tower and upgrade brushes from press through drag. A press resets the shared
 * brush_stroke, tries what is under the cursor and, with a positive radius, stamps the circle
 * round it. Each later drag call tries what the cursor has reached and lays stamps along its path,
 * while follow remembers each brush's last pick so that an unmoved one costs nothing. The same
 * code also finds the tower under the cursor for the upgrade tool.
 */
#include "input/brushes.h"
#include "campaign/sesslog_records.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "audio/sfx.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "hud/hud_labels.h"
#include "state/bldg_at_point.h"
#include "input/hover.h"
#include "input/hud_hit.h"
#include "planning/placed_units.h"
#include "state/tool_state.h"
#include "input/world_press.h"
#include "menus/confirm.h"
#include "state/menu_status.h"
#include "menus/settings.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/unit_level.h"
#include "planning/unit_price.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "sim/units.h"
#include "state/tutorial_state.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "state/view_tilted.h"

namespace {

// The values index follow, so a new brush needs a slot there as well as a case in each switch
// below.
enum Brush : u8 { Brush_Garrison, Brush_Tower, Brush_Upgrade };

// What each brush saw under the cursor last frame.
struct Brush_Follow {
    V2 last_pick = {NAN, NAN};  // pick point; NaN never equals, so the first frame looks
    i64 last_bldg = -1;         // building under the cursor (garrison and tower brushes)
};
Brush_Follow follow[3];
// Set by paint_brush_units and cleared by paint_brush_begin, which reads it to avoid a second
// sound.
bool painted = false;  // an upgrade stamp raised a unit this stroke

std::vector<V2> stamp_scratch;

bool stackable(Kind k) { return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest; }

bool mortar_tool(Tool t) {
    return t == Tool::Mortar || t == Tool::GasMortar || t == Tool::FireMortar || t == Tool::Howitzer || t == Tool::MLRS;
}

// The roof tool the tower brush places, None when the hand holds none.
Tool tower_tool() {
    const Tool t = tool_armed();
    return mortar_tool(t) || t == Tool::Nest || t == Tool::Railgun ? t : Tool::None;
}

// A try that may leave a refusal label: the stroke's first one stays, every
// later one goes the moment it appears.
template <class F>
bool paint_brush_hush(F&& attempt) {
    // A grown list is the sign of a refusal, and cutting it back to the earlier count drops just
    // the labels this attempt added.
    const size_t before = world_labels.size();
    const bool ok = attempt();
    if (world_labels.size() > before) {
        if (!brush_stroke.hush) brush_stroke.hush = true;
        else world_labels.resize(before);
    }
    return ok;
}

// Once a stroke: false when the building was tried already, else noted.
bool paint_brush_try(i64 b) {
    std::vector<i64>& t = brush_stroke.tried;
    if (std::find(t.begin(), t.end(), b) != t.end()) return false;
    t.push_back(b);
    return true;
}

// The tower try on the building's roof site; no signal.
bool tower_try(i64 bldg, Tool t) {
    if (bldg < 0 || t == Tool::None) return false;
    // The check and both placements work on the aliased index, not on the building passed in.
    const i64 site = bldg_alias(bldg);
    if (!paint_bldg_ok(site)) return false;
    return mortar_tool(t) ? mortar_place(site, t) : turret_place(site, t, {0, 0});
}

// Keeps the press in screen units for the drag's start distance and the ground point as the first
// stamp centre. It leaves follow's last_bldg alone; bldg_brush_begin sets that itself.
void stroke_start(Brush which, V2 pick, V2 ground) {
    Brush_Stroke& s = brush_stroke;
    follow[which].last_pick = pick;
    s.awake = false;
    s.press = input.mouse_pos;
    s.centre = ground;
    s.hush = false;
    s.tried.clear();
}

// Returns a reference, so the press and the drag can switch the flag through it.
bool& drag_flag(Brush which) {
    Tool_State& m = tool_state;
    return which == Brush_Garrison ? m.garrison_drag : which == Brush_Tower ? m.tower_drag : m.upgrade_drag;
}

bool tool_still_held(Brush which) {
    switch (which) {
        case Brush_Garrison: return tool_armed() == Tool::Garrison;
        case Brush_Tower: return tower_tool() != Tool::None;
        default: return tool_state.upgrade_tool;
    }
}

void stamp(Brush which, V2 c) {
    switch (which) {
        case Brush_Garrison: garrison_brush_paint(c); return;
        case Brush_Tower: tower_brush_paint(c); return;
        default: paint_brush_units(c); return;
    }
}

void brush_drag(Brush which) {
    bool& flag = drag_flag(which);
    if (!flag) return;
    // Clearing the flag ends the stroke for good: taking the tool up again does not resume it
    // without a new press.
    if (!game_planning() || ingame_menu_open || !tool_still_held(which)) {
        flag = false;
        return;
    }
    const V2 cursor = input.mouse_pos;
    // Over the HUD the stroke only pauses, since the flag stays set, and it goes on once the
    // cursor is back on the map.
    if (!camera.glide_on && !dev_state.cinematic && mouse_over_hud(cursor)) return;
    const V2 pick = screen_pick_point(cursor);
    Brush_Follow& f = follow[which];
    if (pick.x == f.last_pick.x && pick.y == f.last_pick.y) return;
    f.last_pick = pick;
    const V2 ground = screen_to_ground(cursor);
    if (which == Brush_Upgrade) {
        if (upgrade_touch(tower_under(input.mouse_pos, pick), ground, true)) sfx_play(Sfx::Unit_Place);
    } else {
        const i64 b = bldg_at_point(pick);
        // A building is tried when the cursor enters it, not on every move inside it. The tried
        // list covers returns: going from A to B and back to A tries A once.
        if (b != f.last_bldg) {
            f.last_bldg = b;
            if (b >= 0 && paint_brush_try(b)) {
                if (which == Brush_Garrison) garrison_brush_place(b);
                else tower_brush_place(b, tower_tool());
            }
        }
    }
    const f32 r = brush_radius();
    // Without a radius the brush reaches only what is directly under the cursor.
    if (r <= 0) return;
    Brush_Stroke& s = brush_stroke;
    // The presses wake the stroke themselves when the radius is positive, so this wait applies to
    // one pressed while it was not. Once the cursor has gone far enough, the press point is
    // stamped first so that the start of the path is covered.
    if (!s.awake) {
        if (std::sqrt(v2_len2(cursor - s.press)) < std::max(config.paint_brush_start_px, 0.0f)) return;
        s.awake = true;
        stamp(which, s.centre);
    }
    stamp_scratch.clear();
    brush_stamp_path(&s.centre, ground, r, &stamp_scratch);
    for (V2 c : stamp_scratch) stamp(which, c);
}

}  // namespace

void paint_brush_units(V2 c) {
    std::vector<Brush_Hit>& hits = brush_stroke.hits;
    hits.clear();
    const f32 r = brush_radius();
    if (r <= 0 || !v2_finite(c)) return;
    // The placed list is brought up to date before it is walked; rows outside the unit table are
    // still skipped below.
    sync_placed_units();
    for (i64 i : placed_units) {
        if (i < 0 || i >= units.count || !stackable(units.kinds[(size_t)i])) continue;
        const V2 p = units.positions[(size_t)i];
        // A garrison's building comes from its post record, that of the other kinds from the spot
        // they stand on. If neither gives a footprint, the unit's own position is measured.
        i64 bldg = -1;
        if (units.kinds[(size_t)i] == Kind::Garrison) {
            if (const auto post = garrison_of_unit(i)) bldg = post->bldg;
        } else {
            bldg = bldg_at_stand_point(p);
        }
        const std::span<const V2> ring = bldg >= 0 ? bldg_footprint_ring(&buildings, bldg) : std::span<const V2>{};
        const f32 d = ring.empty() ? v2_len2(c - p) : brush_ring_dist2(ring, c);
        // Both sides are squared, which saves a root, and the rim counts as touched: with radius
        // 5, a unit without a footprint at offset (3,4) gives 25 and is hit.
        if (d <= r * r) hits.push_back({d, i});
    }
    std::sort(hits.begin(), hits.end(), brush_hit_less);
    bool raised = false;
    // Copied: a level up may refresh the placed lists, never the units' order.
    const std::vector<Brush_Hit> order = hits;
    for (const Brush_Hit& h : order) {
        const V2 p = units.positions[(size_t)h.index];
        // The |= runs the attempt for every hit, where a short-circuiting || would stop trying
        // after the first success.
        raised |= paint_brush_hush([&] { return upgrade_touch(h.index, p, true); });
    }
    // One sound for the whole stamp, however many units went up.
    if (raised) {
        painted = true;
        sfx_play(Sfx::Unit_Place);
    }
}

bool garrison_brush_place(i64 bldg) {
    if (bldg < 0 || !bldg_takes_unit(bldg)) return false;
    // A negative result is a refusal and ends here, before any tutorial flag, log entry or sound.
    // The steps after it use the returned site, not the building passed in.
    const i64 site = garrison_place(bldg);
    if (site < 0) return false;
    tut_actions |= TUT_DRAG_PLACE;
    sesslog_unit(Tool::Garrison, bldg_stand(site), {0, 0});
    sfx_play(Sfx::Unit_Place);
    placed_follow_up(site);
    return true;
}

bool tower_brush_place(i64 bldg, Tool t) {
    if (!tower_try(bldg, t)) return false;
    tut_actions |= TUT_DRAG_PLACE;
    return true;
}

void garrison_brush_paint(V2 c) {
    // Copied: a placement adds units, and the hit list is the stroke's scratch.
    const std::vector<Brush_Hit> hits = paint_brush_bldgs(c);
    // A building is noted before the attempt, so a refused one is not tried again by the
    // overlapping stamps of the same stroke.
    for (const Brush_Hit& h : hits)
        if (paint_brush_try(h.index)) paint_brush_hush([&] { return garrison_brush_place(h.index); });
}

void tower_brush_paint(V2 c) {
    // Read once, so the whole stamp places the same tool.
    const Tool t = tower_tool();
    const std::vector<Brush_Hit> hits = paint_brush_bldgs(c);
    for (const Brush_Hit& h : hits)
        if (paint_brush_try(h.index)) paint_brush_hush([&] { return tower_brush_place(h.index, t); });
}

namespace {

// The garrison and tower presses: the building under the cursor is tried at
// once (no signal), then the whole circle round the press.
void bldg_brush_begin(Brush which, V2 pick, V2 ground) {
    if (!game_planning()) return;
    drag_flag(which) = true;
    // Must come before the building under the cursor is noted, because it empties the tried list.
    // That note then keeps the circle stamp below from trying the same building again.
    stroke_start(which, pick, ground);
    const i64 b = bldg_at_point(pick);
    follow[which].last_bldg = b;
    if (b >= 0) {
        brush_stroke.tried.push_back(b);
        if (which == Brush_Garrison) garrison_brush_place(b);
        else tower_try(b, tower_tool());
    }
    if (brush_radius() > 0) {
        brush_stroke.awake = true;
        brush_stroke.centre = ground;
        stamp(which, ground);
    }
}

}  // namespace

void garrison_brush_begin(V2 pick, V2 ground) { bldg_brush_begin(Brush_Garrison, pick, ground); }
void tower_brush_begin(V2 pick, V2 ground) { bldg_brush_begin(Brush_Tower, pick, ground); }

void paint_brush_begin(V2 pick, V2 ground) {
    if (!game_planning()) return;
    Tool_State& m = tool_state;
    upgrade_touch_reset();
    // In click mode this stays false, so paint_brush_drag returns at once and the press makes a
    // single upgrade.
    m.upgrade_drag = m.place_paint;
    stroke_start(Brush_Upgrade, pick, ground);
    const bool raised = upgrade_touch(tower_under(input.mouse_pos, pick), ground, m.place_paint);
    // Cleared after the single touch, so it tells only whether the circle stamp raised something.
    // A press therefore plays one sound at most: the stamp's, or else the one for the touch.
    painted = false;
    if (m.place_paint && brush_radius() > 0) {
        brush_stroke.awake = true;
        brush_stroke.centre = ground;
        paint_brush_units(ground);
        if (painted) return;  // its sound has played
    }
    if (raised) sfx_play(Sfx::Unit_Place);
}

void garrison_brush_drag() { brush_drag(Brush_Garrison); }
void tower_brush_drag() { brush_drag(Brush_Tower); }
void paint_brush_drag() { brush_drag(Brush_Upgrade); }

void admin_toggle_place_mode() {
    // An upgrade stroke already under way is not affected, since its press copied the mode into
    // upgrade_drag.
    tool_state.place_paint = !tool_state.place_paint;
    settings_save();
    flash_raise(tool_state.place_paint ? "place mode: PAINT" : "place mode: CLICK", false);
}

i64 tower_under(V2 mouse, V2 pick) {
    // Walked from the back, so where price tags overlap the one drawn last wins.
    for (auto it = upgrade_label_spots.rbegin(); it != upgrade_label_spots.rend(); ++it) {
        const Upgrade_Label_Spot& s = *it;
        if (mouse.x < s.x0 || mouse.x > s.x1 || mouse.y < s.y0 || mouse.y > s.y1) continue;
        // The tags come from an earlier draw, and their row may since hold another unit or none;
        // the id comparison rejects such a tag.
        if (s.row < 0 || s.row >= units.count || (u64)units.ids[(size_t)s.row] != s.id) continue;
        if (stackable(units.kinds[(size_t)s.row])) return s.row;
    }
    const i64 row = unit_on_bldg_at(pick);
    // The building may carry a unit of a kind that does not stack, which counts as no tower.
    return row >= 0 && stackable(units.kinds[(size_t)row]) ? row : -1;
}

i64 upgrade_hover_tower() {
    // Checked before any picking, so with the tool off or the cursor not free for hovering the
    // answer is -1.
    if (!tool_state.upgrade_tool || !tool_hover_free()) return -1;
    const V2 p = input.mouse_pos;
    return tower_under(p, screen_pick_point(p));
}
