// Railgun: line of sight on the obstacle grid, target pick, line rounds.
#include "sim/railgun.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "core/sin_cos.h"
#include "sim/grids.h"
#include "sim/guns.h"
#include "sim/params.h"
#include "sim/units.h"
#include "world/buildings.h"

// A cell the round cannot pass: building, dead ground, or a wall laid over dead ground.
static bool rail_blocks(const Buildings& b, i64 cell) {
    u8 k = b.cells[(size_t)cell];
    if (k == Cell_Building || k == Cell_Sealed) return true;
    // A wall lets the round through unless its barricade record says it covers a sealed cell; a
    // wall with no record, or with an id or slot out of range, counts as passable.
    if (k != Cell_Wall) return false;
    auto it = b.barricade_cell.find(cell);
    if (it == b.barricade_cell.end()) return false;
    i64 id = it->second.id, slot = it->second.slot;
    if (id < 0 || (size_t)id >= b.barricades.size()) return false;
    const Barricade& w = b.barricades[(size_t)id];
    return slot >= 0 && (size_t)slot < w.under.size() && w.under[(size_t)slot] == Cell_Sealed;
}

// Walks the grid cell by cell and returns two distances: where the ray leaves the blocking cells
// it starts in (0 from open ground), and where it next meets a blocking cell, the grid border or
// max_dist. Starting in a building that ends at 3 with another at 10 gives {3, 10}. Distances are
// in lengths of d, so d must be a unit vector.
Rail_Line rail_pick_line(V2 o, V2 d, f32 max_dist) {
    const Buildings& b = buildings;
    if (b.cols <= 0 || b.rows <= 0 || b.cells.size() < (size_t)(b.cols * b.rows)) return {0, max_dist};
    f32 cs = b.cell_size;
    f32 fx = o.x * b.inv_cell, fy = o.y * b.inv_cell;
    // A start off the grid, or a NaN one, gets a line of length zero, whereas a missing grid above
    // blocks nothing.
    if (!(fx >= 0 && fy >= 0 && fx < (f32)b.cols && fy < (f32)b.rows)) return {0, 0};
    i64 cx = (i64)fx, cy = (i64)fy;
    // Grid walk: the distance along the ray to the next column and row line.
    i64 sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0), sy = d.y > 0 ? 1 : (d.y < 0 ? -1 : 0);
    // With cells of 4, o.x = 5 and d.x = 0.5, the next column line is at 8, so tx is 6 and each
    // further column adds 8. An axis without movement gets FLT_MAX, so the other axis is stepped
    // instead.
    f32 tx = sx > 0 ? ((f32)(cx + 1) * cs - o.x) / d.x : (sx < 0 ? ((f32)cx * cs - o.x) / d.x : FLT_MAX);
    f32 ty = sy > 0 ? ((f32)(cy + 1) * cs - o.y) / d.y : (sy < 0 ? ((f32)cy * cs - o.y) / d.y : FLT_MAX);
    f32 dx = sx != 0 ? cs / std::abs(d.x) : FLT_MAX, dy = sy != 0 ? cs / std::abs(d.y) : FLT_MAX;
    bool starting = rail_blocks(b, cy * b.cols + cx);
    f32 exit = 0, t = 0;
    // Each step enters a new cell; the walk is at most one step per column and row.
    for (i64 steps = 0; steps <= b.cols + b.rows + 2; steps++) {
        // A ray still inside its starting block at max_dist returns exit equal to stop, a line
        // with no open part.
        if (t >= max_dist) return {starting ? max_dist : std::min(exit, max_dist), max_dist};
        // On a tie the row steps first, so a ray through a cell corner still visits one side cell
        // and can be stopped by it.
        if (tx < ty) {
            t = tx;
            tx += dx;
            cx += sx;
        } else {
            t = ty;
            ty += dy;
            cy += sy;
        }
        // A zero direction also ends here on the first step, with the line running to max_dist.
        if (cx < 0 || cy < 0 || cx >= b.cols || cy >= b.rows || (sx == 0 && sy == 0)) {
            f32 e = std::min(t, max_dist);
            return {starting ? e : exit, e};
        }
        bool blocks = rail_blocks(b, cy * b.cols + cx);
        if (starting) {
            if (!blocks) {
                starting = false;
                exit = std::min(t, max_dist);
            }
        } else if (blocks) {
            return {exit, std::min(t, max_dist)};
        }
    }
    return {exit, std::min(t, max_dist)};
}

f32 rail_cone_cos(f32 degrees) {
    // -2 lies below every cosine and tells rail_pick_cell to skip the cone test. A cone of 90
    // degrees gives the cosine of 45, about 0.707.
    if (!(degrees > 0 && degrees < 360)) return -2;
    return sin_cos(degrees * 0.5f * 0.017453292f).y;
}

// Direction bucket of the line-of-sight cache: octant bits and 32 slopes.
static i64 dir_bucket(V2 v) {
    f32 ax = std::abs(v.x), ay = std::abs(v.y);
    f32 major = std::max(ax, ay), minor = std::min(ax, ay);
    // The slope fills the low five bits under three flag bits, so buckets run 0 to 255. For (10,
    // -5) the slope is 16 and the result 80; an exact diagonal would give 32 and is held at 31.
    i64 slope = major > 0 ? std::min<i64>(31, (i64)(32.0f * minor / major)) : 0;
    return (v.x < 0 ? 128 : 0) | (v.y < 0 ? 64 : 0) | (ay > ax ? 32 : 0) | slope;
}

// Searches square rings of cells around the shooter, inward or outward, and returns the first
// zombie with a clear line, or -1. Candidates are sorted within a ring, not across rings, so the
// distance order is exact only inside each ring.
i64 rail_pick_cell(const Grid& g, V2 pos, f32 range, bool far_first, V2 facing, f32 c) {
    Units& u = units;
    if (g.ncells <= 0 || !(g.inv_cell > 0) || !(range > 0) || g.starts.size() < (size_t)g.ncells + 1) return -1;
    i64 cx = std::clamp<i64>((i64)std::max(pos.x * g.inv_cell, 0.0f), 0, g.cols - 1);
    i64 cy = std::clamp<i64>((i64)std::max(pos.y * g.inv_cell, 0.0f), 0, g.rows - 1);
    // Drift only widens the set of cells read; the range test below uses current positions. Drift
    // 1, range 30 and cells of 8 give 4 rings. The cap at the larger grid side is applied before
    // the cast, which a huge range could overflow.
    f32 hf = std::ceil((g.drift + range) * g.inv_cell);
    i64 most = std::max(g.cols, g.rows);
    i64 H = hf < (f32)most ? std::max<i64>(1, (i64)hf) : most;
    f32 r2 = range * range;
    // Nearest known obstruction per direction bucket, 0 meaning none yet. It holds for this one
    // shooter position, so it lives only as long as the call.
    f32 block[256] = {};
    i64 failed = 0;
    for (i64 step = 0; step <= H; step++) {
        i64 k = far_first ? H - step : step;
        u.line_hits.clear();
        for (i64 y = cy - k; y <= cy + k; y++) {
            if (y < 0 || y >= g.rows) continue;
            bool edge_row = y == cy - k || y == cy + k;
            // Top and bottom rows visit every column; the rows between jump 2k, from the left edge
            // of the ring straight to the right one.
            for (i64 x = cx - k; x <= cx + k; x += (edge_row || k == 0) ? 1 : 2 * k) {
                if (x < 0 || x >= g.cols) continue;
                i64 cell = y * g.cols + x;
                for (i32 j = g.starts[(size_t)cell]; j < g.starts[(size_t)cell + 1]; j++) {
                    i32 i = g.order[(size_t)j];
                    if (i < 0 || i >= u.count || u.kinds[(size_t)i] != Kind::Zombie || !(u.hp[(size_t)i] > 0))
                        continue;
                    V2 v = u.positions[(size_t)i] - pos;
                    f32 d2 = v2_len2(v);
                    if (!(d2 <= r2)) continue;
                    // Comparing with c times the distance avoids normalising v, but needs a unit
                    // facing. A zombie exactly at the shooter's position passes any cone.
                    if (c >= -1 && d2 > 0 && !(v2_dot(v, facing) >= c * std::sqrt(d2))) continue;
                    // Here t holds a squared distance, while line_hits_collect stores plain
                    // distance along the line in the same shared list.
                    u.line_hits.push_back(Line_Hit{d2, i});
                }
            }
        }
        std::sort(u.line_hits.begin(), u.line_hits.end(), [&](const Line_Hit& a, const Line_Hit& b) {
            if (a.t != b.t) return far_first ? a.t > b.t : a.t < b.t;
            return a.idx < b.idx;
        });
        for (const Line_Hit& h : u.line_hits) {
            // At most 32 lines are walked per call; after that many failures the pick gives up
            // even if candidates remain.
            if (failed > 31) return -1;
            V2 v = u.positions[(size_t)h.idx] - pos;
            f32 dist = std::sqrt(h.t);
            V2 dir = dist > 0 ? v * (1.0f / dist) : V2{1, 0};
            i64 bk = dir_bucket(v);
            // A farther zombie in an obstructed bucket is taken as hidden without a walk of its
            // own.
            if (block[bk] > 0 && dist > block[bk]) continue;
            Rail_Line line = rail_pick_line(pos, dir, dist);
            if (line.stop >= dist) return h.idx;
            failed++;
            // The floor of 0.001 keeps an obstruction at distance 0 from reading as an empty
            // entry.
            block[bk] = block[bk] > 0 ? std::min(block[bk], line.stop) : std::max(line.stop, 0.001f);
        }
    }
    return -1;
}

// Distance² from a point to the segment a..b.
static f32 seg_dist2(V2 q, V2 a, V2 b) {
    V2 ab = b - a;
    f32 l2 = v2_len2(ab);
    // Clamping keeps the nearest point on the segment; a segment of zero length is measured from
    // a.
    f32 t = l2 > 0 ? std::clamp(v2_dot(q - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    return v2_len2(q - (a + ab * t));
}

// The segment a..b meets the box, or passes within r of it.
static bool seg_near_box(V2 a, V2 b, V2 lo, V2 hi, f32 r) {
    // Clip the segment to the box grown by r (slab test); a miss of the grown
    // box is a miss, a hit near a corner is checked against the corner itself.
    f32 t0 = 0, t1 = 1;
    V2 d = b - a;
    f32 los[2] = {lo.x - r, lo.y - r}, his[2] = {hi.x + r, hi.y + r}, as[2] = {a.x, a.y}, ds[2] = {d.x, d.y};
    for (int k = 0; k < 2; k++) {
        // A segment parallel to this axis's slab would divide by zero, so it is either outside for
        // good or not limited by this axis.
        if (ds[k] == 0) {
            if (as[k] < los[k] || as[k] > his[k]) return false;
            continue;
        }
        f32 ta = (los[k] - as[k]) / ds[k], tb = (his[k] - as[k]) / ds[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    // Inside the grown box: exact when the clipped part meets the box's cross
    // (box grown along one axis at a time); else a corner decides.
    V2 p0 = a + d * t0, p1 = a + d * t1;
    V2 mid = (p0 + p1) * 0.5f;
    auto in_cross = [&](V2 q) {
        return (q.x >= lo.x - r && q.x <= hi.x + r && q.y >= lo.y && q.y <= hi.y) ||
               (q.y >= lo.y - r && q.y <= hi.y + r && q.x >= lo.x && q.x <= hi.x);
    };
    if (in_cross(p0) || in_cross(p1) || in_cross(mid)) return true;
    // The grown box has square corners that reach too far: with r = 1, a point 0.9 past a corner
    // on both axes is about 1.27 away.
    f32 r2 = r * r;
    V2 corners[4] = {lo, {hi.x, lo.y}, {lo.x, hi.y}, hi};
    for (V2 q : corners)
        if (seg_dist2(q, a, b) <= r2) return true;
    return false;
}

// Fills the shared hit list with living zombies in a band of length len and half-width w, starting
// at m along unit vector d. The list is cleared before the early returns, so a rejected call
// leaves it empty.
void line_hits_collect(const Grid& g, V2 m, V2 d, f32 len, f32 w) {
    Units& u = units;
    u.line_hits.clear();
    if (!(g.inv_cell > 0) || !(len > 0) || g.ncells <= 0 || g.starts.size() < (size_t)g.ncells + 1) return;
    V2 s = m + d * len;
    f32 reach = g.drift + w;
    auto col = [&](f32 x) { return std::clamp<i64>((i64)std::floor(x * g.inv_cell), 0, g.cols - 1); };
    auto row = [&](f32 y) { return std::clamp<i64>((i64)std::floor(y * g.inv_cell), 0, g.rows - 1); };
    i64 x0 = col(std::min(m.x, s.x) - reach), x1 = col(std::max(m.x, s.x) + reach);
    i64 y0 = row(std::min(m.y, s.y) - reach), y1 = row(std::max(m.y, s.y) + reach);
    for (i64 y = y0; y <= y1; y++) {
        for (i64 x = x0; x <= x1; x++) {
            V2 lo{(f32)x * g.cell_size, (f32)y * g.cell_size};
            V2 hi{lo.x + g.cell_size, lo.y + g.cell_size};
            // The edge cells also hold whatever lies past the grid's border.
            if (x == 0) lo.x = -FLT_MAX;
            if (y == 0) lo.y = -FLT_MAX;
            if (x == g.cols - 1) hi.x = FLT_MAX;
            if (y == g.rows - 1) hi.y = FLT_MAX;
            if (!seg_near_box(m, s, lo, hi, reach)) continue;
            i64 cell = y * g.cols + x;
            for (i32 j = g.starts[(size_t)cell]; j < g.starts[(size_t)cell + 1]; j++) {
                i32 i = g.order[(size_t)j];
                if (i < 0 || i >= u.count || u.kinds[(size_t)i] != Kind::Zombie || !(u.hp[(size_t)i] > 0)) continue;
                V2 v = u.positions[(size_t)i] - m;
                f32 t = v2_dot(v, d);
                // Signed sideways offset: with d = (1, 0) and v = (5, 0.3), t is 5 and across is
                // -0.3, a hit when w is at least 0.3.
                f32 across = v.x * d.y - v.y * d.x;
                if (t >= 0 && t <= len && across >= -w && across <= w) u.line_hits.push_back(Line_Hit{t, i});
            }
        }
    }
    // Nearest first, so a pierce limit can simply keep the front of the list; the index settles
    // ties.
    std::sort(u.line_hits.begin(), u.line_hits.end(), [](const Line_Hit& a, const Line_Hit& b) {
        return a.t != b.t ? a.t < b.t : a.idx < b.idx;
    });
}

// One round from railgun `row` at zombie `target`.
static Fire rail_round(i64 row, i64 target, const Gun_Stats& s, const Params* p) {
    Units& u = units;
    const Nest_Gun& rg = p->railgun_gun;
    V2 pos = u.positions[(size_t)row];
    V2 v = u.positions[(size_t)target] - pos;
    f32 len = std::sqrt(v2_len2(v));
    V2 d = len > 0.0001f ? v * (1.0f / len) : V2{1, 0};
    // The line is not limited to the target's distance, so the round also hits zombies behind it.
    Rail_Line line = rail_pick_line(pos, d, FLT_MAX);
    V2 m = pos + d * line.exit;
    V2 end = pos + d * line.stop;
    i64 id = u.ids[(size_t)row];
    u.shots[(size_t)Kill_Source::Railgun]++;
    // A miss counts as a shot and still returns the full line for its Fire, but damages nothing.
    if (!(units_rng_unit() < s.accuracy)) return Fire{m, end, Fire_Source::Railgun, Kill_Source::Railgun, false, -1, false};
    u.hits[(size_t)Kill_Source::Railgun]++;
    line_hits_collect(u.zgrid, m, d, line.stop - line.exit, std::max(rg.line_width, 0.0f) * 0.5f);
    size_t take = u.line_hits.size();
    // A pierce of 0 or less sets no limit. With pierce 3 and five zombies in line, the round ends
    // at the third; with exactly three it flies on and can strike what stopped the line.
    if (rg.pierce > 0 && (i64)take > rg.pierce) {
        take = (size_t)rg.pierce;
        end = m + d * u.line_hits[take - 1].t;
    } else if (line.stop < FLT_MAX * 0.5f) {
        // Half a cell is added because the stop lies on the cell's edge; the strike point should
        // fall beyond it.
        u.rail_strikes.push_back(Rail_Strike{pos + d * (line.stop + buildings.cell_size * 0.5f), m, s.damage, id});
    }
    f32 speed = rg.round_speed > 0 ? rg.round_speed : p->bullet_speed;
    for (size_t k = 0; k < take; k++) {
        size_t i = (size_t)u.line_hits[k].idx;
        // The clamp keeps a shield stronger than the round from adding health.
        f32 dmg = u.ztypes[i] == Zombie_Type::Shielded ? std::max(s.damage - u.zombie_shield, 0.0f) : s.damage;
        u.hp[i] -= dmg;
        if (u.hp[i] <= 0) queue_shot_death((i64)i, m, speed, Kill_Source::Railgun, id);
    }
    return Fire{m, end, Fire_Source::Railgun, Kill_Source::Railgun, false, -1, false};
}

void railgun_fire(i64 row, const Gun_Stats& s, bool far_first, const Params* p) {
    Units& u = units;
    size_t r = (size_t)row;
    if (u.timers[r] > 0) return;
    f32 c = rail_cone_cos(p->railgun_gun.cone_angle);
    V2 pos = u.positions[r], facing = u.dirs[r];
    auto query = [&]() {
        i64 t = rail_pick_cell(u.zgrid, pos, s.range, far_first, facing, c);
        return t >= 0 && u.kinds[(size_t)t] == Kind::Zombie ? t : -1;
    };
    i64 target = query();
    if (target < 0) {
        // Waiting after an empty search spares the grid walk on the following ticks.
        u.timers[r] = std::max(0.0f, p->railgun_gun.retarget_seconds);
        return;
    }
    // The loop also receives query, which picks with the same cone, range and order as the first
    // target.
    gun_fire_loop(row, target, s, query, [&](i64 t) { return rail_round(row, t, s, p); });
}
