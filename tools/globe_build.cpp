// globe_build: writes the home screen's world file from Natural Earth land.
//
//   globe_build LAND_110M.json LAND_50M.json OUTPUT.globe
//
// The inputs are the TopoJSON land files of the world-atlas npm package
// (scripts/deps.sh installs the pinned version under build/npm). The output:
// - land pieces: each 1:110m polygon ear-clipped with its holes, the triangles
//   and cut per five-degree cell (a piece per polygon and cell), so that the
//   flat triangles stay close to the sphere;
// - coasts: the 1:110m rings cut per one-degree cell, each piece naming the
//   cell's tile, so that a tile's finer lines replace it up close;
// - tiles: every one-degree cell that a 1:110m or 1:50m coast crosses, with
//   the 1:50m land triangles clipped to the cell and the 1:50m rings cut to it.
// Everything is computed in doubles in a fixed order, so a rerun on the same
// inputs writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "globe_build/topojson.h"

namespace {

using globe_build::Polygon;
using globe_build::Pt;
using globe_build::Ring;
using globe_build::same;

struct Tri {
    Pt a, b, c;
};

// ---- TopoJSON -------------------------------------------------------------

std::vector<Polygon> read_topojson(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Polygon> land;
    std::string error;
    if (!in || !globe_build::topojson_land(text.str(), &land, &error)) {
        std::fprintf(stderr, "globe_build: cannot read %s%s%s\n", path, error.empty() ? "" : ": ", error.c_str());
        std::exit(1);
    }
    return land;
}

// The rings are stitched across the antimeridian: a ring jumps from 180 to
// -180 degrees where it crosses. Each ring is made continuous by carrying
// such jumps on past 180 (or -180); a ring with an odd number of jumps goes
// round a pole (Antarctica), and is closed through the pole instead. A
// polygon that then reaches past 180 (or -180) gets a copy shifted by 360
// degrees, so that the cells on both sides see it.
std::vector<Polygon> unwrap(const std::vector<Polygon>& in) {
    std::vector<Polygon> out;
    for (const Polygon& poly : in) {
        Polygon p;
        double lo = 0, hi = 0;
        for (const Ring& r : poly) {
            int jumps = 0;
            for (size_t i = 0; i < r.size(); i++)
                if (std::fabs(r[(i + 1) % r.size()].x - r[i].x) > 180) jumps++;
            Ring u;
            double shift = 0, mean_y = 0;
            for (Pt q : r) mean_y += q.y / (double)r.size();
            for (size_t i = 0; i < r.size(); i++) {
                if (i > 0 && std::fabs(r[i].x - r[i - 1].x) > 180) {
                    if (jumps % 2 == 1) {
                        double pole = mean_y < 0 ? -90 : 90;
                        u.push_back({r[i - 1].x, pole});
                        u.push_back({r[i].x, pole});
                    } else {
                        shift += r[i].x < r[i - 1].x ? 360 : -360;
                    }
                }
                u.push_back({r[i].x + shift, r[i].y});
            }
            if (jumps % 2 == 1 && std::fabs(r.front().x - r.back().x) > 180) {
                double pole = mean_y < 0 ? -90 : 90;
                u.push_back({r.back().x, pole});
                u.push_back({r.front().x, pole});
            }
            if (!p.empty()) {
                // A hole lies inside its outer ring, which may have been
                // carried past the antimeridian as a whole.
                double olo = 1e9, ohi = -1e9;
                for (Pt q : p[0]) {
                    olo = std::min(olo, q.x);
                    ohi = std::max(ohi, q.x);
                }
                for (double d : {0.0, -360.0, 360.0}) {
                    if (u[0].x + d < olo || u[0].x + d > ohi) continue;
                    for (Pt& q : u) q.x += d;
                    break;
                }
            }
            for (Pt q : u) {
                lo = std::min(lo, q.x);
                hi = std::max(hi, q.x);
            }
            p.push_back(u);
        }
        out.push_back(p);
        for (double d : {hi > 180 ? -360.0 : 0.0, lo < -180 ? 360.0 : 0.0}) {
            if (d == 0) continue;
            Polygon c = p;
            for (Ring& r : c)
                for (Pt& q : r) q.x += d;
            out.push_back(c);
        }
    }
    return out;
}

// ---- Ear clipping with holes ----------------------------------------------

double area2(const Ring& r) {
    double s = 0;
    for (size_t i = 0; i < r.size(); i++) {
        Pt a = r[i], b = r[(i + 1) % r.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s;
}
double cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool segments_cross(Pt a, Pt b, Pt c, Pt d) {
    double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Joins the holes into the outer ring by bridges (each hole from its
// rightmost point to the nearest outer point that the bridge can reach
// without crossing an edge), giving one ring that ear clipping can take.
Ring join_holes(Polygon poly) {
    Ring outer = poly[0];
    if (area2(outer) < 0) std::reverse(outer.begin(), outer.end());
    std::vector<Ring> holes(poly.begin() + 1, poly.end());
    for (Ring& h : holes)
        if (area2(h) > 0) std::reverse(h.begin(), h.end());
    auto rightmost = [](const Ring& h) {
        size_t m = 0;
        for (size_t i = 1; i < h.size(); i++)
            if (h[i].x > h[m].x || (h[i].x == h[m].x && h[i].y < h[m].y)) m = i;
        return m;
    };
    std::sort(holes.begin(), holes.end(),
              [&](const Ring& a, const Ring& b) { return a[rightmost(a)].x > b[rightmost(b)].x; });
    for (size_t hi = 0; hi < holes.size(); hi++) {
        const Ring& h = holes[hi];
        size_t m = rightmost(h);
        Pt mp = h[m];
        std::vector<size_t> order(outer.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = i;
        auto dist = [&](size_t i) { return std::hypot(outer[i].x - mp.x, outer[i].y - mp.y); };
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dist(a) < dist(b); });
        size_t pick = order[0];
        for (size_t cand : order) {
            Pt p = outer[cand];
            bool blocked = false;
            auto check = [&](const Ring& r) {
                for (size_t i = 0; i < r.size() && !blocked; i++)
                    if (segments_cross(mp, p, r[i], r[(i + 1) % r.size()])) blocked = true;
            };
            check(outer);
            for (size_t k = hi; k < holes.size() && !blocked; k++) check(holes[k]);
            if (!blocked) {
                pick = cand;
                break;
            }
        }
        Ring joined(outer.begin(), outer.begin() + (long)pick + 1);
        for (size_t k = 0; k <= h.size(); k++) joined.push_back(h[(m + k) % h.size()]);
        joined.insert(joined.end(), outer.begin() + (long)pick, outer.end());
        outer = joined;
    }
    return outer;
}

bool inside_tri(Pt p, Pt a, Pt b, Pt c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

std::vector<Tri> ear_clip(const Ring& ring) {
    std::vector<Tri> out;
    size_t n = ring.size();
    if (n < 3) return out;
    std::vector<size_t> prev(n), next(n);
    for (size_t i = 0; i < n; i++) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto is_ear = [&](size_t i) {
        Pt a = ring[prev[i]], b = ring[i], c = ring[next[i]];
        if (cross(a, b, c) <= 0) return false;
        for (size_t j = next[next[i]]; j != prev[i]; j = next[j]) {
            Pt p = ring[j];
            if (same(p, a) || same(p, b) || same(p, c)) continue;
            if (cross(ring[prev[j]], p, ring[next[j]]) > 0) continue;  // only reflex points can block
            if (inside_tri(p, a, b, c)) return false;
        }
        return true;
    };
    size_t left = n, i = 0, misses = 0;
    while (left > 3) {
        // A point on a straight run, or the tip of a zero-width spike (as
        // clipping leaves along a cell's edge), encloses nothing: it goes
        // without a triangle.
        const bool flat = cross(ring[prev[i]], ring[i], ring[next[i]]) == 0;
        if (flat || is_ear(i)) {
            if (!flat) out.push_back({ring[prev[i]], ring[i], ring[next[i]]});
            next[prev[i]] = next[i];
            prev[next[i]] = prev[i];
            i = prev[i];
            left--;
            misses = 0;
            continue;
        }
        i = next[i];
        if (++misses > left) {
            // No clean ear (a degenerate ring): cut the vertex anyway so that
            // the clipping ends; a sliver at worst.
            out.push_back({ring[prev[i]], ring[i], ring[next[i]]});
            next[prev[i]] = next[i];
            prev[next[i]] = prev[i];
            i = prev[i];
            left--;
            misses = 0;
        }
    }
    out.push_back({ring[prev[i]], ring[i], ring[next[i]]});
    return out;
}

std::vector<Tri> triangulate(const Polygon& poly) { return ear_clip(join_holes(poly)); }

// ---- Cells ----------------------------------------------------------------

using Cell = std::pair<int, int>;  // (latitude, longitude) of the south-west corner: row by row

// Cells are `size` degrees square, named by their south-west corner.
int cell_of(double v, int size) { return (int)std::floor(v / size) * size; }

// The cells of a segment's bounding box.
template <typename F>
void cells_near(Pt a, Pt b, int size, F f) {
    int x0 = cell_of(std::min(a.x, b.x), size), x1 = cell_of(std::max(a.x, b.x), size);
    int y0 = cell_of(std::min(a.y, b.y), size), y1 = cell_of(std::max(a.y, b.y), size);
    // Past the antimeridian lie the shifted copies' cells (see unwrap).
    for (int y = std::max(y0, -90); y <= std::min(y1, 90 - size); y += size)
        for (int x = std::max(x0, -180); x <= std::min(x1, 180 - size); x += size) f(Cell{y, x});
}

// Liang-Barsky: the part of a-b inside the cell, if any.
bool clip_segment(Pt a, Pt b, Cell c, Pt* oa, Pt* ob) {
    double x0 = c.second, x1 = c.second + 1, y0 = c.first, y1 = c.first + 1;
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; i++) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
    }
    if (t0 > t1) return false;
    *oa = t0 == 0 ? a : Pt{a.x + dx * t0, a.y + dy * t0};
    *ob = t1 == 1 ? b : Pt{a.x + dx * t1, a.y + dy * t1};
    return true;
}

// Cuts closed rings into per-cell polylines.
std::map<Cell, std::vector<std::vector<Pt>>> cut_rings(const std::vector<Ring>& rings) {
    std::map<Cell, std::vector<std::vector<Pt>>> lines;
    for (const Ring& r : rings) {
        for (size_t i = 0; i < r.size(); i++) {
            Pt a = r[i], b = r[(i + 1) % r.size()];
            // The runs to a pole close rings round Antarctica: no coast.
            if (std::fabs(a.y) >= 89.9 || std::fabs(b.y) >= 89.9) continue;
            cells_near(a, b, 1, [&](Cell c) {
                Pt ca, cb;
                if (!clip_segment(a, b, c, &ca, &cb)) return;
                if (same(ca, cb)) return;
                auto& ls = lines[c];
                if (!ls.empty() && same(ls.back().back(), ca)) ls.back().push_back(cb);
                else ls.push_back({ca, cb});
            });
        }
    }
    return lines;
}

// Sutherland-Hodgman of a ring against a cell (a ring that leaves and comes
// back gives one ring with parts joined along the cell's edge).
std::vector<Pt> clip_ring(std::vector<Pt> poly, Cell c, int size) {
    double x0 = c.second, x1 = c.second + size, y0 = c.first, y1 = c.first + size;
    for (int side = 0; side < 4 && !poly.empty(); side++) {
        auto inside = [&](Pt p) {
            switch (side) {
                case 0: return p.x >= x0;
                case 1: return p.x <= x1;
                case 2: return p.y >= y0;
                default: return p.y <= y1;
            }
        };
        auto cut = [&](Pt p, Pt q) {
            double t;
            switch (side) {
                case 0: t = (x0 - p.x) / (q.x - p.x); return Pt{x0, p.y + (q.y - p.y) * t};
                case 1: t = (x1 - p.x) / (q.x - p.x); return Pt{x1, p.y + (q.y - p.y) * t};
                case 2: t = (y0 - p.y) / (q.y - p.y); return Pt{p.x + (q.x - p.x) * t, y0};
                default: t = (y1 - p.y) / (q.y - p.y); return Pt{p.x + (q.x - p.x) * t, y1};
            }
        };
        std::vector<Pt> res;
        for (size_t i = 0; i < poly.size(); i++) {
            Pt p = poly[i], q = poly[(i + 1) % poly.size()];
            bool pi = inside(p), qi = inside(q);
            if (pi) res.push_back(p);
            if (pi != qi) res.push_back(cut(p, q));
        }
        poly.clear();
        for (Pt p : res)
            if (poly.empty() || !same(poly.back(), p)) poly.push_back(p);
        while (poly.size() > 1 && same(poly.front(), poly.back())) poly.pop_back();
    }
    return poly;
}

double tri_area(const Tri& t) { return std::fabs(cross(t.a, t.b, t.c)) / 2; }

void clip_triangle(const Tri& t, Cell c, int size, std::vector<Tri>* out) {
    std::vector<Pt> poly = clip_ring({t.a, t.b, t.c}, c, size);
    for (size_t i = 1; i + 1 < poly.size(); i++) {
        Tri f{poly[0], poly[i], poly[i + 1]};
        if (tri_area(f) > 1e-12) out->push_back(f);
    }
}

// A polygon's land inside a cell: its rings clipped to the cell and
// ear-clipped with the holes.
std::vector<Tri> cell_land(const Polygon& p, Cell c, int size) {
    Polygon clipped;
    for (size_t i = 0; i < p.size(); i++) {
        Ring r = clip_ring(p[i], c, size);
        if (r.size() >= 3 && std::fabs(area2(r)) > 1e-12) clipped.push_back(r);
        else if (i == 0) return {};
    }
    std::vector<Tri> out;
    for (const Tri& t : triangulate(clipped))
        if (tri_area(t) > 1e-12) out.push_back(t);
    return out;
}

// A polygon's land cut into cells of `size` degrees (only the cells `want`
// takes): per cell, its rings clipped to the cell and ear-clipped, which keeps
// the triangle count near the point count. Where the clipped rings do not
// triangulate to the polygon's true area there (a hole cut open by the cell's
// edge), the cell takes the polygon's whole triangulation clipped to it
// instead: exact, only more triangles.
template <typename Want>
std::map<Cell, std::vector<Tri>> land_by_cell(const Polygon& p, int size, Want want, size_t* fallbacks) {
    std::map<Cell, std::vector<Tri>> exact, out;
    for (const Tri& t : triangulate(p)) {
        Pt lo{std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.y, t.b.y, t.c.y})};
        Pt hi{std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.y, t.b.y, t.c.y})};
        cells_near(lo, hi, size, [&](Cell c) {
            if (want(c)) clip_triangle(t, c, size, &exact[c]);
        });
    }
    for (auto& [c, frags] : exact) {
        if (frags.empty()) continue;
        double target = 0, got = 0;
        for (const Tri& t : frags) target += tri_area(t);
        std::vector<Tri> tris = cell_land(p, c, size);
        for (const Tri& t : tris) got += tri_area(t);
        if (std::fabs(got - target) <= 1e-9 + target * 1e-6) {
            out[c] = tris;
        } else {
            out[c] = frags;
            (*fallbacks)++;
        }
    }
    return out;
}

// ---- Writing --------------------------------------------------------------

struct Out {
    std::string bytes;
    void u32(uint32_t v) { bytes.append((const char*)&v, 4); }
    void i32(int32_t v) { bytes.append((const char*)&v, 4); }
    void i16(int16_t v) { bytes.append((const char*)&v, 2); }
    void pt(Pt p) {
        float x = (float)p.x, y = (float)p.y;
        bytes.append((const char*)&x, 4);
        bytes.append((const char*)&y, 4);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: globe_build LAND_110M.json LAND_50M.json OUTPUT.globe\n");
        return 2;
    }
    std::vector<Polygon> coarse = unwrap(read_topojson(argv[1]));
    std::vector<Polygon> fine = unwrap(read_topojson(argv[2]));

    std::vector<Ring> coarse_rings, fine_rings;
    for (auto& p : coarse) coarse_rings.insert(coarse_rings.end(), p.begin(), p.end());
    for (auto& p : fine) fine_rings.insert(fine_rings.end(), p.begin(), p.end());

    auto coarse_cut = cut_rings(coarse_rings);
    auto fine_cut = cut_rings(fine_rings);
    std::map<Cell, int> tile_index;
    for (auto& [c, _] : coarse_cut) tile_index[c] = 0;
    for (auto& [c, _] : fine_cut) tile_index[c] = 0;
    int next_index = 0;
    for (auto& [c, idx] : tile_index) idx = next_index++;

    // Fine land per tile cell: each polygon's rings clipped to the cell and
    // ear-clipped, which keeps the triangle count near the point count. Where
    // the clipped rings do not triangulate to the polygon's true area (a hole
    // cut open by the cell's edge), the cell takes the polygon's whole
    // triangulation clipped to it instead: exact, only more triangles.
    std::map<Cell, std::vector<Tri>> tile_tris;
    size_t fallbacks = 0;
    for (const Polygon& p : fine)
        for (auto& [c, tris] : land_by_cell(p, 1, [&](Cell c) { return tile_index.count(c) > 0; }, &fallbacks)) {
            auto& dst = tile_tris[c];
            dst.insert(dst.end(), tris.begin(), tris.end());
        }
    std::printf("globe_build: %zu cells took the exact fragments\n", fallbacks);

    Out out;
    out.bytes = "GLB1";
    out.u32(3);
    // Coarse land: one piece per polygon and five-degree cell, so that the
    // triangles stay close to the sphere and the pieces' caps cull well.
    std::vector<std::vector<Tri>> pieces;
    for (const Polygon& p : coarse)
        for (auto& [c, tris] : land_by_cell(p, 5, [](Cell) { return true; }, &fallbacks)) pieces.push_back(tris);
    out.u32((uint32_t)pieces.size());
    for (const auto& tris : pieces) {
        out.u32((uint32_t)tris.size());
        for (const Tri& t : tris) {
            out.pt(t.a);
            out.pt(t.b);
            out.pt(t.c);
        }
    }
    uint32_t coast_count = 0;
    for (auto& [c, ls] : coarse_cut) coast_count += (uint32_t)ls.size();
    out.u32(coast_count);
    for (auto& [c, ls] : coarse_cut) {
        for (auto& l : ls) {
            out.i32(tile_index[c]);
            out.u32((uint32_t)l.size());
            for (Pt p : l) out.pt(p);
        }
    }
    out.u32((uint32_t)tile_index.size());
    size_t tile_tri_total = 0;
    for (auto& [c, idx] : tile_index) {
        out.i16((int16_t)c.second);
        out.i16((int16_t)c.first);
        const auto& tris = tile_tris[c];
        tile_tri_total += tris.size();
        out.u32((uint32_t)tris.size());
        for (const Tri& t : tris) {
            out.pt(t.a);
            out.pt(t.b);
            out.pt(t.c);
        }
        auto it = fine_cut.find(c);
        if (it == fine_cut.end()) {
            out.u32(0);
            continue;
        }
        out.u32((uint32_t)it->second.size());
        for (auto& l : it->second) {
            out.u32((uint32_t)l.size());
            for (Pt p : l) out.pt(p);
        }
    }
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f || std::fwrite(out.bytes.data(), 1, out.bytes.size(), f) != out.bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "globe_build: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("globe_build: %zu cells took the exact fragments\n", fallbacks);
    std::printf("globe_build: %zu land pieces, %u coasts, %zu tiles (%zu triangles), %zu bytes\n", pieces.size(),
                coast_count, tile_index.size(), tile_tri_total, out.bytes.size());
    return 0;
}
