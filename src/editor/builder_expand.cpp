/*
 * Carries a clicked square from the queue through a fetch into the map. q_enqueue adds an entry,
 * and builder_expand_step advances the clock, starts at most one job and polls the running one,
 * which ends in builder_merge or q_on_failure. A square's state is 0 while waiting, 1 while being
 * fetched and 2 after giving up; it is held both in its queue entry and in expand_state, and the
 * two must change together. Jobs belong to frag_jobs from dispatch until poll_frag_job deletes
 * them.
 */
#include "editor/builder_expand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "config/config.h"
#include "editor/editor_doc.h"
#include "editor/editor_saving.h"
#include "editor/editor_standins.h"
#include "editor/editor_tools.h"
#include "editor/editor_state.h"

namespace {

const std::vector<V2>& element_points(i32 kind, i64 i) { return *builder_points_of((Ed_Kind)kind, i); }

// The kind numbers must match the Adopt_Index slots and Ed_Kind; anything outside 0 to 3 counts as
// greens.
i64 element_count(i32 kind) {
    const Builder_State& b = builder;
    switch (kind) {
        case 0: return (i64)b.buildings.size();
        case 1: return (i64)b.roads.size();
        case 2: return (i64)b.water_areas.size();
        case 3: return (i64)b.water_lines.size();
        default: return (i64)b.greens.size();
    }
}

// Points counted without a closing point that repeats the first.
size_t open_count(const std::vector<V2>& p) {
    size_t c = p.size();
    if (c > 1) {
        const f32 dx = p[c - 1].x - p[0].x, dy = p[c - 1].y - p[0].y;
        // Closing points within 0.01 units count as repeats, so a square stored as five points
        // counts 4 and compares equal to one stored open.
        if (dx * dx + dy * dy <= 0.0001f) --c;
    }
    return c;
}

void box_of(const std::vector<V2>& p, V2* lo, V2* hi) {
    *lo = *hi = p.empty() ? V2{} : p[0];
    for (V2 q : p) {
        lo->x = std::min(lo->x, q.x);
        lo->y = std::min(lo->y, q.y);
        hi->x = std::max(hi->x, q.x);
        hi->y = std::max(hi->y, q.y);
    }
}

// The pointer leads into expand_queue and is invalid once an entry is added or removed.
Expand_Entry* entry_of(i64 x, i64 y) {
    for (Expand_Entry& e : builder.expand_queue)
        if (e.x == x && e.y == y) return &e;
    return nullptr;
}

void queue_remove(i64 x, i64 y) {
    std::vector<Expand_Entry>& q = builder.expand_queue;
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i].x != x || q[i].y != y) continue;
        // Moving the last entry into the gap changes the order, which only matters between squares
        // with equal next_try.
        q[i] = q.back();
        q.pop_back();
        return;
    }
}

std::string num(i64 n) { return std::to_string(n); }

}  // namespace

Expand_Click q_enqueue(V2 world) {
    Builder_State& b = builder;
    // Only the server's data can be fetched square by square.
    if (b.source != MAP_SOURCE_GEODATA)
        return {b.source == MAP_SOURCE_OSM ? "editor.expand.osm" : "editor.expand.drawn", 0, true};
    // Written as a negated test so that a NaN tile size is refused as well.
    if (!(b.tile_size > 0) || !std::isfinite(world.x) || !std::isfinite(world.y)) return {"editor.expand.drawn", 0, true};
    const Tile s = builder_tile_of(world);
    auto st = b.expand_state.find(s);
    // A square that gave up may be clicked again and skips the checks below, since it passed them
    // when first queued.
    const bool failed = st != b.expand_state.end() && st->second == 2;
    if (!failed) {
        if (st != b.expand_state.end()) return {"editor.expand.already_queued"};
        if (b.expand_fetched.count(s)) return {"editor.expand.have_it"};
        bool near = false;
        // Looks at the 9 by 9 block around the square. For square (10,10), a held square at (14,6)
        // is near enough, while one at (15,10) is too far.
        for (i64 dy = -4; dy <= 4 && !near; ++dy)
            for (i64 dx = -4; dx <= 4 && !near; ++dx) {
                const Tile t{s.first + dx, s.second + dy};
                near = b.expand_fetched.count(t) || b.expand_touched.count(t);
            }
        if (!near) return {"editor.expand.too_far", 0, true};
    }
    // A square that gave up still has its entry, so it is reset in place with a full set of tries
    // instead of being queued twice.
    if (Expand_Entry* e = failed ? entry_of(s.first, s.second) : nullptr) {
        e->attempts = 0;
        e->next_try = b.expand_clock;
        e->state = 0;
    } else {
        b.expand_queue.push_back({s.first, s.second, 0, b.expand_clock, 0});
    }
    b.expand_state[s] = 0;
    // The count is the whole queue, including the square being fetched and those that gave up.
    return {"editor.expand.queued", (i64)b.expand_queue.size(), false, true};
}

// Floor keeps cells even across zero: -0.3 falls in cell -1, where a plain cast would give 0.
std::pair<i32, i32> point_cell(V2 p) { return {(i32)std::floor(p.x), (i32)std::floor(p.y)}; }

Adopt_Index adopt_index_build() {
    Adopt_Index index;
    for (i32 k = 0; k < 5; ++k) {
        const i64 n = element_count(k);
        for (i64 i = 0; i < n; ++i) {
            const std::vector<V2>& p = element_points(k, i);
            // Only the first point is indexed. The stored positions stay valid as long as elements
            // are appended and none are removed or reordered.
            if (!p.empty()) index[(size_t)k][point_cell(p[0])].push_back(i);
        }
    }
    return index;
}

i64 adopt_find_duplicate(const Adopt_Index& index, i32 kind, const std::vector<V2>& points) {
    const size_t c = open_count(points);
    // Must come before points[0] is read below.
    if (c == 0) return -1;
    const auto [cx, cy] = point_cell(points[0]);
    const auto& cells = index[(size_t)kind];
    // Neighbouring cells are searched too, because close points can lie in different cells: x =
    // 4.9 is in cell 4 and 5.1 in cell 5.
    for (i32 dy = -1; dy <= 1; ++dy) {
        for (i32 dx = -1; dx <= 1; ++dx) {
            auto it = cells.find({cx + dx, cy + dy});
            if (it == cells.end()) continue;
            for (i64 i : it->second) {
                const std::vector<V2>& q = element_points(kind, i);
                if (open_count(q) != c) continue;
                bool same = true;
                for (size_t j = 0; j < c && same; ++j) {
                    const f32 ex = q[j].x - points[j].x, ey = q[j].y - points[j].y;
                    // Each point may be off by up to 0.5 units. Points are compared in order, so
                    // the same outline starting at another corner is no match.
                    same = ex * ex + ey * ey <= 0.25f;
                }
                if (same) return i;
            }
        }
    }
    return -1;
}

f32 expand_backoff(i64 attempts) {
    const f64 top = config.fetch_retry_max_seconds;
    // With a base of 2 and a top of 60, failures 1, 2 and 3 wait 2, 4 and 8 seconds, and the sixth
    // waits 60 instead of 64. A power that overflows also gives the top.
    const f64 v = std::pow(2.0, (f64)(attempts - 1)) * (f64)config.fetch_retry_base_seconds;
    return (f32)(std::isfinite(v) ? std::min(v, top) : top);
}

void builder_dispatch_tile() {
    Builder_State& b = builder;
    // A job still in frag_jobs blocks the next one, so a single square is in flight at a time.
    // geo_known is required because the origin and scale are used below.
    if (config.custom_data_url.empty() || !b.frag_jobs.empty() || !b.geo_known || b.expand_queue.empty()) return;
    Expand_Entry* pick = nullptr;
    // Picks the waiting entry that has been due longest; the strict comparison keeps the earlier
    // entry on a tie.
    for (Expand_Entry& e : b.expand_queue)
        if (e.state == 0 && e.next_try <= b.expand_clock && (!pick || e.next_try < pick->next_try)) pick = &e;
    if (!pick) return;
    auto* job = new Frag_Job;
    job->col = pick->x;
    job->row = pick->y;
    job->origin_lon = b.geo_origin[0];
    job->origin_lat = b.geo_origin[1];
    job->mx = b.geo_scale[0];
    job->my = b.geo_scale[1];
    const f64 s = b.tile_size;
    // Square units become degrees by dividing by geo_scale. With a tile size of 500, a scale of
    // 100000 and row 2, the latitude runs from origin + 0.01 to origin + 0.015.
    job->min_lat = b.geo_origin[1] + (f64)pick->y * s / b.geo_scale[1];
    job->max_lat = b.geo_origin[1] + (f64)(pick->y + 1) * s / b.geo_scale[1];
    job->min_lon = b.geo_origin[0] + (f64)pick->x * s / b.geo_scale[0];
    job->max_lon = b.geo_origin[0] + (f64)(pick->x + 1) * s / b.geo_scale[0];
    job->source = geo_source_of(config);
    b.frag_jobs.push_back(job);
    pick->state = 1;
    b.expand_state[{pick->x, pick->y}] = 1;
    // Started only after its fields are filled and the square is marked as being fetched.
    frag_job_start(job);
    b.expand_last_dispatch = b.expand_clock;
}

void q_on_failure(Frag_Job* job) {
    Builder_State& b = builder;
    Expand_Entry* e = entry_of(job->col, job->row);
    if (!e) return;
    e->attempts += 1;
    // Settings below 2 mean a single try. With 3, the first two failures are retried and the third
    // gives up.
    const i64 most = config.fetch_max_attempts >= 2 ? config.fetch_max_attempts : 1;
    if (e->attempts < most) {
        const f32 wait = expand_backoff(e->attempts);
        e->next_try = b.expand_clock + wait;
        e->state = 0;
        b.expand_state[{e->x, e->y}] = 0;
        char text[32];
        snprintf(text, sizeof text, "%.0f", (f64)wait);
        editor_status_set("editor.expand.retry", true, {{"s", text}});
    } else {
        // The entry stays in the queue; dispatch ignores state 2, and a new click can revive it
        // through q_enqueue.
        e->state = 2;
        b.expand_state[{e->x, e->y}] = 2;
        const std::string n = num(e->attempts);
        editor_status_set("editor.expand.gave_up", true, {{"n", n}});
    }
}

i64 builder_merge(const Osm_Fragment& f, Tile s) {
    Builder_State& b = builder;
    editor_begin_change();  // the whole merge is one undoable change
    // Greens and places are not counted, so a square that only adds those returns 0 and is
    // reported as bringing nothing new.
    const i64 before = (i64)(b.buildings.size() + b.roads.size() + b.water_areas.size() + b.water_lines.size());
    // Built once before anything is added, so fragment elements are compared with what the map
    // held before the merge, not with each other.
    const Adopt_Index index = adopt_index_build();

    bool attributes = false;
    for (const Frag_Building& fb : f.buildings) attributes |= fb.height_dm || fb.roof || fb.kind;
    std::unordered_map<u64, size_t> by_id;
    // The id lookup is only needed to hand attributes to known buildings, so it is skipped when
    // the fragment has none.
    if (attributes)
        for (size_t i = 0; i < b.buildings.size(); ++i)
            if (b.buildings[i].source_id) by_id[b.buildings[i].source_id] = i;
    // Attributes are handed over as a group and only when all three are unset, so a building with
    // just a roof set keeps its values.
    auto bare = [](const Ed_Building& e) { return !e.height_dm && !e.roof && !e.kind; };
    auto give = [](Ed_Building& e, const Frag_Building& fb) {
        e.height_dm = fb.height_dm;
        e.roof = fb.roof;
        e.kind = fb.kind;
    };
    for (const Frag_Building& fb : f.buildings) {
        // A known id is never added again, even when no building carries it any more; at most its
        // missing attributes are filled in.
        if (fb.id && b.source_ids.count(fb.id)) {
            auto it = by_id.find(fb.id);
            if ((fb.height_dm || fb.roof || fb.kind) && it != by_id.end() && bare(b.buildings[it->second]))
                give(b.buildings[it->second], fb);
            continue;
        }
        // Id 0 means no id: it is not remembered, and such an element is matched by shape alone.
        if (fb.id) b.source_ids.insert(fb.id);
        const i64 d = adopt_find_duplicate(index, 0, fb.pts);
        if (d < 0) {
            Ed_Building e;
            e.points = fb.pts;
            e.source_id = fb.id;
            give(e, fb);
            box_of(e.points, &e.bbox_min, &e.bbox_max);
            b.buildings.push_back(std::move(e));
        } else {
            Ed_Building& e = b.buildings[(size_t)d];
            // Taking over the id lets a later fragment recognise this building without comparing
            // shapes.
            e.source_id = fb.id;
            if (bare(e)) give(e, fb);
        }
    }

    std::unordered_map<u64, size_t> road_id;
    for (size_t i = 0; i < b.roads.size(); ++i)
        if (b.roads[i].source_id) road_id[b.roads[i].source_id] = i;
    for (const Frag_Road& fr : f.roads) {
        if (fr.id && b.source_ids.count(fr.id)) {
            auto it = road_id.find(fr.id);
            // The bridge flag is only ever switched on by a merge, never off.
            if (fr.bridge && it != road_id.end()) b.roads[it->second].bridge = 1;
            continue;
        }
        if (fr.id) b.source_ids.insert(fr.id);
        const i64 d = adopt_find_duplicate(index, 1, fr.pts);
        if (d < 0) {
            b.roads.push_back(Ed_Road{fr.pts, fr.width, (u8)(fr.bridge ? 1 : 0), fr.id});
        } else {
            b.roads[(size_t)d].source_id = fr.id;
            b.roads[(size_t)d].bridge |= (u8)(fr.bridge ? 1 : 0);
        }
    }

    // Water areas, water lines and greens: known ids are skipped, a duplicate takes the id.
    auto known = [&](u64 id) {
        if (!id) return false;
        // Tests and remembers in one step: the first 42 is inserted and returns false, the next 42
        // returns true.
        return !b.source_ids.insert(id).second;
    };
    for (const Frag_Water_Area& w : f.water_areas) {
        if (known(w.id)) continue;
        const i64 d = adopt_find_duplicate(index, 2, w.pts);
        if (d >= 0) {
            b.water_areas[(size_t)d].source_id = w.id;
            continue;
        }
        Ed_Water_Area e;
        e.points = w.pts;
        e.source_id = w.id;
        e.hole = w.hole;
        box_of(e.points, &e.bbox_min, &e.bbox_max);
        b.water_areas.push_back(std::move(e));
    }
    for (const Frag_Water_Line& w : f.water_lines) {
        if (known(w.id)) continue;
        const i64 d = adopt_find_duplicate(index, 3, w.pts);
        if (d >= 0)
            b.water_lines[(size_t)d].source_id = w.id;
        else
            b.water_lines.push_back(Ed_Water_Line{w.pts, w.width, w.kind, w.id});
    }
    for (const Frag_Green& g : f.greens) {
        if (known(g.id)) continue;
        const i64 d = adopt_find_duplicate(index, 4, g.pts);
        if (d >= 0)
            b.greens[(size_t)d].source_id = g.id;
        else
            b.greens.push_back(Ed_Green{g.pts, g.kind, 0, g.id});
    }

    if (f.has_places) {
        for (const Frag_Place& p : f.places) {
            // The type is checked before it indexes place_types. Places outside square s are
            // dropped here and left to the fetch of their own square.
            if (p.type >= f.place_types.size() || !(b.tile_size > 0) || builder_tile_of(p.pos) != s) continue;
            const i32 type = builder_place_cat(f.place_types[p.type]);
            bool near = false;
            for (const Ed_Place& q : b.places) {
                const f32 dx = q.pos.x - p.pos.x, dy = q.pos.y - p.pos.y;
                // Places added earlier in this loop are seen too, so two of the same type less
                // than one unit apart end up as one.
                near |= q.type == type && dx * dx + dy * dy < 1;
            }
            if (!near) b.places.push_back(Ed_Place{p.pos, type, 0});
        }
    }

    b.expand_fetched.insert(s);
    builder_bounds_update();
    b.roads_dirty = b.buildings_dirty = b.water_dirty = b.greens_dirty = true;
    return (i64)(b.buildings.size() + b.roads.size() + b.water_areas.size() + b.water_lines.size()) - before;
}

bool poll_frag_job(Frag_Job* job) {
    Builder_State& b = builder;
    const auto status = (Frag_Status)job->status.load();
    if (status == Frag_Status::Fetching) return false;
    const Tile s{job->col, job->row};
    if (status == Frag_Status::Ready && !job->cancel) {
        // Returning false keeps the finished job for a later step, so a merge never lands during a
        // drag or a save. Until then it also holds back the next dispatch.
        if (editor_drag_active() || editor_save_running()) return false;
        b.expand_state.erase(s);
        queue_remove(s.first, s.second);
        // Counted after the removal, so the finished square is not among those left.
        const std::string left = num((i64)b.expand_queue.size());
        if (job->result.outside_coverage) {
            // Marking it fetched makes a later click answer that the square is already there
            // instead of fetching it again.
            b.expand_fetched.insert(s);
            b.expand_empty.insert(s);
            editor_status_set("editor.expand.outside", true);
        } else {
            const i64 added = builder_merge(job->result, s);
            if (added == 0)
                b.expand_empty.insert(s);
            else
                b.expand_empty.erase(s);
            editor.dirty = true;
            b.stage_view_dirty = true;
            if (added == 0) {
                editor_status_set("editor.expand.nothing", false, {{"left", left}});
            } else {
                const std::string n = num(added);
                editor_status_set("editor.expand.landed", false, {{"n", n}, {"left", left}});
            }
        }
    } else if (status == Frag_Status::Error && !job->cancel && entry_of(job->col, job->row)) {
        // Cancelled jobs, and failed ones whose entry is gone, skip this and are simply deleted.
        q_on_failure(job);
    }
    // The caller must drop its pointer when this returns true.
    delete job;
    return true;
}

void builder_expand_step(f32 dt) {
    Builder_State& b = builder;
    // The clock moves before the dispatch, so a retry that falls due in this step starts in this
    // step.
    b.expand_clock += dt;
    b.expand_anim_clock += dt;
    builder_dispatch_tile();
    std::vector<Frag_Job*>& jobs = b.frag_jobs;
    for (size_t i = 0; i < jobs.size();) {
        if (poll_frag_job(jobs[i])) {
            // The last job takes the freed place and i stays put, so the moved job is polled as
            // well.
            jobs[i] = jobs.back();
            jobs.pop_back();
        } else {
            ++i;
        }
    }
}
