/*
 * Turns levelled buildings into falls and lands them on what stands in the way. fallen_topple_try
 * empties buildings.fallen each tick and hands every entry to topple_try, which picks a direction,
 * measures the outline against it and queues a fall in topple_state. topple_update counts the
 * queue down, then lands all falls due together: first topple_land on buildings, walls, bridges
 * and ground, then topple_crush on units. A building levelled by a landing joins buildings.fallen
 * again, so a chain of falls spreads over several ticks. Results reach the rest of the tick
 * through the flags in battle_extras.
 */
#include "abilities/topple.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "abilities/bridge_blast.h"
#include "abilities/fuel_blast.h"
#include "abilities/tick_extras.h"
#include "abilities/battle_sound.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/hash.h"
#include "core/sin_cos.h"
#include "state/bldg_at_point.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/perks.h"
#include "state/flash.h"
#include "sim/spawn.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "sim/world_step.h"
#include "world/bridge_damage.h"
#include "world/hazards.h"
#include "world/map_finish.h"
#include "world/rubble.h"
#include "world/wall_wear.h"
#include "state/battle_fx.h"

Topple_State topple_state;

namespace {

constexpr f32 TICK = 1.0f / 30.0f;
constexpr f32 PI = 3.14159265358979f;
// Units are tested in index blocks of this size, so one box test can dismiss 1024 of them at once.
constexpr i64 CRUSH_BLOCK = 1024;
constexpr size_t CRUSH_NEAR_MAX = 64;

V2 rect_centre(i64 b) {
    const Rect& r = buildings.rects[(size_t)b];
    return (r.min + r.max) * 0.5f;
}

// The strip a fall lands across.
Blast_Area strip_of(const Topple_Fall& f) {
    Blast_Area a;
    a.strip = true;
    a.start = f.hinge;
    a.dir = f.fall_dir;
    a.length = f.fall_length;
    a.half_width = f.half_width;
    return a;
}

// The upright box round the four corners of the strip. For a slanted fall it is larger than the
// strip, so it serves only to rule things out or to bound a cell walk; blast_area_holds makes the
// exact decision.
Rect strip_box(const Topple_Fall& f) {
    const V2 n = {-f.fall_dir.y * f.half_width, f.fall_dir.x * f.half_width};
    const V2 e = f.hinge + f.fall_dir * f.fall_length;
    const V2 pts[4] = {f.hinge + n, f.hinge - n, e + n, e - n};
    Rect r{pts[0], pts[0]};
    for (V2 p : pts) {
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}

bool boxes_meet(const Rect& a, const Rect& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y;
}

f32 bldg_health(i64 b) {
    // Falls back to the configured health when the building has no entry of its own or an entry of
    // 0.
    const std::vector<f32>& m = buildings.max_hp;
    return (size_t)b < m.size() && m[(size_t)b] > 0 ? m[(size_t)b] : (f32)config.building_hp;
}

// The first sample of the building's rectangle inside both the strip and the
// footprint.
bool strip_covers(const Blast_Area& strip, i64 i, f32 spacing) {
    const Rect& r = buildings.rects[(size_t)i];
    const f32 w = r.max.x - r.min.x, v = r.max.y - r.min.y;
    // A 12 x 40 m rectangle with 4 m spacing gets 5 columns (4 raised to the minimum) and 11 rows,
    // sampled at the middle of each field. The cap of 24 bounds the cost on huge buildings.
    // Without an outline the rectangle alone counts.
    const i64 cols = std::clamp<i64>((i64)std::floor(w / spacing) + 1, 5, 24);
    const i64 rows = std::clamp<i64>((i64)std::floor(v / spacing) + 1, 5, 24);
    const std::span<const V2> ring = bldg_footprint_ring(&buildings, i);
    for (i64 y = 0; y < rows; y++)
        for (i64 x = 0; x < cols; x++) {
            const V2 p = {r.min.x + w * ((f32)x + 0.5f) / (f32)cols, r.min.y + v * ((f32)y + 0.5f) / (f32)rows};
            if (!blast_area_holds(strip, p)) continue;
            if (ring.empty() || point_in_ring(ring, p)) return true;
        }
    return false;
}

// What one landing does to buildings, walls, bridges and ground. Returns the
// units lost with buildings; *sank is raised when a bridge deck sank.
i64 topple_land(const Topple_Fall& f, bool* sank) {
    Buildings* b = &buildings;
    const Config& k = config;
    const Blast_Area strip = strip_of(f);
    const Rect box = strip_box(f);
    i64 lost = 0;
    // The falling building's own full health is the damage it deals. One with 500 health landing
    // on one with 800 leaves it standing at 500 damage; a second such fall brings it to 1000 and
    // levels it.
    const f32 H = bldg_health(f.bldg);
    if (H > 0 && k.building_hp > 0 && f.fall_length > 0 && f.half_width > 0 && !b->rects.empty()) {
        buildings_health_reset(b);
        bldg_grid_sync(b);
        Bldg_Grid& g = b->bgrid;
        // A building can be listed in several grid buckets. The stamp marks those already looked
        // at in this landing, so each takes the damage once however many buckets it spans.
        const u32 stamp = bldg_grid_stamp(b);
        const f32 spacing = std::max(f.half_width, 0.5f);
        bool levelled = false;
        if (g.cols > 0 && g.rows > 0 && g.mark.size() >= b->rects.size()) {
            const i64 bx0 = grid_clamp((i64)std::floor(box.min.x / BLDG_BUCKET_SIZE), g.cols);
            const i64 bx1 = grid_clamp((i64)std::floor(box.max.x / BLDG_BUCKET_SIZE), g.cols);
            const i64 by0 = grid_clamp((i64)std::floor(box.min.y / BLDG_BUCKET_SIZE), g.rows);
            const i64 by1 = grid_clamp((i64)std::floor(box.max.y / BLDG_BUCKET_SIZE), g.rows);
            for (i64 by = by0; by <= by1; by++)
                for (i64 bx = bx0; bx <= bx1; bx++) {
                    const i64 c = by * g.cols + bx;
                    for (i32 s = g.starts[(size_t)c]; s < g.starts[(size_t)c + 1]; s++) {
                        const i64 i = g.idx[(size_t)s];
                        if (g.mark[(size_t)i] == stamp) continue;
                        g.mark[(size_t)i] = stamp;
                        if ((size_t)i < b->destroyed.size() && b->destroyed[(size_t)i]) continue;
                        if (!boxes_meet(b->rects[(size_t)i], box) || !strip_covers(strip, i, spacing)) continue;
                        b->bldg_dmg[(size_t)i] += H;
                        if (bldg_health(i) <= b->bldg_dmg[(size_t)i]) {
                            // It falls away from the first building's foot, next tick.
                            bomb_clear_cells(b, i, f.hinge, true, f.cause, false);
                            levelled = true;
                        }
                    }
                }
        }
        if (levelled) {
            battle_extras.buildings_changed = true;
            // Called once after the walk, when all buildings this strip levels are down, rather
            // than once for each building.
            lost += units_fall_with_buildings(b, k.corpse_fade_seconds);
        }
    }
    if (k.topple_damage > 0) {
        bool hit = false;
        for (Barricade& w : b->barricades) {
            if (w.build_left > 0) continue;
            // The walk stops at the shorter of the two lists, so a cell without a health entry is
            // passed over. Barricades still being built take no damage.
            for (size_t c = 0; c < w.cells.size() && c < w.cell_hp.size(); c++)
                if (blast_area_holds(strip, cell_center(b, w.cells[c]))) {
                    w.cell_hp[c] -= k.topple_damage;
                    hit = true;
                }
        }
        if (hit) barricades_recompact(b, k.barricade_breach_radius, units.tick);
    }
    // Set before the bridge damage, so that the credit is already in place when a deck goes down.
    if (f.cause.credited) units.bridge_killer = f.cause.src;
    const i64 gaps = (i64)b->bridge_gaps.size();
    bool sunk = false;
    bridge_damage_area(b, strip, bridge_blast_damage(std::max((f32)k.topple_damage, 0.0f)), bridge_hp_cfg(),
                       k.bomber_bridge_collapse_seconds, world_bridge_drown(), nullptr, &sunk);
    if (sunk) {
        bridges_sunk(gaps);
        *sank = true;
    }
    // The ground comes last because rubble goes only on open cells, and the levelling above may
    // have changed which cells are open.
    if (b->cols > 0 && b->rows > 0) {
        const i64 x0 = grid_clamp((i64)std::floor(box.min.x * b->inv_cell), b->cols);
        const i64 x1 = grid_clamp((i64)std::floor(box.max.x * b->inv_cell), b->cols);
        const i64 y0 = grid_clamp((i64)std::floor(box.min.y * b->inv_cell), b->rows);
        const i64 y1 = grid_clamp((i64)std::floor(box.max.y * b->inv_cell), b->rows);
        for (i64 y = y0; y <= y1; y++)
            for (i64 x = x0; x <= x1; x++) {
                const i64 c = y * b->cols + x;
                if (b->cells[(size_t)c] == Cell_Open && blast_area_holds(strip, cell_center(b, c))) rubble_mark(b, x, y);
            }
    }
    return lost;
}

// Units under the strips, all landings of the tick together. Zombie kills
// per strip go to `kills`; returns everyone killed.
i64 topple_crush(std::span<const Topple_Fall> falls, std::vector<i64>* kills) {
    Units& u = units;
    const Buildings& b = buildings;
    const Config& k = config;
    kills->assign(falls.size(), 0);
    std::vector<Rect> boxes;
    for (const Topple_Fall& f : falls) boxes.push_back(strip_box(f));
    std::vector<Blast_Area> strips;
    for (const Topple_Fall& f : falls) strips.push_back(strip_of(f));
    // True for units the strip must not crush: those in a building, wall, water or sealed cell, or
    // off the map. With no grid at all nobody is spared this way.
    auto stands_apart = [&](V2 p) {
        if (b.cols <= 0 || b.rows <= 0) return false;
        const i64 x = (i64)std::floor(p.x * b.inv_cell), y = (i64)std::floor(p.y * b.inv_cell);
        if (x < 0 || y < 0 || x >= b.cols || y >= b.rows) return true;
        const u8 c = b.cells[(size_t)(y * b.cols + x)];
        return c == Cell_Building || c == Cell_Wall || c == Cell_Water || c == Cell_Sealed;
    };
    i64 died = 0;
    std::vector<size_t> near;
    for (i64 b0 = 0; b0 < u.count; b0 += CRUSH_BLOCK) {
        const i64 b1 = std::min(u.count, b0 + CRUSH_BLOCK);
        Rect blk{u.positions[(size_t)b0], u.positions[(size_t)b0]};
        for (i64 i = b0 + 1; i < b1; i++) {
            const V2 q = u.positions[(size_t)i];
            blk.min = {std::min(blk.min.x, q.x), std::min(blk.min.y, q.y)};
            blk.max = {std::max(blk.max.x, q.x), std::max(blk.max.y, q.y)};
        }
        near.clear();
        for (size_t s = 0; s < falls.size(); s++)
            if (boxes_meet(boxes[s], blk)) near.push_back(s);
        if (near.empty()) continue;
        // Past this limit the block is tested against all strips. The result is the same, since
        // each strip is still checked exactly, and both lists keep landing order, which decides
        // who gets a kill.
        if (near.size() > CRUSH_NEAR_MAX) {
            near.clear();
            for (size_t s = 0; s < falls.size(); s++) near.push_back(s);
        }
        for (i64 i = b0; i < b1; i++) {
            const size_t r = (size_t)i;
            const Kind kind = u.kinds[r];
            if (kind == Kind::Corpse || kind == Kind::Mine || kind == Kind::C4) continue;
            const V2 p = u.positions[r];
            bool first = true;
            for (size_t s : near) {
                if (!blast_area_holds(strips[s], p)) continue;
                // The position does not change between strips, so one look at the ground is
                // enough; a unit that stands apart is spared by all of them.
                if (first && stands_apart(p)) break;
                first = false;
                if (kind == Kind::Zombie) {
                    const f32 dmg = k.topple_damage;
                    // Strips add up on a zombie, and the one that takes its last health gets the
                    // kill. With 100 health and damage 60, the first strip leaves 40 and the
                    // second kills. A shield of 25 cuts each hit to 35, so the same zombie
                    // survives with 30.
                    const f32 d = u.ztypes[r] == Zombie_Type::Shielded ? std::max(dmg - u.zombie_shield, 0.0f) : dmg;
                    // Damage this large is a certain kill: health goes straight to 0, whatever the
                    // shield, instead of to a huge negative number.
                    if (dmg >= 1e30f) u.hp[r] = 0;
                    else u.hp[r] -= d;
                    if (u.hp[r] > 0) continue;  // the later strips hurt it again
                    (*kills)[s]++;
                }
                // Units that are not zombies get here from the first strip that covers them,
                // whatever topple_damage is. They count in the return value but not in kills.
                unit_to_corpse(u, i, k.corpse_fade_seconds, kind_colors);
                died++;
                break;
            }
        }
    }
    return died;
}

// The hazards laid along a fall's strip: n patches, evenly spaced.
void strip_patches(const Topple_Fall& f, i64 n, Haz_Kind kind, f32 radius, f32 seconds, Kill_Source src,
                   bool light_fuel) {
    for (i64 j = 0; j < n; j++) {
        // Each patch sits in the middle of its share of the strip: three on a 30 m fall lie 5, 15
        // and 25 m from the hinge.
        const V2 p = f.hinge + f.fall_dir * (((f32)j + 0.5f) * f.fall_length / (f32)n);
        hazard_add(&units.hazards, kind, p, radius, seconds, install_world.world_size, -1, src);
        if (light_fuel) fuel_touch(p, radius, src);
    }
}

}  // namespace

f32 topple_height(i64 bldg) {
    const std::vector<Building_Info>& info = install_world.building_info;
    f32 h = bldg >= 0 && (size_t)bldg < info.size() ? (f32)info[(size_t)bldg].height_dm * 0.1f : 0.0f;
    if (!(h > 0)) h = config.view3d_unknown_height;
    return std::clamp(h, 0.5f, 1000.0f);
}

// Queues a fall and returns true, or returns false and changes nothing. force waives the horde,
// height and slenderness tests, but a valid index and an outline of at least three points are
// still required.
bool topple_try(const Fallen& F, bool force, bool no_spread) {
    const Config& k = config;
    const i64 b = F.bldg;
    if (b < 0 || (size_t)b >= buildings.rects.size()) return false;
    const f32 h = topple_height(b);
    if (!force && (F.cause.horde || h < k.topple_min_height)) return false;
    const std::span<const V2> ring = bldg_footprint_ring(&buildings, b);
    if (ring.size() < 3) return false;
    const V2 u = rect_centre(b);
    // Both rolls depend only on the battle's seed and the building's index, so the same pair gives
    // the same result again, whatever else happened before. Different constants keep the direction
    // and the fire from moving together.
    const u32 S = units.roll_seed * 0x85EBCA77u;
    const u32 bb = (u32)b;
    const f32 t = 2.0f * effect_unit(((bb ^ 0xCC9E2D51u) * 0x9E3779B1u) ^ S) - 1.0f;
    const f32 fire = effect_unit(S ^ ((bb ^ 0xE6546B64u) * 0x9E3779B1u));
    V2 d;
    const V2 A = F.toward ? F.from - u : u - F.from;
    const f32 alen = std::sqrt(v2_len2(A));
    // A source within a centimetre of the centre gives no usable direction, and dividing by its
    // length would blow up; such a fall goes the random way instead.
    if (F.aimed && alen > 0.01f) {
        const V2 a = A * (1.0f / alen);
        const f32 c = no_spread ? 0.0f : std::clamp((f32)k.topple_spread_degrees, 0.0f, 180.0f) * t * (PI / 180.0f);
        const V2 sc = sin_cos(c);
        // sin_cos returns the sine in x and the cosine in y, so this turns a by c. With a spread
        // of 30 degrees and t at 0.5 the fall swings 15 degrees off its line.
        d = {a.x * sc.y - a.y * sc.x, a.x * sc.x + a.y * sc.y};
    } else {
        const V2 sc = sin_cos(PI * t);
        d = {sc.y, sc.x};
    }
    const V2 n = {-d.y, d.x};
    f32 amin = 0, amax = 0, smin = 0, smax = 0;
    for (size_t i = 0; i < ring.size(); i++) {
        const f32 a = v2_dot(ring[i] - u, d), s = v2_dot(ring[i] - u, n);
        // The ranges start from the first corner and not from 0, because the rectangle's centre
        // need not lie within the outline's extent.
        if (i == 0) {
            amin = amax = a;
            smin = smax = s;
        }
        amin = std::min(amin, a);
        amax = std::max(amax, a);
        smin = std::min(smin, s);
        smax = std::max(smax, s);
    }
    // The depth is measured along the chosen direction, so a long, narrow block may topple across
    // its short side yet not along its length. With a slenderness of 1.5 and a depth of 20 m, the
    // building must be taller than 30 m.
    if (!force && h <= k.topple_slenderness * std::max(amax - amin, 0.0f)) return false;
    Topple_Fall f;
    f.bldg = b;
    f.time_left = std::max((f32)k.topple_fall_seconds, 0.0f);
    f.hinge = u + d * amin + n * ((smin + smax) * 0.5f);
    f.fall_dir = d;
    f.fall_length = h;
    f.half_width = (smax - smin) * 0.5f;
    f.cause = F.cause;
    f.on_fire = fire < k.topple_fire_chance;
    topple_state.falls.push_back(f);
    topple_state.toppled++;
    // The request has a floor of 0.05 s, while time_left may be 0; such a fall lands at the next
    // topple_update.
    topple_request({b, f.hinge, f.fall_dir, std::max((f32)k.topple_fall_seconds, 0.05f), f.fall_length, f.half_width});
    return true;
}

void fallen_topple_try() {
    const Config& k = config;
    std::vector<Fallen>& list = buildings.fallen;
    // topple_try levels nothing, so the list does not grow under the walk.
    for (const Fallen& F : list) {
        if (topple_try(F, false, false)) continue;
        // Only buildings that did not topple release their gas here, on the spot. Those that did
        // release it along the strip when they land.
        if (!perk_slotted(Perk::Fall_Gas) || !(k.perk_fall_gas_seconds > 0)) continue;
        if (F.bldg < 0 || (size_t)F.bldg >= buildings.rects.size()) continue;
        const Rect& r = buildings.rects[(size_t)F.bldg];
        // The cloud covers at least half the shorter side: a 30 x 18 m building with a configured
        // radius of 6 gets 9 m.
        const f32 radius = std::max((f32)k.perk_fall_gas_radius, std::min(r.max.x - r.min.x, r.max.y - r.min.y) * 0.5f);
        // The perk's gas stuns: its kills count as the gas's, not the fire's.
        if (radius > 0)
            hazard_add(&units.hazards, Haz_Kind::Gas, rect_centre(F.bldg), radius, k.perk_fall_gas_seconds,
                       install_world.world_size, -1, Kill_Source::Gas);
    }
    list.clear();
}

bool topple_update() {
    std::vector<Topple_Fall>& all = topple_state.falls;
    if (all.empty()) return false;
    const Config& k = config;
    std::vector<Topple_Fall> landing;
    size_t keep = 0;
    for (Topple_Fall& f : all) {
        f.time_left -= TICK;
        // Falls still in the air are packed to the front in place; keep never passes the entry
        // being read, so nothing unread is overwritten.
        if (f.time_left > 0) all[keep++] = f;
        else landing.push_back(f);
    }
    all.resize(keep);
    if (landing.empty()) return false;
    bool sank = false;
    i64 lost = 0;
    // All landings go before any crushing, so topple_crush sees the ground as the whole tick
    // leaves it and a zombie under two strips is hurt by both.
    for (const Topple_Fall& f : landing) lost += topple_land(f, &sank);
    std::vector<i64> kills;
    const i64 crushed = topple_crush(landing, &kills);
    for (size_t s = 0; s < landing.size(); s++) {
        const Topple_Fall& f = landing[s];
        if (f.cause.credited) units.kills[(size_t)f.cause.src] += kills[s];
        const V2 mid = f.hinge + f.fall_dir * (f.fall_length * 0.5f);
        if (f.on_fire && k.topple_fire_radius > 0 && k.topple_fire_patches > 0 && k.topple_fire_seconds > 0) {
            // A 30 m fall with a radius of 6 m gets three patches 10 m apart, each 12 m across, so
            // they overlap. The configured limit and the cap of 8 can cut the number on long falls
            // and open gaps.
            const i64 n = std::min<i64>(
                std::clamp<i64>((i64)std::floor(f.fall_length / (2 * k.topple_fire_radius)) + 1, 1, k.topple_fire_patches), 8);
            strip_patches(f, n, Haz_Kind::Fire, k.topple_fire_radius, k.topple_fire_seconds,
                          f.cause.credited ? f.cause.src : Kill_Source::Fire, true);
            sfx_event_at(Sfx_Event::Blast_Fire, mid, 1.0f);
        }
        if (perk_slotted(Perk::Fall_Gas) && k.perk_fall_gas_radius > 0 && k.perk_fall_gas_seconds > 0) {
            const i64 n = std::clamp<i64>((i64)std::floor(f.fall_length / (2 * k.perk_fall_gas_radius)) + 1, 1, 16);
            strip_patches(f, n, Haz_Kind::Gas, k.perk_fall_gas_radius, k.perk_fall_gas_seconds, Kill_Source::Gas,
                          false);
        }
        // The gain grows with the height between its two limits. With a full height of 40 and a
        // minimum of 0.3, a 10 m fall plays at 0.3, a 20 m one at 0.5 and a 60 m one at 1.
        const f32 gain = std::min(1.0f, std::max(f.fall_length / std::max((f32)k.topple_sound_full_height, 1.0f),
                                                 std::clamp((f32)k.topple_sound_min_gain, 0.0f, 1.0f)));
        sfx_event_at(Sfx_Event::Blast_Bomb, mid, gain);
    }
    battle_extras.units_recount_due = true;
    return sank || crushed > 0 || lost > 0;
}

void topple_clear() {
    topple_state.falls.clear();
    topple_state.toppled = 0;
}

void admin_topple(V2 cursor) {
    if (game_status.game_state != Game_State::Playing) {
        flash_raise("battle only: start the outbreak first", false);
        return;
    }
    const i64 b = bldg_at_point(cursor);
    if (b < 0 || ((size_t)b < buildings.destroyed.size() && buildings.destroyed[(size_t)b])) {
        flash_raise("topple: no standing building under the cursor", false);
        return;
    }
    admin_topple_bldg(b, cursor);
}

void admin_topple_bldg(i64 b, V2 cursor) {
    if (b < 0 || (size_t)b >= buildings.rects.size()) return;
    // A building without an outline has nothing to fall with: leave it standing.
    if (bldg_footprint_ring(&buildings, b).size() < 3) {
        flash_raise(lang_get("bar.err.cannot_topple"), false);
        return;
    }
    // An uncredited cause: the zombies this fall crushes die without adding to a kill count.
    const Fall_Cause none{Kill_Source(0), false, false};
    const size_t before = buildings.fallen.size();
    bomb_clear_cells(&buildings, b, {0, 0}, false, none, false);
    // The console's own fall takes the place of the one the levelling queued.
    if (buildings.fallen.size() > before) buildings.fallen.resize(before);
    topple_try({b, cursor, true, false, none}, true, false);
    battle_extras.buildings_changed = true;
    // This runs outside the tick and has no return value to report with, so the flags carry the
    // change to the next tick_extras.
    if (units_fall_with_buildings(&buildings, config.corpse_fade_seconds) > 0) battle_extras.unit_colors_dirty = true;
    battle_extras.units_recount_due = true;
    // A forced topple_try refuses only a bad index or too short an outline, and both were ruled
    // out above, so the last entry is the fall just queued.
    const Topple_Fall& f = topple_state.falls.back();
    char text[256];
    std::snprintf(text, sizeof text, "toppling: %.0f m tall, lands across %.0f x %.0f m in %.1f s%s",
                  (double)f.fall_length, (double)f.fall_length, (double)(2 * f.half_width), (double)f.time_left,
                  f.on_fire ? ", on fire" : "");
    flash_raise(text, false);
}
