/*
 * Keeps the map builder's state in one global and carries out the changes to it: loading a map,
 * measuring its bounds, moving through its stages and building the sealed overlay. A load resets
 * everything first, then copies each shape out of the map's shared point pools into elements that
 * own their points, and updates the bounds before placing what is measured from them. The stage
 * functions share one current index, kept in range by clamping, and drop the selection when the
 * current stage changes. Loaded geometry is only flagged dirty here, while a reset frees the GPU
 * meshes itself.
 */
#include "install/builder.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "render/gfx.h"

Builder_State builder;
// Raised before use, so the first stage gets 1. builder_reset leaves it running, so stages made
// after a reset don't repeat earlier uids.
i64 stage_uid_counter = 0;

namespace {

// Starts inverted, from +infinity to -infinity, so the first point sets both corners. Check any
// before using them: with no point added they are still infinite.
struct Box_Grow {
    V2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    bool any = false;
    void add(V2 p) {
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
        any = true;
    }
    template <typename T>
    void add_all(const std::vector<T>& elems) {
        for (const T& e : elems)
            for (V2 p : e.points) add(p);
    }
};

// Snaps a lower corner onto the 2 m grid anchored at the extent's corner; a
// difference of 0 or one that is not finite stays as it is.
f32 snap_down(f32 v, f32 anchor) {
    f32 d = v - anchor;
    if (d == 0 || !std::isfinite(d)) return v;
    // floor, unlike a cast, also moves down for values below the anchor: with anchor 10, 13
    // becomes 12 and 7 becomes 6 (-3 / 2 floors to -2), so the corner never moves inwards.
    return anchor + 2.0f * std::floor(d / 2.0f);
}

void clamp_cur(Builder_State& b) {
    i64 n = (i64)b.stages.size();
    // The empty case is apart because std::clamp with an upper limit of -1 below its lower limit
    // of 0 is undefined.
    b.cur_stage = n == 0 ? 0 : std::clamp(b.cur_stage, (i64)0, n - 1);
}

// The selection is an index into the stage shown until now, so it would point at something
// unrelated in another stage.
void stage_changed(Builder_State& b) {
    b.stage_sel_kind = 0;
    b.stage_sel_index = -1;
    b.stage_view_dirty = true;
}

// A deep copy with a uid of its own (std::vector and std::string copy their
// contents, so the copy's texts are independent).
Builder_Stage stage_copy(const Builder_Stage& s) {
    Builder_Stage c = s;
    c.uid = ++stage_uid_counter;
    return c;
}

// No points give a zero box instead of the infinite corners Box_Grow starts with.
void bbox_of(const std::vector<V2>& pts, V2* lo, V2* hi) {
    Box_Grow g;
    for (V2 p : pts) g.add(p);
    *lo = g.any ? g.lo : V2{};
    *hi = g.any ? g.hi : V2{};
}

std::vector<V2> pool_slice(const std::vector<V2>& pool, i64 first, i64 count) {
    // Subtracts instead of adding first and count, which could overflow. With 10 points, first 8
    // and count 3, 3 exceeds the 2 left and the result is empty.
    if (first < 0 || count <= 0 || first > (i64)pool.size() || count > (i64)pool.size() - first) return {};
    return {pool.begin() + first, pool.begin() + first + count};
}

void note_source(u64 id) {
    if (id != 0) builder.source_ids.insert(id);
}

}  // namespace

// Clearing the handles makes a repeated call harmless, which builder_reset relies on when a mesh
// was never built.
void builder_mesh_free(Builder_Mesh* m) {
    if (m->pos_buf) gpu_destroy_buffer(m->pos_buf);
    if (m->col_buf) gpu_destroy_buffer(m->col_buf);
    *m = {};
}

// Never returns null, as an empty list gets a blank stage first. The pointer goes into the stages
// vector, so adding, inserting or deleting a stage can invalidate it.
Builder_Stage* builder_cur_stage() {
    Builder_State& b = builder;
    if (b.stages.empty()) {
        Builder_Stage s;
        s.uid = ++stage_uid_counter;
        b.stages.push_back(std::move(s));
    }
    clamp_cur(b);
    return &b.stages[(size_t)b.cur_stage];
}

// Returns the last stage's index, not the one stepped to. With three stages and the last one
// current, a delta of 1 changes nothing, keeps the selection and returns 2.
i64 builder_stage_step(i64 delta) {
    Builder_State& b = builder;
    builder_cur_stage();
    i64 last = (i64)b.stages.size() - 1;
    i64 next = std::clamp(b.cur_stage + delta, (i64)0, last);
    if (next != b.cur_stage) {
        b.cur_stage = next;
        stage_changed(b);
    }
    return last;
}

// Appends a copy of the current stage only when that stage is the last; from an earlier one it
// just steps forward. Either way the new current index is returned.
i64 builder_stage_add() {
    Builder_State& b = builder;
    const Builder_Stage* cur = builder_cur_stage();
    if (b.cur_stage < (i64)b.stages.size() - 1) {
        builder_stage_step(1);
        return b.cur_stage;
    }
    // Copied before push_back, since growing the vector may move the stages and leave cur
    // dangling.
    Builder_Stage c = stage_copy(*cur);
    b.stages.push_back(std::move(c));
    b.cur_stage = (i64)b.stages.size() - 1;
    stage_changed(b);
    return b.cur_stage;
}

void builder_stage_insert_before() {
    Builder_State& b = builder;
    Builder_Stage c = stage_copy(*builder_cur_stage());
    // cur_stage keeps its number and so now names the copy, with the original right after it: A, B
    // with B current becomes A, B copy, B.
    b.stages.insert(b.stages.begin() + b.cur_stage, std::move(c));
    stage_changed(b);
}

void builder_stage_delete() {
    Builder_State& b = builder;
    // The last remaining stage can't be deleted.
    if (b.stages.size() < 2) return;
    clamp_cur(b);
    builder_stage_free(&b.stages[(size_t)b.cur_stage]);
    b.stages.erase(b.stages.begin() + b.cur_stage);
    // After the erase the index names the following stage, or is one too high if the last was
    // deleted: with three stages and index 2, it drops to 1.
    clamp_cur(b);
    stage_changed(b);
}

void builder_stage_free(Builder_Stage* stage) { *stage = Builder_Stage{}; }

// Reads the leading digits of the first setting with this key: "12a" gives 12, while "-5", an
// empty value or a missing key gives 0. It also creates a stage when there is none.
i64 builder_stage_int(std::string_view key) {
    const Builder_Stage* s = builder_cur_stage();
    for (const Stage_Setting& set : s->settings) {
        if (set.key != key) continue;
        i64 v = 0;
        for (char c : set.value) {
            if (c < '0' || c > '9') break;
            // The largest v let through, times 10 plus 9, still fits. A longer number returns the
            // digits read so far.
            if (v > (INT64_MAX - 9) / 10) break;  // more digits than an i64 holds
            v = v * 10 + (c - '0');
        }
        return v;
    }
    return 0;
}

// Returns the name's index in place_types, adding it on first use. Names are appended and not
// reordered, so indices stored in places hold until builder_reset clears them all.
i32 builder_place_cat(std::string_view name) {
    Builder_State& b = builder;
    auto it = b.place_type_index.find(std::string(name));
    if (it != b.place_type_index.end()) return it->second;
    i32 index = (i32)b.place_types.size();
    b.place_types.emplace_back(name);
    b.place_type_index.emplace(b.place_types.back(), index);
    return index;
}

void builder_bounds_update() {
    Builder_State& b = builder;
    Box_Grow g;
    g.add_all(b.buildings);
    g.add_all(b.roads);
    g.add_all(b.greens);
    bool drawn = b.source == MAP_SOURCE_NONE;
    if (!drawn && b.extent_known) {
        g.add(b.extent.min);
        g.add(b.extent.max);
    }
    // Water counts towards the bounds of a drawn map. On a loaded one it is a fallback for when
    // nothing else gave a point, so a river running past the edge doesn't stretch the map.
    if (drawn || !g.any) {
        g.add_all(b.water_areas);
        g.add_all(b.water_lines);
    }
    if (!g.any) {
        b.bounds = {};
        return;
    }
    // Only the lower corner is snapped; it stays on the extent's 2 m grid even when shapes reach
    // below the extent.
    if (!drawn && b.extent_known) g.lo = {snap_down(g.lo.x, b.extent.min.x), snap_down(g.lo.y, b.extent.min.y)};
    b.bounds = {g.lo, g.hi};
}

i64 builder_set_sealed_overlay(std::span<const Rect> rects, V2 offset) {
    Builder_State& b = builder;
    b.sealed_positions.clear();
    b.sealed_colours.clear();
    for (const Rect& r : rects) {
        V2 a{r.min.x + offset.x, r.min.y + offset.y}, c{r.max.x + offset.x, r.max.y + offset.y};
        // Two triangles sharing the diagonal a to c. Each vertex gets its own colour entry, so the
        // two arrays stay equally long and the returned count is six per rectangle.
        V2 tri[6] = {a, {c.x, a.y}, c, a, c, {a.x, c.y}};
        for (V2 p : tri) {
            b.sealed_positions.push_back(p);
            b.sealed_colours.push_back(SEALED_OVERLAY_COLOUR);
        }
    }
    return (i64)b.sealed_colours.size();
}

void builder_reset() {
    Builder_State& b = builder;
    // Running jobs are only flagged, here and for the fragments below, and stay where they are;
    // nothing in this function waits for them or frees them.
    if (b.water_job) b.water_job->stale = true;
    b.buildings.clear();
    b.roads.clear();
    b.no_civ.clear();
    b.water_areas.clear();
    b.water_lines.clear();
    b.greens.clear();
    b.places.clear();
    b.place_type_index.clear();  // before the names it was keyed by
    b.place_types.clear();
    b.source_ids.clear();
    b.expand_fetched.clear();
    b.expand_touched.clear();
    b.expand_empty.clear();
    b.expand_queue.clear();
    b.expand_state.clear();
    for (Frag_Job* j : b.frag_jobs) j->cancel = 1;
    b.expand_clock = b.expand_last_dispatch = b.expand_anim_clock = 0;
    builder_mesh_free(&b.road_mesh);
    builder_mesh_free(&b.building_mesh);
    builder_mesh_free(&b.water_mesh);
    builder_mesh_free(&b.green_mesh);
    b.geo_known = false;
    b.source = MAP_SOURCE_NONE;
    // The setting is in kilometres and the tile in metres; the floor of 0.1 km keeps a zero or
    // negative setting at 100 m.
    b.tile_size = std::max(config.osm_bbox_km, 0.1f) * 1000.0f;
    b.extent_known = false;
    b.roads_dirty = b.buildings_dirty = b.water_dirty = b.water_preview_dirty = false;
    b.bounds = {};
    // The version goes up only when a preview was really dropped, so resetting an empty builder
    // doesn't announce a change.
    if (!b.water_preview.land.empty()) {
        b.water_preview = {};
        ++b.water_version;
    }
    b.sealed_positions.clear();
    b.sealed_colours.clear();
    b.sealed_from_file = false;
    b.map_stem.clear();
    b.stages.clear();
    b.cur_stage = 0;
    stage_changed(b);
}

void builder_load_map(const Osm_Map& m, std::string_view stem) {
    Builder_State& b = builder;
    // Must come before the assignments below, because it clears the source, the extent flag and
    // the stem.
    builder_reset();
    b.geo_origin[0] = m.origin_lon;
    b.geo_origin[1] = m.origin_lat;
    b.geo_scale[0] = m.mx;
    b.geo_scale[1] = m.my;
    b.geo_known = true;
    b.source = m.source;
    b.extent = {{0, 0}, {m.size[0], m.size[1]}};
    b.extent_known = true;
    b.tile_size = std::max(config.osm_bbox_km, 0.1f) * 1000.0f;
    b.map_stem = stem;

    for (const Osm_Building& ob : m.buildings) {
        if (ob.count < 3) continue;
        Ed_Building e;
        e.points = pool_slice(m.building_points, ob.first, ob.count);
        // A second check is needed: pool_slice returns nothing when the range runs outside the
        // pool, whatever count claims.
        if (e.points.size() < 3) continue;
        e.source_id = ob.id;
        e.height_dm = ob.height_dm;
        e.roof = ob.roof;
        e.kind = ob.kind;
        bbox_of(e.points, &e.bbox_min, &e.bbox_max);
        b.buildings.push_back(std::move(e));
        note_source(ob.id);
    }
    for (const Osm_Shape& s : m.roads) {
        Ed_Road e;
        e.points = pool_slice(m.road_points, s.first, s.count);
        e.width = s.road.width;
        e.bridge = s.road.bridge != 0;
        e.source_id = s.road.id;
        b.roads.push_back(std::move(e));
        note_source(s.road.id);
    }
    for (const Osm_Shape& s : m.water_areas) {
        Ed_Water_Area e;
        e.points = pool_slice(m.water_area_points, s.first, s.count);
        e.source_id = s.water_area.id;
        bbox_of(e.points, &e.bbox_min, &e.bbox_max);
        e.hole = s.water_area.hole != 0;
        b.water_areas.push_back(std::move(e));
        note_source(s.water_area.id);
    }
    for (const Osm_Shape& s : m.water_lines) {
        Ed_Water_Line e;
        e.points = pool_slice(m.water_line_points, s.first, s.count);
        e.width = s.water_line.width;
        e.kind = s.water_line.kind;
        e.source_id = s.water_line.id;
        b.water_lines.push_back(std::move(e));
        note_source(s.water_line.id);
    }
    for (const Osm_Shape& s : m.greens) {
        Ed_Green e;
        e.points = pool_slice(m.green_points, s.first, s.count);
        e.kind = s.green.kind;
        e.source_id = s.green.id;
        b.greens.push_back(std::move(e));
        note_source(s.green.id);
    }
    for (const Osm_Place& p : m.places) {
        if (p.type_index >= m.place_types.size()) continue;
        // The map's type number is translated through the name into the builder's own list, as the
        // two lists may be numbered differently.
        b.places.push_back({p.pos, builder_place_cat(m.place_types[p.type_index]), p.flagged ? 1 : 0});
    }
    // The bounds have to be final here: the circles and sealed rectangles below are stored
    // relative to their lower corner. With a corner at (-4, -6), a centre of (10, 20) lands at (6,
    // 14).
    builder_bounds_update();
    for (const Circle& c : m.no_civ)
        b.no_civ.push_back({{c.centre.x + b.bounds.min.x, c.centre.y + b.bounds.min.y}, c.radius});
    if (!m.sealed.empty()) {
        builder_set_sealed_overlay(m.sealed, b.bounds.min);
        b.sealed_from_file = true;
    }
    b.roads_dirty = b.buildings_dirty = b.water_dirty = b.greens_dirty = true;
}

// Null for an index out of range or a kind without a list here. The pointer is borrowed from the
// builder and lasts until that list is changed or reset.
const std::vector<V2>* builder_points_of(Ed_Kind kind, i64 index) {
    const Builder_State& b = builder;
    auto at = [index](const auto& list) -> const std::vector<V2>* {
        return index >= 0 && index < (i64)list.size() ? &list[(size_t)index].points : nullptr;
    };
    switch (kind) {
        case Ed_Kind::Building: return at(b.buildings);
        case Ed_Kind::Road: return at(b.roads);
        case Ed_Kind::Water_Area: return at(b.water_areas);
        case Ed_Kind::Water_Line: return at(b.water_lines);
        case Ed_Kind::Green: return at(b.greens);
        default: return nullptr;
    }
}
