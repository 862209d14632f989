/*
 * Gathers, while a battle runs, the facts a later debrief card needs, all in the one battle_hints
 * record. tips_battle_begin resets the record and takes the baselines that later looks compare
 * against. battle_hints_step then runs two looks, each of which latches a seen flag, so the first
 * finding stays until the next reset. tips_debrief_mark closes the record by clearing hints_on,
 * after which further steps do nothing.
 */
#include "zones/battle_hints.h"

#include <cmath>

#include "config/config.h"
#include "install/install.h"
#include "planning/special_reach.h"
#include "planning/stock.h"
#include "sim/units.h"
#include "state/tip_card.h"
#include "world/buildings.h"
#include "zones/safezone.h"

Battle_Hints battle_hints;

void tips_battle_begin() {
    Battle_Hints& h = battle_hints;
    // The whole record is replaced below, so this flag is carried across by hand: it tells of the
    // previous run, not the one starting.
    const bool ran_before = h.run_to_debrief;
    h = Battle_Hints{};
    h.hints_on = true;
    h.run_to_debrief = ran_before;
    h.holes_at_ready = (i64)buildings.broken_cells.size();
    h.sheltered_at_ready = zone_state.civ_inside_pct;
    h.people_at_ready = units.n_civilian + units.n_zombie + units.n_converting;
    Tip_Card& c = tip_card;
    c.shown = c.nudge_shown = false;
    c.slow_seconds = c.nudge_timer = 0;
    for (i64 r = 0; r < units.count; r++) {
        const Kind k = units.kinds[(size_t)r];
        if (k != Kind::Sniper && k != Kind::Mortar && k != Kind::Garrison) continue;
        Gun_Cover g;
        // Only guns for which placed_unit_stats succeeds are kept. Their reach is frozen here, so
        // a gun destroyed later can still be counted as having covered a spot.
        if (placed_unit_stats(r, radio_range_factor_at(units.positions[(size_t)r]), &g)) h.gun_cover.push_back(g);
    }
}

// The battle ability the player could still call in, as Loadout_Item + 1.
static u16 ready_slot_now() {
    std::optional<Loadout_Item> ready = stock_first_ready_slot(false);
    // Shifted by one so that 0 can mean none: the item with value 0 is stored as 1.
    return ready ? (u16)((int)*ready + 1) : 0;
}

static void swimmer_look() {
    Battle_Hints& h = battle_hints;
    const Safe_Cells& s = buildings.safe;
    // The cheap tests come first, so the walk over all units runs only on ticks divisible by 15,
    // with swimmers about and a safe-cell grid present.
    if (h.swim_hint_seen || units.swimmer_count <= 0 || units.tick % 15 != 0 || s.w <= 0) return;
    const f32 cs = buildings.cell_size;
    for (i64 r = 0; r < units.count; r++) {
        if (units.kinds[(size_t)r] != Kind::Zombie || units.ztypes[(size_t)r] != Zombie_Type::Swimmer) continue;
        const V2 p = units.positions[(size_t)r];
        const i64 cx = (i64)std::floor(p.x / cs), cy = (i64)std::floor(p.y / cs);
        if (!safe_cells_inside(s, cx, cy) || !safe_cells_calm(s, cx, cy)) continue;
        h.swim_hint_seen = true;
        // Unit positions are relative to the cropped world; adding the crop offset gives map
        // coordinates, which still hold after a reload with another crop.
        h.swim_hint_point = p + install_world.crop_offset;
        return;
    }
}

bool gun_covers(const Gun_Cover& g, V2 p) {
    const V2 to = p - g.pos;
    const f32 d = std::sqrt(to.x * to.x + to.y * to.y);
    if (d > g.range || d < g.min_range) return false;
    // Only snipers have a cone. A point practically on top of the gun passes here too, which keeps
    // d from being a zero divisor below.
    if (g.kind != Kind::Sniper || d <= 0.001f) return true;
    // The configured angle is the full cone in degrees, so half of it lies on each side. An angle
    // of 60 gives cos 30, about 0.866, and a point 45 degrees off (0.707) is outside.
    const f32 half_cos = std::cos(config.sniper_cone_angle * 0.5f * 3.14159265f / 180.0f);
    const f32 dl = std::sqrt(g.dir.x * g.dir.x + g.dir.y * g.dir.y);
    const V2 f = dl > 0 ? V2{g.dir.x / dl, g.dir.y / dl} : V2{0, 0};
    return (f.x * to.x + f.y * to.y) / d >= half_cos;
}

// The guns of READY that covered p, and whether each still stands: its id
// names a unit of the same kind.
static void cover_count(First_Breach* fb, V2 p) {
    for (const Gun_Cover& g : battle_hints.gun_cover) {
        if (!gun_covers(g, p)) continue;
        // An id outside the table, or one without a live row, becomes -1 and counts as lost.
        const i64 row = g.id >= 0 && g.id < (i64)units.index_by_id.size() ? units.index_by_id[(size_t)g.id] : -1;
        if (row >= 0 && row < units.count && units.kinds[(size_t)row] == g.kind) {
            fb->guns_standing++;
        } else {
            fb->guns_lost++;
            // With several guns lost, the last one in gun_cover order names the kind.
            fb->lost_kind = g.kind;
        }
    }
}

static void first_breach_look() {
    Battle_Hints& h = battle_hints;
    First_Breach& fb = h.first_breach;
    const auto& bc = buildings.broken_cells;
    // Entries up to holes_at_ready were broken before the battle. With 3 holes at READY the search
    // starts at index 3, so this relies on new holes being appended.
    if (fb.seen || (i64)bc.size() <= h.holes_at_ready) return;
    const Broken_Cell* first = nullptr;
    // Takes the earliest tick and, on a tie, the lowest cell index, so the pick doesn't depend on
    // list order within a tick.
    for (size_t i = (size_t)h.holes_at_ready; i < bc.size(); i++)
        if (!first || bc[i].tick < first->tick || (bc[i].tick == first->tick && bc[i].cell < first->cell)) first = &bc[i];
    const i64 cols = buildings.cols > 0 ? buildings.cols : 1;
    const f32 cs = buildings.cell_size;
    // Cells are numbered row by row and the half aims at the centre: with 100 columns, cell 205 is
    // column 5, row 2, so the point lies at 5.5 by 2.5 cells.
    const V2 p = {((f32)(first->cell % cols) + 0.5f) * cs, ((f32)(first->cell / cols) + 0.5f) * cs};
    fb.seen = true;
    fb.point = p + install_world.crop_offset;
    const f32 r2 = config.tips_crowd_radius * config.tips_crowd_radius;
    fb.zombies_near = 0;
    for (i64 r = 0; r < units.count; r++) {
        if (units.kinds[(size_t)r] != Kind::Zombie) continue;
        const V2 q = units.positions[(size_t)r] - p;
        if (q.x * q.x + q.y * q.y <= r2) fb.zombies_near++;
    }
    fb.horde = units.n_zombie + units.n_converting;
    fb.guns_lost = fb.guns_standing = 0;
    cover_count(&fb, p);
    fb.ready_slot = ready_slot_now();
}

void tips_debrief_mark(bool lost, bool won) {
    Battle_Hints& h = battle_hints;
    // A second call without a new battle stops here, so the first outcome and left_slot are not
    // overwritten.
    if (!h.hints_on) return;
    h.hints_on = false;
    h.debrief_pending = h.run_to_debrief = true;
    h.lost = lost;
    h.won = won;
    h.left_slot = ready_slot_now();
}

void battle_hints_step() {
    if (!battle_hints.hints_on) return;
    swimmer_look();
    first_breach_look();
}
