// Road bands, ear clipping, the road point hash and map assembly.
#include "map/mesh.h"

#include <algorithm>
#include <cmath>

// ---- road bands -------------------------------------------------------------

static V2 add(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
static V2 sub(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
static V2 scale(V2 a, f32 s) { return {a.x * s, a.y * s}; }
static V2 rotate(V2 v, f32 c, f32 s) { return {v.x * c - v.y * s, v.x * s + v.y * c}; }

static void push_tri(std::vector<V2>* out, V2 a, V2 b, V2 c) {
    out->push_back(a);
    out->push_back(b);
    out->push_back(c);
}

void road_fan(std::vector<V2>* mesh, V2 a, V2 p, V2 u, f32 h) {
    f32 cross = p.x * u.y - p.y * u.x;
    f32 dot = p.x * u.x + p.y * u.y;
    f32 angle = std::atan2(cross, dot);
    // Also leaves out the NaN turn of directions that overflowed.
    if (!(std::fabs(angle) >= 0.001f)) return;
    int steps = std::max(1, (int)std::ceil(std::fabs(angle) / 0.3926991f));
    V2 left = {-p.y, p.x};
    // Start on the outer side of the turn: the right side for a left turn.
    V2 v = cross > 0 ? scale(left, -h) : scale(left, h);
    f32 step = angle / (f32)steps;
    f32 c = std::cos(step), s = std::sin(step);
    for (int i = 0; i < steps; i++) {
        V2 w = rotate(v, c, s);
        push_tri(mesh, a, add(a, v), add(a, w));
        v = w;
    }
}

static void road_cap(std::vector<V2>* mesh, V2 centre, V2 v) {
    const f32 c = 0.9238795f, s = 0.3826834f;  // 22.5° per step, counter-clockwise
    for (int i = 0; i < 8; i++) {
        V2 w = rotate(v, c, s);
        push_tri(mesh, centre, add(centre, v), add(centre, w));
        v = w;
    }
}

void road_expand(std::vector<V2>* mesh, std::span<const V2> pts, f32 width) {
    if (pts.size() < 2) return;
    f32 h = width * 0.5f;
    bool drawn = false;
    V2 prev_u = {}, first_u = {}, first_a = {}, last_u = {}, last_b = {};
    for (size_t i = 0; i + 1 < pts.size(); i++) {
        V2 a = pts[i], b = pts[i + 1];
        V2 d = sub(b, a);
        f32 len = std::sqrt(d.x * d.x + d.y * d.y);
        if (!(len >= 1e-4f)) continue;
        V2 u = scale(d, 1.0f / len);
        V2 n = scale(V2{-u.y, u.x}, h);
        V2 an = add(a, n), am = sub(a, n), bn = add(b, n), bm = sub(b, n);
        push_tri(mesh, an, am, bm);
        push_tri(mesh, bm, an, bn);
        if (drawn) {
            road_fan(mesh, a, prev_u, u, h);
        } else {
            first_u = u;
            first_a = a;
        }
        drawn = true;
        prev_u = u;
        last_u = u;
        last_b = b;
    }
    if (!drawn) return;
    road_cap(mesh, first_a, scale(V2{-first_u.y, first_u.x}, h));
    road_cap(mesh, last_b, scale(V2{last_u.y, -last_u.x}, h));
}

// ---- ear clipping -----------------------------------------------------------

f64 ring_area2(std::span<const V2> ring) {
    f64 s = 0;
    size_t n = ring.size();
    for (size_t i = 0; i < n; i++) {
        V2 a = ring[i], b = ring[(i + 1) % n];
        s += (f64)a.x * b.y - (f64)b.x * a.y;
    }
    return s;
}

static f64 edge_side(V2 a, V2 b, V2 q) {
    return ((f64)b.x - a.x) * ((f64)q.y - a.y) - ((f64)b.y - a.y) * ((f64)q.x - a.x);
}

// ---- clipping triangles to a box ----

i64 tri_clip_rect(const V2 t[3], Rect box, std::vector<V2>* out) {
    bool inside = true;
    for (int k = 0; k < 3; ++k)
        inside = inside && t[k].x >= box.min.x && t[k].x <= box.max.x && t[k].y >= box.min.y && t[k].y <= box.max.y;
    if (inside) {
        out->insert(out->end(), t, t + 3);
        return 3;
    }
    // Sutherland-Hodgman against the four sides: a triangle becomes at most 7 points.
    V2 a[8], b[8];
    int n = 3;
    for (int k = 0; k < 3; ++k) a[k] = t[k];
    for (int side = 0; side < 4 && n > 0; ++side) {
        auto dist = [&](V2 p) {
            switch (side) {
                case 0: return p.x - box.min.x;
                case 1: return box.max.x - p.x;
                case 2: return p.y - box.min.y;
                default: return box.max.y - p.y;
            }
        };
        int m = 0;
        for (int k = 0; k < n; ++k) {
            V2 p = a[k], q = a[(k + 1) % n];
            f32 dp = dist(p), dq = dist(q);
            if (dp >= 0) b[m++] = p;
            if ((dp >= 0) != (dq >= 0)) {
                f32 u = dp / (dp - dq);
                V2 x = {p.x + (q.x - p.x) * u, p.y + (q.y - p.y) * u};
                // The crossing lies on the side itself, whatever the rounding.
                if (side == 0) x.x = box.min.x;
                else if (side == 1) x.x = box.max.x;
                else if (side == 2) x.y = box.min.y;
                else x.y = box.max.y;
                b[m++] = x;
            }
        }
        n = m;
        for (int k = 0; k < n; ++k) a[k] = b[k];
    }
    if (n < 3) return 0;
    for (int k = 1; k + 1 < n; ++k) {
        out->push_back(a[0]);
        out->push_back(a[k]);
        out->push_back(a[k + 1]);
    }
    return 3 * (i64)(n - 2);
}

void tris_clip_rect(std::vector<V2>* tris, Rect box, std::vector<u32>* colors) {
    std::vector<V2> out;
    std::vector<u32> cols;
    out.reserve(tris->size());
    bool with_colors = colors && colors->size() == tris->size();
    for (size_t i = 0; i + 2 < tris->size(); i += 3) {
        i64 n = tri_clip_rect(tris->data() + i, box, &out);
        if (with_colors) cols.insert(cols.end(), (size_t)n, (*colors)[i]);
    }
    *tris = std::move(out);
    if (with_colors) *colors = std::move(cols);
}

// Each step cuts the first ear in ring order (a convex corner whose triangle
// holds no other remaining corner, on its edges included); when no corner is
// an ear, the rest becomes a fan. Rather than testing every corner against
// every other on each step (cubic), each convex corner keeps the number of
// remaining corners inside its triangle. A cut only changes the triangles of
// its two neighbours, and removes one corner from the others' counts, so a
// step costs one walk round the ring: quadratic at worst.
void ear_clip(std::span<const V2> pts, std::vector<V2>* out) {
    size_t n = pts.size();
    if (n < 3) return;
    if (n == 3) {
        push_tri(out, pts[0], pts[1], pts[2]);
        return;
    }
    f64 S = ring_area2(pts);
    // The remaining corners, linked in index order round the ring, and per
    // corner the count of remaining corners inside its triangle: NOT_CONVEX,
    // or UNKNOWN until a scan first needs it.
    constexpr i32 NOT_CONVEX = -1, UNKNOWN = -2;
    std::vector<i32> work(3 * n);
    i32* prev = work.data();
    i32* next = prev + n;
    i32* inside = next + n;
    for (size_t i = 0; i < n; i++) {
        prev[i] = (i32)((i + n - 1) % n);
        next[i] = (i32)((i + 1) % n);
        inside[i] = UNKNOWN;
    }
    i32 head = 0;
    size_t left = n;
    auto holds = [&](i32 ic, i32 iq) {
        V2 p = pts[prev[ic]], c = pts[ic], nx = pts[next[ic]], q = pts[iq];
        f64 e1 = edge_side(p, c, q), e2 = edge_side(c, nx, q), e3 = edge_side(nx, p, q);
        return (e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 <= 0 && e2 <= 0 && e3 <= 0);
    };
    auto count_inside = [&](i32 ic) {
        V2 p = pts[prev[ic]], c = pts[ic], nx = pts[next[ic]];
        f64 C = ((f64)nx.y - p.y) * ((f64)c.x - p.x) - ((f64)nx.x - p.x) * ((f64)c.y - p.y);
        if (S > 0 ? !(C > 0) : !(C < 0)) return NOT_CONVEX;
        i32 count = 0, iq = head;
        for (size_t k = 0; k < left; k++, iq = next[iq])
            if (iq != prev[ic] && iq != ic && iq != next[ic] && holds(ic, iq)) count++;
        return count;
    };
    for (size_t cut = 0; cut < n - 3; cut++) {
        i32 ic = head;
        size_t k = 0;
        for (; k < left; k++, ic = next[ic]) {
            if (inside[ic] == UNKNOWN) inside[ic] = count_inside(ic);
            if (inside[ic] == 0) break;
        }
        if (k == left) break;
        i32 ip = prev[ic], in = next[ic];
        push_tri(out, pts[ip], pts[ic], pts[in]);
        next[ip] = in;
        prev[in] = ip;
        if (head == ic) head = in;
        left--;
        // The others keep their neighbours and convexity; ic leaves their counts.
        i32 iq = head;
        for (size_t j = 0; j < left; j++, iq = next[iq])
            if (iq != ip && iq != in && inside[iq] > 0 && holds(iq, ic)) inside[iq]--;
        inside[ip] = inside[in] = UNKNOWN;
    }
    // Three corners left, or no ear: a fan from the first remaining corner.
    i32 first = head;
    for (i32 a = next[first], b = next[a]; b != first; a = b, b = next[b]) push_tri(out, pts[first], pts[a], pts[b]);
}

// ---- road point hash --------------------------------------------------------

static i64 cell_of(f32 v) {
    f64 q = std::trunc((f64)v / ROAD_HASH_CELL);
    if (!(q > -1e15)) return (i64)-1e15;  // also catches NaN
    if (q > 1e15) return (i64)1e15;
    return (i64)q;
}

Road_Cell_Key road_hash_cell(V2 p) { return {cell_of(p.x), cell_of(p.y)}; }

Road_Hash road_hash_build(std::span<const std::vector<V2>> roads) {
    Road_Hash h;
    size_t total = 0;
    for (const std::vector<V2>& r : roads) {
        for (V2 p : r) h.cells[road_hash_cell(p)].push_back(p);
        total += r.size();
    }
    h.empty = total == 0;
    return h;
}

V2 road_hash_nearest(const Road_Hash& hash, V2 q) {
    if (hash.empty) return q;
    Road_Cell_Key c = road_hash_cell(q);
    for (i64 r = 0; r < 16; r++) {
        bool seen = false;
        f64 best_d = 0;
        V2 best = q;
        for (i64 y = c.y - r; y <= c.y + r; y++) {
            bool edge_row = y == c.y - r || y == c.y + r;
            for (i64 x = c.x - r; x <= c.x + r; x += (edge_row || r == 0) ? 1 : 2 * r) {
                auto it = hash.cells.find({x, y});
                if (it == hash.cells.end()) continue;
                for (V2 p : it->second) {
                    f64 dx = (f64)p.x - q.x, dy = (f64)p.y - q.y, d = dx * dx + dy * dy;
                    if (!seen || d < best_d) {
                        best_d = d;
                        best = p;
                        seen = true;
                    }
                }
            }
        }
        if (seen) return best;
    }
    return q;
}

void road_hash_destroy(Road_Hash* hash) { *hash = Road_Hash{}; }

// ---- assembly ---------------------------------------------------------------

V2 building_door(std::span<const V2> ring, V2 bmin, V2 bmax, const Road_Hash& hash) {
    V2 c = {(bmin.x + bmax.x) * 0.5f, (bmin.y + bmax.y) * 0.5f};
    V2 r = road_hash_nearest(hash, c);
    size_t n = ring.size(), best = 0;
    f64 best_d = 0;
    for (size_t k = 0; k < n; k++) {
        V2 a = ring[k], b = ring[(k + 1) % n];
        f64 mx = ((f64)a.x + b.x) * 0.5 - r.x, my = ((f64)a.y + b.y) * 0.5 - r.y;
        f64 d = mx * mx + my * my;
        if (k == 0 || d < best_d) {
            best_d = d;
            best = k;
        }
    }
    V2 a = ring[best], b = ring[(best + 1) % n];
    V2 e = sub(b, a);
    V2 m = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    f32 len = std::sqrt(e.x * e.x + e.y * e.y);
    if (!(len >= 1e-4f)) return m;
    V2 nrm = {e.y / len, -e.x / len};
    V2 mc = sub(m, c);
    if (mc.x * nrm.x + mc.y * nrm.y < 0) nrm = scale(nrm, -1);
    return add(m, scale(nrm, 3.0f));
}

template <typename T>
static T at_or_zero(const std::vector<T>& v, size_t i) {
    return i < v.size() ? v[i] : T{};
}

static i64 append_shifted(std::vector<V2>* pool, const std::vector<V2>& pts, V2 min) {
    i64 first = (i64)pool->size();
    for (V2 p : pts) pool->push_back(sub(p, min));
    return first;
}

Osm_Map osm_assemble(const Osm_Assemble_Input& in) {
    Osm_Map m;
    bool any = false;
    V2 lo = {}, hi = {};
    auto grow = [&](const std::vector<std::vector<V2>>& layer) {
        for (const std::vector<V2>& shape : layer)
            for (V2 p : shape) {
                if (!any) {
                    lo = hi = p;
                    any = true;
                }
                lo.x = std::min(lo.x, p.x);
                lo.y = std::min(lo.y, p.y);
                hi.x = std::max(hi.x, p.x);
                hi.y = std::max(hi.y, p.y);
            }
    };
    grow(in.building_rings);
    grow(in.roads);
    grow(in.water_areas);
    grow(in.water_lines);
    grow(in.greens);
    if (!any) return m;
    if (in.has_frame) {
        lo = in.frame.min;
        hi = in.frame.max;
    }
    m.size[0] = hi.x - lo.x;
    m.size[1] = hi.y - lo.y;
    m.origin_lon = in.base_lon + lo.x / in.mx;
    m.origin_lat = in.base_lat + lo.y / in.my;
    m.mx = in.mx;
    m.my = in.my;
    m.source = MAP_SOURCE_OSM;

    std::vector<std::vector<V2>> shifted_roads(in.roads.size());
    for (size_t i = 0; i < in.roads.size(); i++) {
        Osm_Shape s = {};
        s.first = append_shifted(&m.road_points, in.roads[i], lo);
        s.count = (i64)in.roads[i].size();
        s.road.width = at_or_zero(in.road_widths, i);
        s.road.bridge = at_or_zero(in.road_bridges, i) ? 1 : 0;
        s.road.id = at_or_zero(in.road_ids, i);
        m.roads.push_back(s);
        shifted_roads[i].assign(m.road_points.begin() + s.first, m.road_points.end());
    }
    for (const Osm_Shape& s : m.roads)
        road_expand(&m.road_mesh, std::span<const V2>(m.road_points.data() + s.first, (size_t)s.count), s.road.width);
    Road_Hash hash = road_hash_build(shifted_roads);

    for (size_t i = 0; i < in.building_rings.size(); i++) {
        const std::vector<V2>& ring = in.building_rings[i];
        if (ring.size() <= 2) continue;
        Osm_Building b = {};
        b.first = append_shifted(&m.building_points, ring, lo);
        b.count = (i64)ring.size();
        std::span<const V2> pts(m.building_points.data() + b.first, ring.size());
        b.bbox_min = b.bbox_max = pts[0];
        for (V2 p : pts) {
            b.bbox_min = {std::min(b.bbox_min.x, p.x), std::min(b.bbox_min.y, p.y)};
            b.bbox_max = {std::max(b.bbox_max.x, p.x), std::max(b.bbox_max.y, p.y)};
        }
        b.area = (f32)(std::fabs(ring_area2(pts)) * 0.5);
        b.tri_first = (i64)m.building_tris.size();
        ear_clip(pts, &m.building_tris);
        b.tri_count = (i64)m.building_tris.size() - b.tri_first;
        b.door = building_door(pts, b.bbox_min, b.bbox_max, hash);
        Building_Class cls = at_or_zero(in.building_classes, i);
        b.height_dm = cls.height_dm;
        b.roof = cls.roof;
        b.kind = cls.kind;
        b.id = at_or_zero(in.building_ids, i);
        m.buildings.push_back(b);
    }

    for (size_t i = 0; i < in.water_areas.size(); i++) {
        Osm_Shape s = {};
        s.first = append_shifted(&m.water_area_points, in.water_areas[i], lo);
        s.count = (i64)in.water_areas[i].size();
        s.water_area.id = at_or_zero(in.water_area_ids, i);
        s.water_area.hole = at_or_zero(in.water_area_holes, i) ? 1 : 0;
        m.water_areas.push_back(s);
    }
    for (size_t i = 0; i < in.water_lines.size(); i++) {
        Osm_Shape s = {};
        s.first = append_shifted(&m.water_line_points, in.water_lines[i], lo);
        s.count = (i64)in.water_lines[i].size();
        s.water_line.width = at_or_zero(in.water_line_widths, i);
        s.water_line.kind = at_or_zero(in.water_line_kinds, i);
        s.water_line.id = at_or_zero(in.water_line_ids, i);
        m.water_lines.push_back(s);
    }
    for (size_t i = 0; i < in.greens.size(); i++) {
        Osm_Shape s = {};
        s.first = append_shifted(&m.green_points, in.greens[i], lo);
        s.count = (i64)in.greens[i].size();
        s.green.kind = at_or_zero(in.green_kinds, i);
        s.green.id = at_or_zero(in.green_ids, i);
        m.greens.push_back(s);
    }

    m.place_types = in.place_types;
    for (const Osm_Place& p : in.places) {
        if (p.type_index >= in.place_types.size()) continue;
        Osm_Place q = p;
        q.pos = sub(p.pos, lo);
        m.places.push_back(q);
    }
    return m;
}
