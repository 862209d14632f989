// Spawning and conversions. Sections: shared helpers / the crowd and the
// outbreak / single units and groups / conversions and losses.
#include "sim/spawn.h"
#include <algorithm>
#include <cmath>
#include "core/sin_cos.h"
#include "sim/unit_blasts.h"
#include "world/buildings.h"

// Places new units and turns existing ones into other kinds, keeping the per-kind counts, the
// tally and the id-keyed side maps in step with the rows. Random positions come from one shared
// generator, so the number and order of draws decide where later units land. A candidate point is
// tested against the building grid; on blocked ground the code retries, moves to a nearby open
// cell or gives the unit up, depending on the caller. spawn_unit counts a unit as it appends it,
// while respawn appends directly and writes its counts in bulk at the end.
static constexpr u32 RNG_ZERO_STATE = 625341585u;  // 0x2545F491, what a zero state becomes
static constexpr i64 OPEN_SEARCH_CELLS = 128;

// ---------------------------------------------------------------------------
// Shared helpers

static f32 draw() { return units_rng_unit(); }

// A missing grid and a point off the grid both count as open, so callers that need a point on the
// map must clamp it or use spawn_point_valid.
bool spawn_blocked(const Buildings* b, V2 p) {
    if (!b || b->cols <= 0) return false;
    // Written as a negated test so that NaN also leaves here, before the casts to cell numbers.
    if (!(p.x >= 0 && p.y >= 0)) return false;
    i64 cx = (i64)(p.x * b->inv_cell), cy = (i64)(p.y * b->inv_cell);
    if (cx >= b->cols || cy >= b->rows) return false;
    u8 k = b->cells[(size_t)(cy * b->cols + cx)];
    return k == Cell_Building || k == Cell_Wall || k == Cell_Water || k == Cell_Sealed;
}

// Where a spawn that found only blocked ground goes: the nearest open cell
// within the search; false when there is none (the unit is not spawned).
static bool open_ground_near(const Buildings* b, V2 p, V2* out) {
    // p is a copy, so callers may pass the same variable as p and out. On failure *out is left as
    // it was.
    if (!spawn_blocked(b, p)) {
        *out = p;
        return true;
    }
    V2 q = bldg_nearest_empty_cell(b, p, OPEN_SEARCH_CELLS);
    // The search may come back with ground that is still blocked, so its answer is tested before
    // it is used.
    if (spawn_blocked(b, q)) {
        units.tally.spawn_skipped++;
        return false;
    }
    *out = q;
    return true;
}

// Points into the table itself, so the caller can change the count in place; a kind without a
// counter gives nullptr, which the caller must test.
static i64* kind_counter(Units& u, Kind k) {
    switch (k) {
        case Kind::Civilian: return &u.n_civilian;
        case Kind::Zombie: return &u.n_zombie;
        case Kind::Police: return &u.n_police;
        case Kind::Corpse: return &u.n_corpse;
        case Kind::Sniper: return &u.n_sniper;
        case Kind::Mortar: return &u.n_mortar;
        case Kind::Garrison: return &u.n_garrison;
        case Kind::Nest: return &u.n_nest;
        case Kind::Mine: return &u.n_mine;
        case Kind::C4: return &u.n_c4;
        case Kind::Battleship: return &u.n_battleship;
    }
    return nullptr;
}

// Appends a unit and keeps its kind's count and the spawn tally in step.
static void spawn_unit(V2 p, Kind k, f32 hp) {
    // The new unit is the last row, units.count - 1; spawn_battleship and seek_destroy rely on
    // that to finish setting it up.
    append_unit(p, k, hp);
    if (i64* n = kind_counter(units, k)) (*n)++;
    units.tally.spawned++;
}

// Folds v into [0, w] as a mirror would: off one edge, back in from it.
static f32 mirror_into(f32 v, f32 w) {
    if (!(w > 0)) return 0;
    if (v >= 0 && v <= w) return v;
    // fmod of an infinity is NaN, so an infinite v goes to the edge on its side instead.
    if (!std::isfinite(v)) return std::clamp(v, 0.0f, w);
    f32 period = 2 * w;
    // The reflection repeats every 2w. With w = 100, -30 becomes 30, 130 stays 130 and folds to
    // 200 - 130 = 70, and 250 wraps to 50.
    f32 m = std::fmod(std::fabs(v), period);
    return m > w ? period - m : m;
}

// ---------------------------------------------------------------------------
// The crowd and the outbreak

void respawn(i64 n, V2 world) {
    Units& u = units;
    const Buildings* b = &buildings;
    units_reset();  // also puts the generator back to its fixed start
    n = std::max<i64>(n, 0);
    // With the generator at a fixed state, the same n, world and building grid lay the same crowd.
    u.rng = RNG_ZERO_STATE;
#define U(type, name, hash) u.name.reserve((size_t)n);
#include "sim/unit_columns.inc"
    f32 w = world.x, h = world.y;
    struct Cluster {
        V2 centre;
        f32 radius;
    };
    f32 c = std::min(w, h);
    // One cluster per 3000 units, held to 3..40: 11,999 units give 3, 30,000 give 10, and 120,000
    // or more give 40.
    i64 k = n / 3000;
    if (k < 4) k = 3;
    k = std::min<i64>(k, 40);
    std::vector<Cluster> clusters((size_t)k);
    for (Cluster& cl : clusters) {
        // Separate initialisers run left to right, which fixes which draw becomes x, y and radius.
        f32 u1 = draw(), u2 = draw(), u3 = draw();
        cl.centre = {u1 * w, u2 * h};
        // Radii run from 3% to 15% of the map's shorter side.
        cl.radius = 0.03f * c + u3 * (0.15f * c - 0.03f * c);
    }
    i64 laid = 0;
    for (i64 i = 0; i < n; i++) {
        V2 p{0, 0};
        bool found = false;
        for (int t = 0; t < 8 && !found; t++) {
            // About three tries in four aim at a cluster; the rest fall evenly over the whole map.
            if (draw() >= 0.25f) {
                // The modulo keeps the index in range if the float product rounds up to k.
                const Cluster& cl = clusters[(size_t)((i64)std::floor(draw() * (f32)k) % k)];
                // Four draws summed, less 2, give a bell-like offset between -2 and 2, so units
                // gather at the centre and reach at most two radii along an axis.
                f32 sx = draw() + draw() + draw() + draw() - 2;
                f32 sy = draw() + draw() + draw() + draw() - 2;
                p = {std::clamp(cl.centre.x + cl.radius * sx, 0.0f, w), std::clamp(cl.centre.y + cl.radius * sy, 0.0f, h)};
            } else {
                f32 x = draw() * w;
                p = {x, draw() * h};
            }
            found = !spawn_blocked(b, p);
        }
        // After eight blocked tries one more even draw is moved to open ground. If that fails too
        // the unit is dropped, so laid can end below n.
        if (!found) {
            f32 x = draw() * w;
            p = {x, draw() * h};
            if (!open_ground_near(b, p, &p)) continue;
        }
        append_unit(p, Kind::Civilian, 0.0f);
        laid++;
    }
    u.tally.spawned += laid;
    u.n_civilian = laid;
    u.n_zombie = u.n_police = u.n_corpse = u.n_sniper = u.n_mortar = u.n_garrison = 0;
    u.n_nest = u.n_mine = u.n_c4 = u.n_battleship = 0;
}

// Takes two draws, radius then angle, for a point in the core disc or in the ring round it. The
// result is not held to the map; callers must check it.
V2 spawn_point_in_annulus(V2 centre, const Spawn_Shape& shape, bool core) {
    f32 R = std::max(shape.radius, 6.0f);
    f32 r_in = std::clamp(shape.core_ratio, 0.0f, 1.0f) * R;
    f32 inner = core ? 0.0f : r_in, outer = core ? r_in : R;
    f32 uu = draw();
    // The square root spreads points evenly by area rather than crowding them inwards. For a ring
    // from 5 to 10, a draw of 0.5 gives sqrt(0.5 * 75 + 25), about 7.9, not 7.5.
    f32 radius = std::sqrt(uu * (outer * outer - inner * inner) + inner * inner);
    f32 angle = 6.2831855f * draw();
    V2 sc = sin_cos(angle);
    return {centre.x + radius * sc.y, centre.y + radius * sc.x};
}

// Stricter than spawn_blocked: a point off the grid fails, and so does a cell whose mask bit is
// set. Without a grid every point passes and the mask is not read.
bool spawn_point_valid(V2 p, std::span<const u64> mask) {
    const Buildings* b = &buildings;
    if (b->cols <= 0) return true;
    f32 gw = (f32)b->cols * b->cell_size, gh = (f32)b->rows * b->cell_size;
    if (!(p.x >= 0 && p.y >= 0 && p.x < gw && p.y < gh)) return false;
    i64 cx = std::min((i64)(p.x * b->inv_cell), b->cols - 1), cy = std::min((i64)(p.y * b->inv_cell), b->rows - 1);
    u8 kind = b->cells[(size_t)(cy * b->cols + cx)];
    if (kind == Cell_Building || kind == Cell_Wall || kind == Cell_Water || kind == Cell_Sealed) return false;
    // Mask bits go row by row, 64 to a word: cell (5, 2) of a grid 100 wide is bit 205, word 3,
    // bit 13. Cells past the mask's end count as unmasked.
    u64 bit = (u64)(cx + cy * b->cols);
    if (bit / 64 < mask.size() && ((mask[bit / 64] >> (bit % 64)) & 1)) return false;
    return true;
}

void spawn_zombie_clusters(std::span<const V2> sites, i64 per_site, f32 hp, const Spawn_Shape& shape, u32 seed,
                           std::span<const u64> mask) {
    Units& u = units;
    const Buildings* b = &buildings;
    if (sites.empty()) return;
    i64 tries = mask.empty() ? 16 : 48;
    i64 m = std::max<i64>(per_site, 0);
    // Rounds to the nearest whole number: 50 per site at a share of 0.25 puts the first 13 in the
    // core and the other 37 in the ring.
    i64 q = (i64)(std::clamp(shape.core_share, 0.0f, 1.0f) * (f32)m + 0.5f);
    u32 base = seed * 2654435761u + 668265263u;
    for (size_t i = 0; i < sites.size(); i++) {
        V2 e = sites[i];
        if (spawn_blocked(b, e)) e = bldg_nearest_empty_cell(b, e, OPEN_SEARCH_CELLS);
        u.origins.push_back(e);
        i64 first = u.next_id;
        for (i64 j = 0; j < m; j++) {
            if (seed != 0) {
                // A nonzero seed gives each zombie a state of its own from seed, site and index,
                // so one zombie's retries do not shift the next one's place. With seed 0 the draws
                // run on from the shared state.
                u32 s = base + (u32)i * 2246822519u + (u32)j * 3266489909u;
                u.rng = s == 0 ? RNG_ZERO_STATE : s;
            }
            bool core = j < q;
            V2 p = spawn_point_in_annulus(e, shape, core);
            if (b->cols > 0) {
                bool ok = spawn_point_valid(p, mask);
                for (i64 t = 1; t < tries && !ok; t++) {
                    p = spawn_point_in_annulus(e, shape, core);
                    ok = spawn_point_valid(p, mask);
                }
                if (!ok) {
                    // Last resorts, in order: the last point clamped just inside the grid, the
                    // nearest open cell to it, the site itself, and then no zombie.
                    f32 gw = (f32)b->cols * b->cell_size - 0.01f, gh = (f32)b->rows * b->cell_size - 0.01f;
                    p = {std::clamp(p.x, 0.0f, gw), std::clamp(p.y, 0.0f, gh)};
                    if (spawn_blocked(b, p)) p = bldg_nearest_empty_cell(b, p, OPEN_SEARCH_CELLS);
                    if (!spawn_point_valid(p, mask)) {
                        if (!spawn_point_valid(e, mask)) {
                            u.tally.spawn_skipped++;
                            continue;
                        }
                        p = e;
                    }
                }
            }
            spawn_unit(p, Kind::Zombie, hp);
        }
        // A half-open id range, empty when the site spawned nothing. It is pushed for each site,
        // in step with origins.
        u.origin_zombie_ids.push_back({first, u.next_id});
    }
}

// ---------------------------------------------------------------------------
// Single units and groups

void police_spawn_scatter(V2 c, i64 n, f32 x, V2 world) {
    const Buildings* b = &buildings;
    for (i64 i = 0; i < n; i++) {
        f32 u1 = draw(), u2 = draw();
        // Offsets fill a square reaching x to either side of c: with x = 20, a draw of 0.75 gives
        // +10. The inner max keeps the upper bound at 0 or more, as std::clamp needs.
        V2 p{std::clamp(c.x + (u1 * 2 * x - x), 0.0f, std::max(world.x, 0.0f)),
             std::clamp(c.y + (u2 * 2 * x - x), 0.0f, std::max(world.y, 0.0f))};
        // A blocked officer is put near the centre c, not near its own blocked point, and gets no
        // second draw.
        if (spawn_blocked(b, p) && !open_ground_near(b, c, &p)) continue;
        spawn_unit(p, Kind::Police, 0.0f);
    }
}

void units_spawn_scatter(Kind kind, V2 c, i64 n, f32 hp, f32 spread, V2 world) {
    const Buildings* b = &buildings;
    for (i64 i = 0; i < n; i++) {
        V2 p = c;
        bool found = false;
        for (int t = 0; t < 8 && !found; t++) {
            f32 u1 = draw(), u2 = draw();
            // Mirroring at the map's edge, rather than clamping, keeps a group spawned there from
            // piling up along the border.
            p = {mirror_into(c.x + (u1 * 2 * spread - spread), world.x),
                 mirror_into(c.y + (u2 * 2 * spread - spread), world.y)};
            found = !spawn_blocked(b, p);
        }
        // Eight blocked tries send the unit back to the group's centre, and the open-ground search
        // starts from there.
        if (!found) p = {mirror_into(c.x, world.x), mirror_into(c.y, world.y)};
        if (!open_ground_near(b, p, &p)) continue;
        spawn_unit(p, kind, kind == Kind::Zombie ? hp : 0.0f);
    }
}

void units_spawn_near(const Buildings* g, V2 c, i64 n, V2 world) {
    Units& u = units;
    i64 before = u.n_civilian;
    for (i64 i = 0; i < n; i++) {
        V2 p = c;
        bool found = false;
        for (int t = 0; t < 4 && !found; t++) {
            f32 u1 = draw(), u2 = draw();
            V2 q{std::clamp(c.x + (u1 * 12 - 6), 0.0f, std::max(world.x, 0.0f)),
                 std::clamp(c.y + (u2 * 12 - 6), 0.0f, std::max(world.y, 0.0f))};
            if (!g || g->cols <= 0) {
                p = q;
                found = true;
                break;
            }
            if (spawn_blocked(g, q)) continue;
            i64 cx = (i64)(q.x * g->inv_cell), cy = (i64)(q.y * g->inv_cell);
            // Open ground is not enough here: a drawn point must also lie in the safe cells.
            if (!safe_cells_inside(g->safe, cx, cy)) continue;
            p = q;
            found = true;
        }
        // The fallback starts from c and asks only for open ground, so such a civilian may stand
        // outside the safe cells.
        if (!found && g && !open_ground_near(g, p, &p)) continue;
        spawn_unit(p, Kind::Civilian, 0.0f);
    }
    // The horde grid does not hold the new rows, so it is marked stale, but not when nothing was
    // spawned.
    if (u.n_civilian != before) {
        u.hgrid_count = -1;
        u.hgrid_age = 4;
    }
}

void spawn_battleship(V2 p, V2 heading) {
    Units& u = units;
    spawn_unit(p, Kind::Battleship, 0.0f);
    size_t r = (size_t)(u.count - 1);
    f32 l2 = v2_len2(heading);
    // A heading shorter than 0.01 has no usable direction and becomes +x; others are scaled to
    // unit length.
    u.dirs[r] = l2 < 0.0001f ? V2{1, 0} : heading * (1.0f / std::sqrt(l2));
    u.timers[r] = std::max(u.fire_cooldowns[(size_t)Kind::Battleship], 0.0f);
    // Ships are tied to the unit by id because the spatial sort moves rows.
    u.ships.push_back(Ship{u.ids[r]});
}

// ---------------------------------------------------------------------------
// Conversions and losses

i64 call_to_arms(V2 c, f32 radius, f32 share, Kill_Source source) {
    Units& u = units;
    if (!(share > 0) || !(radius > 0)) return 0;
    std::vector<i64> list;
    f32 r2 = radius * radius;
    for (i64 i = 0; i < u.count; i++)
        if (u.kinds[(size_t)i] == Kind::Civilian && v2_len2(u.positions[(size_t)i] - c) <= r2) list.push_back(i);
    i64 count = (i64)list.size();
    // Rounds to nearest: 10 civilians at a share of 0.25 give 3.
    i64 k = (i64)(std::clamp(share, 0.0f, 1.0f) * (f32)count + 0.5f);
    i64 turned = 0;
    for (i64 j = 0; j < k; j++) {
        // Picks evenly through the list instead of taking its head: 3 of 10 are entries 0, 3 and
        // 6. No draws are used, so the generator is untouched.
        size_t r = (size_t)list[(size_t)(j * count / k)];
        if (u.kinds[r] != Kind::Civilian) continue;
        // A civilian already converting leaves that count too, and this must be read before the
        // flag is cleared below.
        if (u.converting[r]) u.n_converting--;
        u.n_civilian--;
        u.n_police++;
        u.kinds[r] = Kind::Police;
        u.colors[r] = kind_colors[(u8)Kind::Police];
        u.converting[r] = 0;
        u.timers[r] = u.fire_cooldowns[(size_t)Kind::Police];
        u.contact[r] = 0;
        u.hp[r] = 0;
        i64 id = u.ids[r];
        Officer_AI ai{};
        ai.mode = Squad_Mode::Seek;
        u.ai[id] = ai;
        u.specials.officers[id] = (u8)source;
        clear_path(id);
        u.reaims.erase(id);
        turned++;
    }
    u.tally.converted += turned;
    return turned;
}

// An officer turned out by Seek & Destroy: at its spot (or the nearest open
// cell), hunting, its kills credited to the ability.
static void seek_officer_set(size_t r, V2 spot) {
    // Changes the row and its side maps but no counts; seek_destroy keeps those.
    Units& u = units;
    u.positions[r] = spawn_blocked(&buildings, spot) ? bldg_nearest_empty_cell(&buildings, spot, OPEN_SEARCH_CELLS)
                                                     : spot;
    u.kinds[r] = Kind::Police;
    u.colors[r] = kind_colors[(u8)Kind::Police];
    u.timers[r] = 0;
    u.contact[r] = 0;
    u.hp[r] = 0;
    const i64 id = u.ids[r];
    clear_path(id);
    u.reaims.erase(id);
    Officer_AI ai{};
    ai.mode = Squad_Mode::Seek;
    u.ai[id] = ai;
    u.specials.officers[id] = (u8)Kill_Source::Seek_Destroy;
}

i64 seek_destroy(i64 g, std::span<const V2> spots) {
    Units& u = units;
    if (g < 0 || g >= u.count || u.kinds[(size_t)g] != Kind::Garrison || spots.empty()) return 0;
    const i64 id = u.ids[(size_t)g];
    // The garrison's row becomes the first officer and keeps its id, so the entries held under
    // that id for its old post must go.
    u.garrison_posts.erase(id);
    u.levels.erase(id);
    u.far_first.erase(id);
    u.boosts.erase(id);
    u.tower_ups.erase(id);
    u.n_garrison = std::max<i64>(u.n_garrison - 1, 0);
    // Counts the first officer only; spawn_unit counts the others as it appends them.
    u.n_police++;
    seek_officer_set((size_t)g, spots[0]);
    for (size_t k = 1; k < spots.size(); k++) {
        spawn_unit(spots[k], Kind::Police, 0);
        seek_officer_set((size_t)(u.count - 1), spots[k]);
    }
    return (i64)spots.size();
}

i64 units_fall_with_buildings(const Buildings* b, f32 corpse_seconds) {
    Units& u = units;
    if (u.roof_bldg.empty() && u.garrison_posts.empty()) return 0;
    // A unit with no building on record has -1 here and counts as standing, as does an index past
    // the end of the list.
    auto destroyed = [&](i64 bldg) {
        return bldg >= 0 && bldg < (i64)b->destroyed.size() && b->destroyed[(size_t)bldg];
    };
    i64 fell = 0;
    for (i64 i = 0; i < u.count; i++) {
        Kind k = u.kinds[(size_t)i];
        i64 id = u.ids[(size_t)i];
        i64 bldg = -1;
        if (k == Kind::Sniper || k == Kind::Mortar || k == Kind::Nest) {
            auto it = u.roof_bldg.find(id);
            if (it != u.roof_bldg.end()) bldg = it->second;
        } else if (k == Kind::Garrison) {
            auto it = u.garrison_posts.find(id);
            if (it != u.garrison_posts.end()) bldg = it->second.bldg;
        }
        if (!destroyed(bldg)) continue;
        // The corpse stays in its row until the next spatial sort moves it out, so the loop can go
        // on by index.
        unit_to_corpse(u, i, corpse_seconds, kind_colors);
        fell++;
    }
    u.tally.units_fallen += fell;
    return fell;
}

C4_Out c4_detonate_unit(i64 row, f32 radius, f32 corpse_seconds, f32 damage) {
    Units& u = units;
    C4_Out out;
    if (row < 0 || row >= u.count) return out;
    Blast_Opts o;
    o.lay_gas = true;
    Blast_Out r = blast_kill(u.positions[(size_t)row], radius, corpse_seconds, damage, o);
    u.kills[(size_t)Kill_Source::C4] += r.zombies;
    out = {r.zombies, r.civilians, r.others};
    // The blast may already have made a corpse of the charge itself; testing the kind again keeps
    // it from being turned, and counted off, twice.
    if (u.kinds[(size_t)row] == Kind::C4) {
        unit_to_corpse(u, row, corpse_seconds, kind_colors);
        // unit_to_corpse counts the charge off; never below 0.
        u.n_c4 = std::max<i64>(u.n_c4, 0);
    }
    return out;
}
