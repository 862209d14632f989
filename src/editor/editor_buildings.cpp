/*
 * Answers which places lie inside which buildings, and builds the coloured mesh of all buildings
 * for the editor. The place queries share one point-in-ring test, and the bulk ones first sort
 * buildings into a square grid to avoid testing every pair. editor_rebuild_buildings replaces the
 * mesh and colours it plainly, by height or by type. The types it needs are kept in ed_play
 * between rebuilds and worked out again only when marked stale, resized or moved to another
 * origin.
 */
#include "editor/editor_buildings.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "editor/editor_play.h"
#include "editor/editor_state.h"
#include "editor/editor_tools.h"
#include "install/builder.h"
#include "install/builder_batches.h"
#include "map/mesh.h"
#include "world/map_finish.h"

Ed_Play_Lists ed_play;
// Goes up with each rebuild, even one that leaves no mesh, so a changed number means the old mesh
// is gone.
u32 bldg_mesh_gen = 0;

namespace {

constexpr f32 CELL = 64;

using Cell = std::pair<i64, i64>;
using Grid = std::unordered_map<Cell, std::vector<i64>, Tile_Hash>;

// Floor, not a plain cast: x = -10 belongs to cell -1, while a cast would put it in cell 0 with x
// = 10.
Cell cell_of(V2 p) { return {(i64)std::floor(p.x / CELL), (i64)std::floor(p.y / CELL)}; }

// Enters the building in each cell its box touches, so a query needs just the cell of its point. A
// box from x 50 to 130 within one row of cells goes into cells 0, 1 and 2.
void grid_add(Grid* g, i64 index) {
    const Ed_Building& b = builder.buildings[(size_t)index];
    Cell lo = cell_of(b.bbox_min), hi = cell_of(b.bbox_max);
    for (i64 y = lo.second; y <= hi.second; ++y)
        for (i64 x = lo.first; x <= hi.first; ++x) (*g)[{x, y}].push_back(index);
}

bool in_box(const Ed_Building& b, V2 p) {
    return p.x >= b.bbox_min.x && p.x <= b.bbox_max.x && p.y >= b.bbox_min.y && p.y <= b.bbox_max.y;
}

// The cheap box test comes first and spares most points the walk round the ring.
bool holds(const Ed_Building& b, V2 p) { return in_box(b, p) && ed_inside_ring(b.points, p); }

// Moves each channel, alpha included, a quarter of the way to 1: 0.4 becomes 0.55.
u32 lighten(const Rgba c) {
    const f32 l[4] = {c[0] * 0.75f + 0.25f, c[1] * 0.75f + 0.25f, c[2] * 0.75f + 0.25f, c[3] * 0.75f + 0.25f};
    return rgba8_pack(l);
}

}  // namespace

bool ed_inside_ring(std::span<const V2> ring, V2 p) { return ring.size() >= 3 && point_in_ring(ring, p); }

// Gives place indexes in rising order, each once, and replaces what out held. Building indexes out
// of range are ignored.
void editor_places_in(std::span<const i64> list, std::vector<i64>* out) {
    if (!out) return;
    out->clear();
    const auto& places = builder.places;
    const auto& blds = builder.buildings;
    auto valid = [&](i64 i) { return i >= 0 && i < (i64)blds.size(); };
    // Short lists are tested directly, as a grid would cost more than it saves. Both ways must
    // give the same result.
    if (list.size() > 16) {
        Grid g;
        for (i64 i : list)
            if (valid(i)) grid_add(&g, i);
        for (size_t p = 0; p < places.size(); ++p) {
            auto it = g.find(cell_of(places[p].pos));
            if (it == g.end()) continue;
            for (i64 i : it->second) {
                if (holds(blds[(size_t)i], places[p].pos)) {
                    out->push_back((i64)p);
                    // One building is enough; going on would list the place again where buildings
                    // overlap or an index is repeated.
                    break;
                }
            }
        }
        return;
    }
    for (size_t p = 0; p < places.size(); ++p) {
        for (i64 i : list) {
            if (valid(i) && holds(blds[(size_t)i], places[p].pos)) {
                out->push_back((i64)p);
                break;
            }
        }
    }
}

// Gives each building at most one place and each place to at most one building, -1 meaning none.
// If places 0 and 1 both lie in overlapping buildings 0 and 1, building 0 gets place 0 and
// building 1 gets place 1, whereas editor_building_place answers 0 for both.
std::vector<i64> editor_building_place_map() {
    const auto& blds = builder.buildings;
    std::vector<i64> map(blds.size(), -1);
    if (blds.empty() || builder.places.empty()) return map;
    Grid g;
    for (size_t i = 0; i < blds.size(); ++i) grid_add(&g, (i64)i);
    for (size_t p = 0; p < builder.places.size(); ++p) {
        V2 pos = builder.places[p].pos;
        auto it = g.find(cell_of(pos));
        if (it == g.end()) continue;
        for (i64 i : it->second) {
            const Ed_Building& b = blds[(size_t)i];
            if (map[(size_t)i] == -1 && b.points.size() >= 3 && ed_inside_ring(b.points, pos)) {
                map[(size_t)i] = (i64)p;
                break;
            }
        }
    }
    return map;
}

i64 editor_building_place(i64 building) {
    if (building < 0 || building >= (i64)builder.buildings.size()) return -1;
    const Ed_Building& b = builder.buildings[(size_t)building];
    for (size_t p = 0; p < builder.places.size(); ++p)
        if (holds(b, builder.places[p].pos)) return (i64)p;
    return -1;
}

// The centre of the bounding box serves when it lies inside. In a U-shaped ring it can fall in the
// gap, so the centroid of the largest triangle is taken instead. Without triangles the box centre
// is returned, and {0, 0} for an empty ring.
V2 ed_interior_point(std::span<const V2> ring) {
    if (ring.empty()) return {0, 0};
    V2 lo = ring[0], hi = ring[0];
    for (V2 p : ring) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    V2 c = (lo + hi) * 0.5f;
    if (ring.size() >= 3 && ed_inside_ring(ring, c)) return c;
    std::vector<V2> tris;
    ear_clip(ring, &tris);
    // Below any area, so that even a triangle of area 0 is accepted as the first candidate.
    f32 best = -1;
    V2 out = c;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        V2 a = tris[i], b = tris[i + 1], d = tris[i + 2];
        f32 area = std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
        if (area > best) {
            best = area;
            out = (a + b + d) * (1.0f / 3);
        }
    }
    return out;
}

u32 ed_height_colour(f32 h, f32 tallest) {
    // Written as !(h > 0) so that NaN also gets the colour for an unknown height.
    if (!(h > 0) || !(tallest > 0)) return rgba8_pack(config.col_height_unknown);
    f32 f = std::max(config.height_ramp_floor, 0.1f);
    // A logarithmic scale keeps low buildings apart beside one tower: with floor 3 and tallest
    // 300, a height of 30 lands at 0.5, the middle of the ramp. A floor at or above the tallest
    // would make the divisor zero or negative, so it gives 1.
    f32 t = f >= tallest ? 1 : std::clamp(std::log(std::max(h, f) / f) / std::log(tallest / f), 0.0f, 1.0f);
    f32 s = 4 * t;
    // Capped at 3 because the top height gives s = 4, which must blend fully to entry 4 and not
    // read an entry 5.
    i64 i = std::min<i64>((i64)std::floor(s), 3);
    const Rgba& a = config.col_height_ramp[i];
    const Rgba& b = config.col_height_ramp[i + 1];
    f32 k = s - (f32)i;
    const f32 c[4] = {a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k, a[2] + (b[2] - a[2]) * k, 1};
    return rgba8_pack(c);
}

u32 ed_types_colour(u8 cls, bool typed) {
    switch (cls) {
        case 1: return rgba8_pack(config.col_class_fuel);
        case 2: return rgba8_pack(config.col_class_armory);
        case 3: return rgba8_pack(config.col_class_civic);
        case 4:
        case 5:
        case 6: return rgba8_pack(config.col_class_rescue);
        case 7: return rgba8_pack(config.col_class_trade);
        default: return typed ? lighten(config.col_building) : rgba8_pack(config.col_class_view_other);
    }
}

void editor_rebuild_buildings() {
    Builder_State& b = builder;
    const Editor_State& e = editor;
    builder_mesh_free(&b.building_mesh);
    ++bldg_mesh_gen;
    const size_t n = b.buildings.size();
    // During a drag, lists of the right length are kept, so the matching is not repeated with each
    // movement; after_drag records that it is still owed.
    if (!editor_drag_active() || ed_play.cls.size() != n) ed_play.stale = true;
    else if (e.types_view) ed_play.after_drag = true;
    if (n == 0) return;
    V2 offset{(f32)b.geo_origin[0], (f32)b.geo_origin[1]};
    // While the types view is off, stale simply stays set, and the matching is done at the first
    // rebuild with the view on.
    if (e.types_view && (ed_play.stale || ed_play.cls.size() != n || offset.x != ed_play.offset.x ||
                         offset.y != ed_play.offset.y)) {
        ed_play.stale = false;
        ed_play.offset = offset;
        ed_play.cls.assign(n, 0);
        ed_play.typed.assign(n, 0);
        std::vector<i64> all(n);
        for (size_t i = 0; i < n; ++i) all[i] = (i64)i;
        const std::vector<u8> candidate(n, 1);
        ed_play_match(all, candidate, nullptr, ed_play.cls, ed_play.typed);
    }
    f32 tallest = 0;
    if (e.heights_view)
        for (const Ed_Building& bl : b.buildings) tallest = std::max(tallest, bl.height_dm * 0.1f);
    const u32 plain = rgba8_pack(config.col_building);
    std::vector<V2> pos;
    std::vector<u32> col;
    for (size_t i = 0; i < n; ++i) {
        const Ed_Building& bl = b.buildings[i];
        // ear_clip appends to pos, so the growth since here is the number of colours this building
        // needs. Both arrays must end up equally long.
        size_t before = pos.size();
        ear_clip(bl.points, &pos);
        u32 c = plain;
        if (e.types_view) {
            c = ed_types_colour(i < ed_play.cls.size() ? ed_play.cls[i] : 0, i < ed_play.typed.size() && ed_play.typed[i]);
        } else if (e.heights_view) {
            c = ed_height_colour(bl.height_dm * 0.1f, tallest);
        }
        col.insert(col.end(), pos.size() - before, c);
    }
    builder_mesh_make(&b.building_mesh, pos, col);
}
