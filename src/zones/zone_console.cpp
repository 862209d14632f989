// The zone console commands.
#include "zones/zone_console.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <vector>

#include "config/config.h"
#include "core/game_status.h"
#include "state/coop_state.h"
#include "state/admin_args.h"
#include "state/selection.h"
#include "lang/lang.h"
#include "state/flash.h"
#include "state/tool_state.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "world/walls.h"
#include "world/world_config.h"
#include "zones/fortify.h"
#include "zones/gate.h"
#include "zones/safezone.h"
#include "zones/wallline.h"
#include "zones/zone_prices.h"
#include "zones/zone_shape.h"
#include "zones/zoneland.h"
#include "zones/zonesegs.h"

namespace {
void reply(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void reply(const char* fmt, ...) {
    // vsnprintf cuts a longer message to this size and still terminates it.
    char buf[FLASH_BYTES];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    flash_raise(buf, false);
}

// The commands that change the board keep to planning.
bool planning_only() {
    if (game_status.game_state == Game_State::Planning) return true;
    reply("safe zones can only be reshaped during planning");
    return false;
}

// Fortify levels and gates may change in a battle too, but the console acts
// on this machine alone: in a co-op battle the two simulations would part.
bool not_in_coop_battle() {
    if (game_status.game_state == Game_State::Planning || !coop_state.battle_live) return true;
    reply("not during a co-op battle: the console changes this machine only");
    return false;
}

// Truncates toward zero, so 2.9 gives 2 and -0.5 gives 0; without a number the caller's default
// applies.
i64 count_of(const Admin_Args& a, i64 otherwise) { return a.has_number ? (i64)std::trunc(a.number) : otherwise; }
}  // namespace

void cmd_zone_limits(const Admin_Args&) {
    if (zone_state.dirty) safezone_refresh();
    zone_land_refresh();
    const Zone_Land& l = zone_state.land;
    for (size_t i = 0; i < l.area_play_cells.size(); ++i) {
        // An empty stage shows 0 percent instead of dividing by zero.
        f64 share = l.stage_cells > 0 ? (f64)l.area_play_cells[i] * 100 / (f64)l.stage_cells : 0;
        f64 price = i < l.area_price.size() ? l.area_price[i] : 0;
        printf("safe area %d: %.1f%% of the land, land price $%.0f\n", (int)i, share, price);
    }
    reply("zones %d/%d, land %.1f%% of %.0f%%, land $%.0f (paid $%.0f)", (int)l.group_count, (int)safezone_limit(),
          (f64)zone_land_pct(), (f64)safezone_land_cap(), (f64)l.price, (f64)zone_state.land_paid);
}

void cmd_zone_price(const Admin_Args&) {
    std::vector<Outline_Cell> cells;
    safezone_outline_cells(zone_state.zones, {}, {}, &cells);
    // This length is in cells: it is multiplied by the cell size for metres and by the price per
    // cell for dollars.
    f64 len = outline_weight(cells);
    i64 walled = 0;
    // A cell index outside the grid has no state to look up, so it is counted among the cells not
    // walled.
    for (const Outline_Cell& c : cells)
        if (c.cell >= 0 && (size_t)c.cell < buildings.cells.size() && buildings.cells[(size_t)c.cell] == Cell_Wall) ++walled;
    f64 fees = 0;
    for (size_t i = 0; i < zone_state.zones.size(); ++i) fees += zone_fee((i64)i);
    reply("%d zones: outline %.0f m = $%.0f + fees $%.0f; %d cells walled, %d not", (int)zone_state.zones.size(),
          (f64)buildings.cell_size * len, (f64)config.barricade_cost * len, fees, (int)walled,
          (int)((i64)cells.size() - walled));
}

void cmd_fortify_zone_here(const Admin_Args& a) {
    if (!not_in_coop_battle()) return;
    i64 z = -1;
    // A wall under the cursor decides first; the zone around the point is asked for only when no
    // wall gives one.
    wall_seg_zone_edge(a.world, &z);
    if (z < 0) z = safezone_at_point(a.world);
    if (z < 0) {
        reply("no safe zone under the cursor");
        return;
    }
    // The levels must cover every edge before the loop below indexes them by edge.
    zone_lv_fit(z);
    Safe_Zone& r = zone_state.zones[(size_t)z];
    size_t edges = r.corners.size() == 2 ? 1 : r.corners.size();
    // Each round lifts only the edges at the lowest level. With levels 1, 3, 2 and a count of 2,
    // the first round gives 2, 3, 2 and the second 3, 3, 3. A count of zero or less raises
    // nothing, and the loop stops early once the lowest edge is at the top level.
    for (i64 n = count_of(a, 1); n > 0; --n) {
        i64 low = zone_low_level(r);
        if (low >= fortify_top_level()) break;
        for (size_t i = 0; i < edges; ++i)
            if (r.levels[i] < low + 1) r.levels[i] = (u8)(low + 1);
    }
    zone_walls_relevel();
    i64 top = zone_top_level(r);
    // Levels count from 1, hence the index top - 1. The reply describes the strongest edge, which
    // can stand above the others.
    reply("walls at level %d: %.0f HP", (int)top, (f64)(LEVEL_MULT[top - 1] * config.barricade_hp));
}

void cmd_wall_length(const Admin_Args& a) {
    // The number replaces the configured base cap. Zero, or a negative number raised to zero, is
    // what wall_line_cap reads as no cap.
    if (a.has_number) config.wall_line_max_total = (f32)std::max(a.number, 0.0);
    f32 cap = 0;
    wall_line_cap(&cap);
    reply("standalone walls %.0f m of %.0f m", (f64)wall_lines_length(-1), (f64)cap);
}

void cmd_wall_here(const Admin_Args& a) {
    // A new record rebuilds the zone state, which in a battle would drop the
    // breach tracking and the sheltered cells built at READY.
    if (!planning_only()) return;
    // The wall runs along x, centred on the cursor: the default 40 at x = 100 goes from 80 to 120.
    f32 n = (f32)count_of(a, 40);
    V2 p = a.world;
    V2 ends[2] = {world_clamp({p.x - n / 2, p.y}), world_clamp({p.x + n / 2, p.y})};
    // Checked after clamping, because the world's border can shorten the line below the minimum
    // length.
    std::string_view problem = wall_line_check(ends[0], ends[1], -1);
    if (!problem.empty()) {
        // The text is passed as an argument, not as the format, so a percent sign in a translation
        // is printed as it stands.
        reply("%s", std::string(lang_get(problem)).c_str());
        return;
    }
    // Unlike wall_line_click, this takes no money for the wall.
    i64 cells = safezone_add(ends, {}, true);
    if (cells == SAFEZONE_REFUSED) {
        reply("no room for a wall here");
        return;
    }
    safezone_refresh();
    reply("wall laid: %d cells, %d zones + walls on the board", (int)cells, (int)zone_state.zones.size());
}

void cmd_gate_here(const Admin_Args& a) {
    if (!not_in_coop_battle()) return;
    std::vector<V2>& gates = gate_plan.gate_spots;
    i64 g = gate_nearest(a.world);
    // The command works as a toggle: a gate found near the cursor is taken out, and only without
    // one is a new gate tried.
    if (g >= 0) {
        gates.erase(gates.begin() + g);
        // Erasing moves the later gates down by one index, so the slide and the selection are
        // reset rather than left to refer to another gate.
        gate_slide = Gate_Slide{};
        selection.gate = 0;
        gate_plan.gates_dirty = true;
        reply("gate taken out (%d left)", (int)gates.size());
        return;
    }
    V2 at;
    if (gate_wall_seg_at(a.world, &at) && gate_add(at)) {
        gates_mark();
        reply("gate put in (%d gates, %d gate cells)", (int)gates.size(), (int)buildings.gate_cells.size());
        return;
    }
    reply("no safe-zone wall under the cursor");
}

void cmd_clear_gates(const Admin_Args&) {
    if (!not_in_coop_battle()) return;
    // Counted before the clear, for the reply.
    size_t n = gate_plan.gate_spots.size();
    gate_plan.gate_spots.clear();
    gate_slide = Gate_Slide{};
    selection.gate = 0;
    gate_plan.gates_dirty = true;
    gates_mark();
    reply("%d gates taken out", (int)n);
}

// ---- corners ----

namespace {
// The corner nearest p over every record, at any distance (the first of equals).
bool corner_nearest(V2 p, i64* zone, i64* corner) {
    // Starting at infinity puts no limit on the distance. Without a single corner on the board
    // both outputs stay -1 and the result is false.
    f32 best = INFINITY;
    *zone = *corner = -1;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t z = 0; z < zones.size(); ++z)
        for (size_t i = 0; i < zones[z].corners.size(); ++i) {
            f32 d = v2_len2(zones[z].corners[i] - p);
            if (d < best) {
                best = d;
                *zone = (i64)z;
                *corner = (i64)i;
            }
        }
    return *zone >= 0;
}
}  // namespace

void cmd_move_zone_corner_here(const Admin_Args& a) {
    if (!planning_only()) return;
    i64 z, c;
    if (!corner_nearest(a.world, &z, &c)) {
        reply("no safe zone on the board");
        return;
    }
    safezone_reshape(z, c, a.world);
}

void cmd_add_zone_corner_here(const Admin_Args& a) {
    if (!planning_only()) return;
    f32 best = INFINITY;
    i64 zone = -1, edge = -1;
    V2 at{};
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t z = 0; z < zones.size(); ++z) {
        const std::vector<V2>& c = zones[z].corners;
        size_t n = c.size();
        // Two-corner records are standalone walls; a third corner would turn one into a zone, so
        // they are passed over.
        if (n == 2) continue;
        for (size_t j = 0; j < n; ++j) {
            // An edge of no length is skipped, so no corner goes in between two that coincide.
            if (c[j] == c[(j + 1) % n]) continue;
            // The new corner is placed on the edge at the point nearest the cursor, not at the
            // cursor itself, so adding it leaves the outline's course as it was.
            V2 on = seg_nearest(a.world, c[j], c[(j + 1) % n]);
            f32 dist = v2_len2(a.world - on);
            if (dist < best) {
                best = dist;
                zone = (i64)z;
                edge = (i64)j;
                at = on;
            }
        }
    }
    if (zone < 0) {
        reply("no safe zone on the board");
        return;
    }
    safezone_insert_corner(zone, edge, at);
}

void cmd_delete_zone_corner(const Admin_Args& a) {
    if (!planning_only()) return;
    i64 z, c;
    // The search covers standalone walls too, so z may name a two-corner record here.
    if (!corner_nearest(a.world, &z, &c)) {
        reply("no safe zone on the board");
        return;
    }
    safezone_delete_corner(z, c);
}
