/*
 * Fells one building along a drag, or turns a garrison out of one building onto the street. The
 * press stores its point in the tool state; the commit checks again, spends a charge and queues
 * the points, and demolition_apply finds the building afresh when the action falls due. Seek &
 * Destroy follows the same path from seek_destroy_click to seek_destroy_ring. Because only points
 * are queued, a building or garrison that is gone by then makes the action do nothing. The console
 * functions call the effects directly, past the stock and the queue.
 */
#include "abilities/demolition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "abilities/blasts.h"
#include "abilities/tick_extras.h"
#include "abilities/topple.h"
#include "audio/sfx.h"
#include "abilities/battle_sound.h"
#include "campaign/replay.h"
#include "config/config.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "core/sin_cos.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/rubble.h"
#include "world/world_params.h"
#include "planning/tool_release.h"

Demolition_State demolition_state;

namespace {

// Officer multiplier by garrison level, indexed by level - 1. Its length must match the clamp to
// 1..7 in seek_destroy_ring.
constexpr std::array<i64, 7> LEVEL_MULT = {1, 3, 6, 12, 24, 48, 96};
constexpr i64 SEEK_OFFICERS_MAX = 2000;
constexpr f32 DEGREE = 3.14159265358979f / 180;

bool battle_over() {
    const Game_State g = game_status.game_state;
    return g == Game_State::Won || g == Game_State::Lost;
}

// The destroyed list may be shorter than rects; a building past its end counts as standing.
bool bldg_standing(i64 b) {
    return b >= 0 && (size_t)b < buildings.rects.size() &&
           !((size_t)b < buildings.destroyed.size() && buildings.destroyed[(size_t)b]);
}

// The standing building under a building cell at p, or -1.
i64 bldg_under(V2 p) {
    if (!v2_finite(p)) return -1;
    const i64 b = bldg_at_solid_cell(&buildings, p, bldg_near_point);
    return bldg_standing(b) ? b : -1;
}

V2 rect_mid(i64 b) {
    const Rect& r = buildings.rects[(size_t)b];
    return (r.min + r.max) * 0.5f;
}

// Least and greatest projection of the footprint's corners (relative to o) on d.
void ring_span(std::span<const V2> ring, V2 o, V2 d, f32* lo, f32* hi) {
    *lo = 1e30f, *hi = -1e30f;
    for (V2 v : ring) {
        const f32 t = v2_dot(v - o, d);
        *lo = std::min(*lo, t);
        *hi = std::max(*hi, t);
    }
}

// A building standing under from, with an outline to fall with, and a drag
// of at least 1 m: the building, the fall's unit direction and its outline.
struct Fall_Aim {
    i64 bldg = -1;
    V2 u{};
    std::span<const V2> ring;
};
bool fall_aim(V2 from, V2 to, Fall_Aim* out) {
    const i64 b = bldg_under(from);
    if (b < 0 || !v2_finite(to)) return false;
    const V2 d = to - from;
    const f32 len = std::sqrt(v2_len2(d));
    if (!(len >= 1)) return false;
    // The result is filled in before the outline is tested, so its contents mean something only
    // when the function returns true.
    out->bldg = b;
    out->u = d * (1.0f / len);
    out->ring = bldg_footprint_ring(&buildings, b);
    return out->ring.size() >= 3;
}

// Tall enough for the tool and slender along one of eight directions.
bool fellable(i64 b) {
    const std::vector<Building_Info>& info = install_world.building_info;
    // The extents test takes heights as a flat list indexed by building, so every building's
    // height is copied on each call, not just that of b.
    std::vector<u16> heights(info.size());
    for (size_t i = 0; i < info.size(); ++i) heights[i] = info[i].height_dm;
    World_Params p = world_params_defaults();
    p.building_unknown_height = config.view3d_unknown_height;
    p.demolition_min_height = config.demolition_min_height;
    p.topple_slenderness = config.topple_slenderness;
    return bldg_footprint_extents(&buildings, b, heights, p);
}

// The first refusals of every use: the battle over, the point outside the
// play area, the tool's stock not usable.
bool use_gate(Tool t, V2 p) {
    // The order decides which reason the player sees: a finished battle comes before a bad place,
    // and a bad place before an empty stock. A point that is not finite is refused without a
    // message, since there is nowhere to show one.
    if (battle_over()) {
        stock_use_check(t, Stock_Status::Battle_Ended);
        return false;
    }
    if (!v2_finite(p)) return false;
    if (!in_play_area(p)) {
        const std::string_view text = lang_get("hud.outside_play_area");
        place_error(p, text);
        flash_raise(text, true);
        return false;
    }
    const Stock_Status s = tool_stock_status(t);
    if (s != Stock_Status::Usable) {
        stock_use_check(t, s);
        return false;
    }
    return true;
}

// Rounds to the nearest tick: 2.5 s is 75 ticks. Unlike a call to arms, a delay of 0 or less gives
// 0 ticks here.
i64 arrival_ticks(f32 seconds) { return seconds > 0 ? (i64)std::floor(seconds * 30 + 0.5f) : 0; }

// Queues a battle ability that spent its charge at the commit.
void ability_queue(Replay_Kind kind, V2 a, V2 b, f32 arrival_seconds) {
    battle_extras.battle_ability_used = true;
    sfx_play(Sfx::Unit_Place);
    replay_enqueue_pending(kind, replay_pack(a), replay_pack(b), {}, 0, arrival_ticks(arrival_seconds));
}

// Officer spots round the footprint: evenly along the closed outline, each 3 m
// further out from the centre.
std::vector<V2> ring_spots(std::span<const V2> ring, V2 c, i64 n) {
    // Needs a non-empty ring and n above 0. Every spot starts at the first corner, so one that
    // rounding keeps the walk from reaching still has a place on the outline.
    std::vector<V2> spots((size_t)n, ring[0]);
    f64 P = 0;
    for (size_t i = 0; i < ring.size(); i++) P += std::sqrt(v2_len2(ring[(i + 1) % ring.size()] - ring[i]));
    // An outline with no length, such as a single corner, has nothing to space along, so all the
    // spots share the centre.
    if (!(P > 0)) {
        std::fill(spots.begin(), spots.end(), c);
        return spots;
    }
    const f64 s = P / (f64)n;
    f64 walked = 0;
    size_t seg = 0;
    for (i64 k = 0; k < n; k++) {
        // Each spot sits in the middle of its share: a 40 m outline with 4 officers has shares of
        // 10 m and spots at 5, 15, 25 and 35 m.
        const f64 want = ((f64)k + 0.5) * s;
        // The segment and the distance walked carry over from spot to spot, so the outline is
        // walked once. The break leaves seg where it is because the next spot may lie on the same
        // edge.
        while (seg < ring.size()) {
            const V2 a = ring[seg], b = ring[(seg + 1) % ring.size()];
            const f64 len = std::sqrt(v2_len2(b - a));
            if (walked + len >= want && len > 0) {
                const V2 q = a + (b - a) * (f32)((want - walked) / len);
                const V2 out = q - c;
                const f32 l = std::sqrt(v2_len2(out));
                // Moves the spot 3 m away from the centre; a spot exactly on the centre has no
                // outward direction and stays put.
                spots[(size_t)k] = l > 0 ? q + out * (3.0f / l) : q;
                break;
            }
            walked += len;
            seg++;
        }
    }
    return spots;
}

}  // namespace

// ---- controlled demolition ----

Demolition_Target demolition_target(V2 p) {
    const i64 b = bldg_under(p);
    if (b < 0) return {"bar.err.demolition_no_building", -1};
    if (!fellable(b)) return {"bar.err.demolition_too_short", -1};
    return {{}, b};
}

// Only remembers the pick. No charge is spent, and the battle state and play area are left for
// demolition_use_check at the release.
void demolition_press(V2 p) {
    const Stock_Status s = tool_stock_status(Tool::Demolition);
    if (s != Stock_Status::Usable) {
        stock_use_check(Tool::Demolition, s);
        return;
    }
    const Demolition_Target t = demolition_target(p);
    if (t.bldg < 0) {
        place_error(p, lang_get(t.error));
        return;
    }
    Tool_State& m = tool_state;
    m.demolish_pick = true;
    m.demolish_building = t.bldg;
    m.demolish_point = p;
}

bool demolition_use_check(V2 from, V2 to) {
    if (!use_gate(Tool::Demolition, from)) return false;
    const Demolition_Target t = demolition_target(from);
    if (t.bldg < 0) {
        place_error(from, lang_get(t.error));
        return false;
    }
    if (!v2_finite(to) || v2_len2(to - from) < 1) {
        place_error(from, lang_get("bar.err.demolition_drag"));
        return false;
    }
    return true;
}

bool demolition_commit(V2 g) {
    Tool_State& m = tool_state;
    const V2 f = m.demolish_point;
    // The pick ends before the checks, so a refused release does not leave a drag in progress.
    m.demolish_pick = false;
    m.demolish_building = -1;
    if (!demolition_use_check(f, g)) return false;
    // The charge must go through before anything is queued, because the due action does not look
    // at the stock.
    if (!stock_spend(Stock_Item::Demolition, 1, 0, 0)) return false;
    ability_queue(Replay_Kind::Demolition, f, g, config.demolition_arrival_seconds);
    return true;
}

void demolition_apply(V2 from, V2 to) {
    Fall_Aim f;
    if (!fall_aim(from, to, &f)) return;
    const i64 b = f.bldg;
    const std::span<const V2> ring = f.ring;
    const V2 u = f.u, n = {-u.y, u.x};
    f32 lo, hi, wlo, whi;
    // Only the differences between these spans are used, so measuring from the map origin gives
    // the same result as measuring from the building.
    ring_span(ring, {0, 0}, u, &lo, &hi);
    ring_span(ring, {0, 0}, n, &wlo, &whi);
    // The charge sits at the foot on the side the building falls toward: if the outline is 20 m
    // deep along the drag, A is 10 m ahead of the rect's centre.
    const V2 A = rect_mid(b) + u * (std::max(hi - lo, 0.0f) * 0.5f);
    const Fall_Cause cause{Kill_Source::Demolition, true, false};
    // Levelled, then toppled along the drag in place of the fall the levelling queued.
    const size_t before = buildings.fallen.size();
    bomb_clear_cells(&buildings, b, A, true, cause, true);
    // Cuts the list back to its earlier length, which drops the falls just queued and keeps those
    // that other blasts had already added.
    if (buildings.fallen.size() > before) buildings.fallen.resize(before);
    topple_try({b, A, true, true, cause}, true, true);
    Battle_Extras& e = battle_extras;
    e.buildings_changed = true;
    // Has to follow the levelling, since it looks for units whose building is down.
    if (units_fall_with_buildings(&buildings, config.corpse_fade_seconds) > 0) e.unit_colors_dirty = true;
    e.units_recount_due = true;
    // The flash follows the width across the fall: 40 m wide gives 12, and 10 m would give 3 but
    // is held at 6.
    bomb_flash_add(A, std::clamp(0.3f * std::max(whi - wlo, 0.0f), 6.0f, 30.0f), FLASH_FRAMES);
    sfx_event_at(Sfx_Event::Blast_C4, A, 1);
    demolition_state.felled++;
    sesslog_unit(Tool::Demolition, from, to - from);
}

bool demolition_fall_strip(V2 from, V2 to, V2 out[4]) {
    Fall_Aim f;
    if (!fall_aim(from, to, &f)) return false;
    const i64 b = f.bldg;
    const std::span<const V2> ring = f.ring;
    const V2 u = f.u, n = {-u.y, u.x}, c = rect_mid(b);
    f32 along_lo, along_hi, across_lo, across_hi;
    ring_span(ring, c, u, &along_lo, &along_hi);
    ring_span(ring, c, n, &across_lo, &across_hi);
    const f32 H = topple_height(b), h = (across_hi - across_lo) * 0.5f;
    // S is the middle of the edge the building falls away from. The outline need not be centred on
    // its rect: across spans of -4 and 10 shift S by 3 and give a half width of 7.
    const V2 S = c + u * along_lo + n * ((across_lo + across_hi) * 0.5f);
    out[0] = S - n * h;
    out[1] = S + n * h;
    // The far corners lie one building height from that back edge, not from the front, so the
    // strip includes the building's own ground.
    out[2] = S + u * H + n * h;
    out[3] = S + u * H - n * h;
    return true;
}

// ---- seek and destroy ----

Seek_Target seek_destroy_target(V2 p) {
    const i64 b = bldg_under(p);
    if (b < 0 || !bldg_index_ok(b)) return {"bar.err.seek_destroy_no_building", -1, -1};
    // Posts are compared by the building's alias, while the target keeps b itself, whose outline
    // the officers are placed round. The first matching unit row wins.
    const i64 site = bldg_alias(b);
    for (i64 i = 0; i < units.count; i++) {
        const std::optional<Garrison_Post> g = garrison_of_unit(i);
        if (g && g->bldg == site) return {{}, b, i};
    }
    return {"bar.err.seek_destroy_not_garrison", b, -1};
}

bool seek_destroy_use_check(V2 p) {
    if (!use_gate(Tool::SeekDestroy, p)) return false;
    const Seek_Target t = seek_destroy_target(p);
    // Tests the garrison rather than the building, because an ungarrisoned building comes back
    // with a valid bldg and an error.
    if (t.garrison < 0) {
        place_error(p, lang_get(t.error));
        return false;
    }
    return true;
}

void seek_destroy_click(V2 p) {
    if (!seek_destroy_use_check(p)) return;
    if (!stock_spend(Stock_Item::SeekDestroy, 1, 0, 0)) return;
    // The action has room for two points and this ability needs one, so p fills both.
    ability_queue(Replay_Kind::Seek_Destroy, p, p, config.seek_destroy_arrival_seconds);
    tool_disarm_all();
}

i64 seek_destroy_ring(V2 p) {
    const Seek_Target t = seek_destroy_target(p);
    if (t.garrison < 0) return 0;
    const i64 id = units.ids[(size_t)t.garrison];
    const auto lv = units.levels.find(id);
    // A unit with no entry in levels counts as level 1.
    const i64 level = std::clamp<i64>(lv == units.levels.end() ? 1 : lv->second, 1, 7);
    // With 10 police configured, a level 3 garrison gives 10 * 6 = 60 officers; with 30, level 7
    // would give 2880 and is held at 2000. A negative setting counts as 0 and stops the action
    // below.
    const i64 n = std::min(std::max<i64>(config.seek_destroy_police, 0) * LEVEL_MULT[(size_t)(level - 1)],
                           SEEK_OFFICERS_MAX);
    const std::span<const V2> ring = bldg_footprint_ring(&buildings, t.bldg);
    if (n <= 0 || ring.empty()) return 0;
    const std::vector<V2> spots = ring_spots(ring, rect_mid(t.bldg), n);
    if (seek_destroy(t.garrison, spots) <= 0) return 0;
    garrison_refresh_flags();
    battle_extras.unit_colors_dirty = battle_extras.units_recount_due = true;
    sesslog_unit(Tool::SeekDestroy, p, {0, 0});
    demolition_state.turned_out++;
    demolition_state.officers_out += n;
    const std::string count = std::to_string(n);
    flash_raise(n == 1 ? lang_get("hud.seek_destroy_one") : lang_fill("hud.seek_destroy_many", {{"n", count}}), false);
    return n;
}

// ---- the console ----

void admin_controlled_demolition(V2 cursor, f32 bearing) {
    if (game_status.game_state != Game_State::Playing) {
        flash_raise("battle only: start the outbreak first", false);
        return;
    }
    const i64 b = bldg_under(cursor);
    if (b < 0) {
        flash_raise("demolition: no standing building under the cursor", false);
        return;
    }
    // Height and fellability are read before the demolition, while the building still stands,
    // because the message is put together afterwards. The result is only reported: a building too
    // short for the tool is still brought down.
    const bool can = fellable(b);
    const f32 h = topple_height(b);
    const V2 sc = sin_cos((std::isfinite(bearing) ? bearing : 0.0f) * DEGREE);
    // sin_cos gives the sine in x and the cosine in y, so they are swapped here: bearing 0 points
    // along +x and 90 along +y. The 10 m length clears the 1 m minimum in fall_aim.
    demolition_apply(cursor, cursor + V2{sc.y, sc.x} * 10.0f);
    char text[160];
    std::snprintf(text, sizeof text, "demolition: building %lld, %.0f m tall, %s", (long long)b, (double)h,
                  can ? "can topple" : "too short to topple by the tool");
    flash_raise(text, false);
}

void admin_seek_and_destroy(V2 cursor) {
    if (game_status.game_state != Game_State::Playing) {
        flash_raise("battle only: start the outbreak first", false);
        return;
    }
    const i64 n = seek_destroy_ring(cursor);
    char text[160];
    if (n > 0) std::snprintf(text, sizeof text, "seek & destroy: %lld officers out", (long long)n);
    else std::snprintf(text, sizeof text, "seek & destroy: no garrisoned building under the cursor");
    flash_raise(text, false);
}
