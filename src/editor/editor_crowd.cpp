/*
 * Works out the crowd table in layers, with the costly ones recomputed when a hash key changes.
 * seeds_update puts seeds at the doors of buildings outside the no-civilian circles, crowd_bands
 * adds up the seeds inside an outline, and crowd_land_km2 measures the land that can limit the
 * crowd. editor_campaign_rows joins these into rows and derives the outbreak, money and skill
 * points afresh on each call. They share the static cache cc, and its map_key must be current
 * before a row key is built from it.
 */
#include "editor/editor_crowd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "install/stage_outline.h"
#include "config/config.h"
#include "editor/editor_doc.h"
#include "editor/editor_edit.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "map/mesh.h"
#include "world/buildings.h"

namespace {

struct Seed {
    V2 pos;
    f32 area;
};

// map_key covers the seeds and cap_key the land figure in cap. The rows carry keys of their own,
// so a change to one stage's outline does not recompute the civilians of the others.
struct Crowd_Cache {
    std::vector<Seed> seeds;
    u64 map_key = 0;
    bool seeded = false;
    std::vector<Ed_Crowd_Row> rows;
    u64 cap_key = 0;
    Ed_Crowd_Cap cap;
    bool cap_valid = false;
};
Crowd_Cache cc;

constexpr u64 FNV_START = 14695981039346656037ull, GOLDEN = 0x9E3779B97F4A7C15ull;

// FNV-1a over raw bytes. Values passed through fnv should have no padding, since padding bytes
// would enter the hash and make equal values look different.
u64 fnv_bytes(u64 h, const void* p, size_t n) {
    const u8* b = (const u8*)p;
    for (size_t i = 0; i < n; ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    return h;
}
template <class T>
u64 fnv(u64 h, const T& v) {
    return fnv_bytes(h, &v, sizeof v);
}
// The count is mixed in as well as the bytes, so an empty ring still changes the key in a defined
// way.
u64 fnv_points(u64 h, std::span<const V2> pts) {
    return fnv_bytes(h, pts.data(), pts.size() * sizeof(V2)) ^ (pts.size() * GOLDEN);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
i64 round_half_away(f64 v) { return (i64)std::llround(v); }

// Seeds, rebuilt when buildings, roads or the no-civilian circles change.
void seeds_update() {
    const Builder_State& b = builder;
    // doc_gen stands for edits to the document; the counts and circles are hashed besides, so a
    // change in those is noticed even if doc_gen has not moved.
    u64 key = fnv(FNV_START, ed_history.doc_gen);
    key = fnv(key, b.buildings.size()) ^ (b.roads.size() * GOLDEN);
    for (const Ed_No_Civ& c : b.no_civ) key = fnv(fnv(key, c.centre), c.radius);
    if (cc.seeded && key == cc.map_key) return;
    cc.map_key = key;
    cc.seeded = true;
    cc.seeds.clear();
    std::vector<std::vector<V2>> roads;
    roads.reserve(b.roads.size());
    for (const Ed_Road& r : b.roads) roads.push_back(r.points);
    Road_Hash hash = road_hash_build(roads);
    for (const Ed_Building& bl : b.buildings) {
        if (bl.points.size() < 3) continue;
        const V2 pos = building_door(bl.points, bl.bbox_min, bl.bbox_max, hash);
        bool barred = false;
        for (const Ed_No_Civ& c : b.no_civ) {
            const f64 dx = (f64)pos.x - c.centre.x, dy = (f64)pos.y - c.centre.y;
            // The door is what counts, not the footprint, and a door exactly on the circle is
            // barred.
            if (dx * dx + dy * dy <= (f64)c.radius * c.radius) barred = true;
        }
        if (!barred) cc.seeds.push_back({pos, (f32)ed_ring_area(bl.points)});
    }
    road_hash_destroy(&hash);
    // Row keys are built with their lowest bit set, so 0 matches none of them and forces a
    // recount. The land keys stay, as land does not depend on seeds.
    for (Ed_Crowd_Row& r : cc.rows) r.civ_key = r.kept_key = 0;
}

std::vector<V2> sampled_outline(const Builder_Stage& s) {
    std::vector<V2> out;
    // An outline of fewer than 3 points gives an empty ring, which crowd_bands takes to mean every
    // seed.
    if (s.outline.size() >= 3) spline_sample_closed(s.outline, &out);
    return out;
}

// The stage's own setting comes first, then the document's, then the configuration. A stage may
// set 0 and seed nobody, while 0 in the document means not set.
f64 stage_density(const Builder_Stage& s) {
    for (const Stage_Setting& set : s.settings) {
        if (set.key != "civilian.people_per_building_area") continue;
        f64 v = 0;
        const char* end = set.value.data() + set.value.size();
        auto [p, ec] = std::from_chars(set.value.data(), end, v);
        // from_chars reads the leading number and ignores the rest, so "0.02x" counts as 0.02. An
        // unreadable value is passed over.
        if (ec == std::errc() && p != set.value.data()) return v;
    }
    if (editor.settings.people_per_building_area > 0) return editor.settings.people_per_building_area;
    return config.people_per_building_area;
}

// Bounds, stage count and the ring: the key of a land figure.
u64 land_key(std::span<const V2> ring) {
    const Builder_State& b = builder;
    u64 k = fnv(fnv(FNV_START, b.bounds), b.stages.size());
    // The water version belongs in the key because the land count below can come from the water
    // preview.
    k = fnv(k, b.water_version);
    return fnv_points(k, ring);
}

}  // namespace

void editor_crowd_reset() { cc = Crowd_Cache{}; }

// Reads leading digits, so "3.7" gives 3. Callers test for at least 1, which makes a stored 0 the
// same as no override.
i64 stage_override_int(const Builder_Stage& stage, std::string_view key) {
    for (const Stage_Setting& set : stage.settings) {
        if (set.key != key) continue;
        i64 v = 0;
        const char* end = set.value.data() + set.value.size();
        auto [p, ec] = std::from_chars(set.value.data(), end, v);
        if (ec == std::errc() && p != set.value.data()) return v;
    }
    return 0;
}

i64 crowd_bands(std::span<const V2> ring, f64 density, f64 share) {
    seeds_update();
    auto of = [&](const Seed& s) {
        // Rounding is done per seed, so the sum need not equal the total times the share. Two
        // buildings of 150 m2 at density 0.02 seed 3 each; at share 0.5 each keeps 2, which makes
        // 4 out of 6.
        i64 n = round_half_away((f64)s.area * density);
        if (share != 1.0) n = round_half_away((f64)n * share);
        return n;
    };
    i64 total = 0;
    if (ring.size() < 3) {
        for (const Seed& s : cc.seeds) total += of(s);
        return total;
    }
    constexpr i64 BANDS = 256;
    Rect box{ring[0], ring[0]};
    for (V2 p : ring) {
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
    }
    // The floor on the range keeps step above zero for a flat ring.
    const f64 y0 = box.min.y, range = std::max((f64)box.max.y - y0, 0.001), step = range / BANDS;
    auto band_of = [&](f64 y) { return std::clamp<i64>((i64)std::floor((y - y0) / step), 0, BANDS - 1); };
    std::vector<std::vector<u32>> bands(BANDS);
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const V2 a = ring[i], c = ring[(i + 1) % n];
        // An edge is listed in every band its height range touches. An edge that crosses a seed's
        // y is therefore always in that seed's band, and the test below can skip the rest of the
        // ring.
        const i64 lo = band_of(std::min(a.y, c.y)), hi = band_of(std::max(a.y, c.y));
        for (i64 k = lo; k <= hi; ++k) bands[(size_t)k].push_back((u32)i);
    }
    for (const Seed& s : cc.seeds) {
        const V2 p = s.pos;
        if (p.x < box.min.x || p.x > box.max.x || p.y < box.min.y || p.y > box.max.y) continue;
        bool inside = false;
        for (u32 i : bands[(size_t)band_of(p.y)]) {
            const V2 a = ring[i], c = ring[(i + 1) % n];
            // Counting one end as strictly above makes a corner shared by two edges count
            // properly, and drops level edges, which would divide by zero below.
            if ((a.y > p.y) == (c.y > p.y)) continue;
            const f64 x = a.x + ((f64)p.y - a.y) * ((f64)c.x - a.x) / ((f64)c.y - a.y);
            if (x > p.x) inside = !inside;
        }
        if (inside) total += of(s);
    }
    return total;
}

f32 crowd_land_km2(std::span<const V2> ring) {
    const Builder_State& b = builder;
    if (ring.size() < 3) return 0;
    const Rect bb = b.bounds;
    const f32 w = bb.max.x - bb.min.x, h = bb.max.y - bb.min.y;
    // Written as a negation so that a NaN size is refused as well.
    if (!(w > 0) || !(h > 0)) return 0;
    const i64 cols = buildings_grid_cols(w), rows = buildings_grid_cols(h);
    // Tiles are 16 cells of 2 m, rounded up: 40 columns make 3 tiles, the last of them 8 cells
    // wide.
    const i64 across = (cols + 15) / 16, down = (rows + 15) / 16;
    const Water_Preview& wp = b.water_preview;
    // The preview's land counts are used when its tile layout and origin match the current bounds.
    // Otherwise each tile counts as all land, cut at the far edges of the grid.
    const bool grid = wp.blocks_across == across && wp.blocks_down == down &&
                      (i64)wp.land.size() == across * down && wp.origin.x == bb.min.x && wp.origin.y == bb.min.y;
    constexpr f32 TILE = 32;
    const size_t n = ring.size();
    std::vector<f64> xs;
    i64 cells = 0;
    for (i64 ty = 0; ty < down; ++ty) {
        // One scan line runs through the middle of each tile row. Its sorted crossings pair up
        // into inside spans, since a closed ring is crossed an even number of times.
        const f64 y = bb.min.y + ((f64)ty + 0.5) * TILE;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const V2 a = ring[i], c = ring[(i + 1) % n];
            if ((a.y > y) == (c.y > y)) continue;
            xs.push_back(a.x + (y - a.y) * ((f64)c.x - a.x) / ((f64)c.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // A tile counts when its centre lies in the span. For a span from 40 to 150 m these
            // give tiles 1 to 4, whose centres are at 48, 80, 112 and 144 m.
            const i64 t0 = std::max<i64>(0, (i64)std::ceil((xs[k] - bb.min.x) / TILE - 0.5));
            const i64 t1 = std::min<i64>(across - 1, (i64)std::floor((xs[k + 1] - bb.min.x) / TILE - 0.5));
            for (i64 tx = t0; tx <= t1; ++tx) {
                if (grid) cells += wp.land[(size_t)(ty * across + tx)];
                else cells += std::min<i64>(16, cols - tx * 16) * std::min<i64>(16, rows - ty * 16);
            }
        }
    }
    // Each cell is 4 m2, so 250000 cells make 1 km2.
    return (f32)((f64)cells * 4 / 1000000);
}

// Falls back from the drawn outline to the fitted ring, and from that to the rectangle of the map
// bounds.
std::vector<V2> editor_open_ring(i64 stage) {
    const Builder_State& b = builder;
    if (stage >= 0 && stage < (i64)b.stages.size() && b.stages[(size_t)stage].outline.size() >= 3)
        return sampled_outline(b.stages[(size_t)stage]);
    std::span<const V2> fit = builder_stage_fit(stage);
    if (fit.size() >= 3) return {fit.begin(), fit.end()};
    const Rect r = b.bounds;
    return {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
}

Ed_Crowd_Cap editor_crowd_cap() {
    const Builder_State& b = builder;
    i64 cap = config.max_civilians;
    f32 land = 0;
    if (config.max_civilians_per_land_km2 > 0 && !b.stages.empty()) {
        // One cap holds for the whole campaign, measured on the last stage's ring.
        const std::vector<V2> ring = editor_open_ring((i64)b.stages.size() - 1);
        const u64 key = land_key(ring);
        if (!cc.cap_valid || cc.cap_key != key) {
            cc.cap.last_land_km2 = crowd_land_km2(ring);
            cc.cap_key = key;
            cc.cap_valid = true;
        }
        land = cc.cap.last_land_km2;
        if (land > 0) {
            // The stricter limit wins. With a fixed maximum of 50000 and 2000 per km2, 1.5 km2 of
            // land gives a cap of 3000. Land of zero leaves the fixed maximum alone.
            const i64 c = std::max<i64>(round_half_away((f64)land * config.max_civilians_per_land_km2), 1);
            if (cap == 0 || cap > c) cap = c;
        }
    }
    return {cap > 0 ? cap : 0, land};
}

// The reference points into the cache: a later call can rewrite the rows, and a change in the
// number of stages replaces them all.
const std::vector<Ed_Crowd_Row>& editor_campaign_rows() {
    const Builder_State& b = builder;
    // Must come first, as it brings map_key up to date for the row keys and clears stale ones.
    seeds_update();
    if (cc.rows.size() != b.stages.size()) cc.rows.assign(b.stages.size(), Ed_Crowd_Row{});
    const i64 cap = editor_crowd_cap().cap;
    const Config& c = config;
    for (size_t j = 0; j < b.stages.size(); ++j) {
        const Builder_Stage& s = b.stages[j];
        Ed_Crowd_Row& r = cc.rows[j];
        const std::vector<V2> outline = sampled_outline(s);
        const f64 density = stage_density(s);
        const u64 ck = fnv(fnv_points(fnv(FNV_START, cc.map_key), outline), density) | 1;
        if (r.civ_key != ck) {
            r.civilians = crowd_bands(outline, density, 1);
            r.civ_key = ck;
            r.kept_key = 0;
        }
        const u64 kk = fnv(ck, cap) | 1;
        if (r.kept_key != kk) {
            r.kept = cap > 0 && cap < r.civilians ? crowd_bands(outline, density, (f64)cap / (f64)r.civilians)
                                                   : r.civilians;
            r.kept_key = kk;
        }
        const std::vector<V2> ring = editor_open_ring((i64)j);
        const u64 lk = land_key(ring) | 1;
        if (r.land_key != lk) {
            r.land_km2 = crowd_land_km2(ring);
            r.land_key = lk;
        }
        const i64 spawns = stage_override_int(s, "outbreak.spawns");
        if (spawns >= 1) r.sites = spawns;
        else if (c.zombie_spawns >= 1) r.sites = c.zombie_spawns;
        else {
            // Sites grow with the fourth root of the land: at 3 per km2, 16 km2 gives 2 x 3 = 6.
            // The floor of 0.01 km2 keeps a stage without land from getting zero.
            r.sites = round_half_away(std::pow(std::max((f64)r.land_km2, 0.01), 0.25) * std::max((f64)c.spawns_at_1km2, 0.0));
            if (r.sites < 2) r.sites = 1;
        }
        const i64 per = stage_override_int(s, "outbreak.zombies_per_spawn");
        // Later stages add to the base: with 10 per site and 5 more per level, the third stage has
        // 20.
        r.per_site = (per >= 1 ? per : c.zombies_per_spawn) + (i64)j * std::max<i64>(c.zombies_per_spawn_per_level, 0);
        if (r.per_site < 2) r.per_site = 1;
        r.zombies = r.sites * r.per_site;
        const f64 crowd = (f64)std::max<i64>(cap == 0 || r.civilians < cap ? r.civilians : cap, 0);
        const f64 half = (f64)std::max<i64>(c.money_half_civilians, 0);
        // The grant levels off towards its maximum and is half of it when the crowd equals half.
        // With a maximum of 1000, a base of 200 and a 10 percent bonus, that point pays 1.1 x 700
        // = 770.
        const f64 grant = crowd + half > 0 ? std::max((f64)c.money_grant_max, 0.0) * crowd / (crowd + half) : 0;
        r.money = round_half_away(std::max(1 + (f64)c.money_bonus_percent / 100, 0.0) *
                                  (std::max((f64)c.money_base, 0.0) + grant));
        // Points follow the square root of the crowd in units of 10000, at one rate up to sv and
        // another beyond it. For a crowd of 40000, sv of 1, base 2 and rates 3 and 5, that is 2 +
        // 3 + 5 = 10.
        const f64 cv = crowd / 10000, sv = (f64)std::max<i64>(c.shift_start_civilians, 0) / 10000;
        const f64 sp = std::max(1 + (f64)c.sp_bonus_percent / 100, 0.0) *
                       (std::max((f64)c.sp_base, 0.0) + std::sqrt(std::min(cv, sv)) * std::max((f64)c.sp_per_root_10k, 0.0) +
                        (cv > sv ? (std::sqrt(cv) - std::sqrt(sv)) * std::max((f64)c.sp_per_root_10k_commander, 0.0) : 0));
        r.sp = round_half_away(sp);
        if (r.sp < 2) r.sp = 1;
    }
    return cc.rows;
}
