// Sections: the block grid; contouring; chaining; simplifying; colours; the cache.
#include "render/outline.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Filled by sprite_outline_store and only looked up by sprite_outline, which never traces an image
// itself. The path string is the key.
std::unordered_map<std::string, Sprite_Outline> outline_cache;

struct Box {
    i64 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive pixel rows and columns
};

bool opaque_at(const u8* px, i64 w, i64 x, i64 y) { return px[(y * w + x) * 4 + 3] >= 128; }

Box opaque_box(const u8* px, i64 w, i64 h) {
    // Starts inside out so the first opaque pixel sets all four sides; x1 still at -1 means none
    // was found.
    Box b{w, h, -1, -1};
    for (i64 y = 0; y < h; y++)
        for (i64 x = 0; x < w; x++)
            if (opaque_at(px, w, x, y)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    if (b.x1 < 0) b = Box{0, 0, w - 1, h - 1};  // nothing opaque: the whole image
    return b;
}

// Node coordinates along one axis: the border nodes half a block outside the
// image, the others at their block's centre clipped to the image.
std::vector<f32> node_coords(i64 blocks, i64 q, i64 size) {
    // For size 10 and blocks of 4 the nodes are -2, 2, 6, 9 and 12: the last block is only 2 wide,
    // so its centre moves to 9.
    std::vector<f32> n((size_t)(blocks + 2));
    n[0] = -(f32)q / 2;
    for (i64 k = 1; k <= blocks; k++) n[(size_t)k] = (f32)(q * (k - 1) + std::min(q * k, size)) / 2;
    n[(size_t)(blocks + 1)] = (f32)size + (f32)q / 2;
    return n;
}

// The contour's working maps: crossing point and link per edge id.
struct Contour {
    std::unordered_map<i64, V2> cross;
    std::unordered_map<i64, i64> link;
    std::vector<i64> order;  // from-edges in the order their links were made
    // order fixes where each ring starts; iterating the unordered map would leave that to its
    // hashing.
    void add_link(i64 from, i64 to) {
        link[from] = to;
        order.push_back(from);
    }
};

V2 crossing(V2 p0, V2 p1, f32 v0, f32 v1) {
    // Called only for ends on opposite sides of 0.5, so v1 - v0 is not zero. Values 0.2 and 0.8
    // cross halfway.
    f32 t = std::clamp((0.5f - v0) / (v1 - v0), 0.0f, 1.0f);
    return p0 + (p1 - p0) * t;
}

// Marching squares at 0.5 over the grid, rows top to bottom.
Contour contour_grid(const std::vector<f32>& g, i64 gw, i64 gh, const std::vector<f32>& nx,
                     const std::vector<f32>& ny) {
    Contour k;
    const i64 stride = 2 * gw;
    auto val = [&](i64 c, i64 r) { return g[(size_t)(r * gw + c)]; };
    for (i64 r = 0; r + 1 < gh; r++)
        for (i64 c = 0; c + 1 < gw; c++) {
            const f32 tl = val(c, r), tr = val(c + 1, r), br = val(c + 1, r + 1), bl = val(c, r + 1);
            // Each solid corner sets one bit, clockwise from top left. With 0 or 15 no edge is
            // crossed, so the cell adds nothing.
            const int cs = (tl >= 0.5f) + 2 * (tr >= 0.5f) + 4 * (br >= 0.5f) + 8 * (bl >= 0.5f);
            if (cs == 0 || cs == 15) continue;
            // Edge ids are even for horizontal edges and odd for vertical ones, and neighbouring
            // cells compute the same id for a shared edge, which is how links join up. With gw 5,
            // the cell at c 1, r 2 has T 22, B 32, L 23 and R 25.
            const i64 T = 2 * c + r * stride, B = 2 * c + (r + 1) * stride;
            const i64 L = 2 * c + 1 + r * stride, R = 2 * (c + 1) + 1 + r * stride;
            const V2 ptl = {nx[(size_t)c], ny[(size_t)r]}, ptr = {nx[(size_t)c + 1], ny[(size_t)r]};
            const V2 pbr = {nx[(size_t)c + 1], ny[(size_t)r + 1]}, pbl = {nx[(size_t)c], ny[(size_t)r + 1]};
            auto split = [](f32 a, f32 b) { return (a >= 0.5f) != (b >= 0.5f); };
            if (split(tl, tr)) k.cross[T] = crossing(ptl, ptr, tl, tr);
            if (split(bl, br)) k.cross[B] = crossing(pbl, pbr, bl, br);
            if (split(tl, bl)) k.cross[L] = crossing(ptl, pbl, tl, bl);
            if (split(tr, br)) k.cross[R] = crossing(ptr, pbr, tr, br);
            // Cases 5 and 10 have solid corners only on a diagonal; the mean decides whether they
            // join through the middle. Corners 1, 0.2, 0.9 and 0.1 average 0.55, so they join.
            const bool centre_in = (tl + tr + br + bl) / 4 >= 0.5f;
            // Every link keeps the solid side on its left as the image is seen, so outer rings run
            // counter-clockwise and holes clockwise. art_stand takes its outward normals from this
            // direction, so a reversed link would turn sides inward.
            switch (cs) {
                case 1: k.add_link(L, T); break;
                case 2: k.add_link(T, R); break;
                case 3: k.add_link(L, R); break;
                case 4: k.add_link(R, B); break;
                case 5:
                    if (centre_in) {
                        k.add_link(R, T);
                        k.add_link(L, B);
                    } else {
                        k.add_link(L, T);
                        k.add_link(R, B);
                    }
                    break;
                case 6: k.add_link(T, B); break;
                case 7: k.add_link(L, B); break;
                case 8: k.add_link(B, L); break;
                case 9: k.add_link(B, T); break;
                case 10:
                    if (centre_in) {
                        k.add_link(T, L);
                        k.add_link(B, R);
                    } else {
                        k.add_link(T, R);
                        k.add_link(B, L);
                    }
                    break;
                case 11: k.add_link(B, R); break;
                case 12: k.add_link(R, L); break;
                case 13: k.add_link(R, T); break;
                case 14: k.add_link(T, L); break;
                default: break;
            }
        }
    return k;
}

// Walks the links into closed rings; a walk that runs off a loose end is dropped.
std::vector<std::vector<V2>> chain_rings(Contour& k) {
    std::vector<std::vector<V2>> rings;
    for (i64 first : k.order) {
        if (!k.link.count(first)) continue;
        std::vector<V2> ring;
        i64 cur = first;
        bool closed = false;
        for (;;) {
            auto it = k.link.find(cur);
            if (it == k.link.end()) break;
            auto cp = k.cross.find(cur);
            ring.push_back(cp == k.cross.end() ? V2{0, 0} : cp->second);
            const i64 next = it->second;
            // Erasing a link as it is walked keeps it out of later rings and bounds the loop.
            k.link.erase(it);
            cur = next;
            if (cur == first) {
                closed = true;
                break;
            }
        }
        if (closed) rings.push_back(std::move(ring));
    }
    return rings;
}

f64 dist2_to_segment(V2 p, V2 a, V2 b) {
    const f64 dx = (f64)b.x - a.x, dy = (f64)b.y - a.y;
    const f64 len2 = dx * dx + dy * dy;
    f64 px = (f64)p.x - a.x, py = (f64)p.y - a.y;
    if (len2 >= 1e-12) {
        const f64 t = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
        px -= t * dx;
        py -= t * dy;
    }
    return px * px + py * py;
}

// Douglas-Peucker over a closed ring, split at point 0 and the point farthest from it.
std::vector<V2> simplify_ring(const std::vector<V2>& ring, f64 tol) {
    const i64 n = (i64)ring.size();
    // Index n means point 0 again, so the second half of the split can run back to the start.
    auto at = [&](i64 i) { return ring[(size_t)(i == n ? 0 : i)]; };
    std::vector<bool> keep((size_t)n, false);
    keep[0] = true;
    i64 far = 0;
    f64 best = -1;
    for (i64 i = 0; i < n; i++) {
        const f64 dx = (f64)ring[(size_t)i].x - ring[0].x, dy = (f64)ring[(size_t)i].y - ring[0].y;
        if (dx * dx + dy * dy > best) {
            best = dx * dx + dy * dy;
            far = i;
        }
    }
    keep[(size_t)far] = true;
    std::vector<std::pair<i64, i64>> stack = {{0, far}, {far, n}};
    while (!stack.empty()) {
        const auto [s, e] = stack.back();
        stack.pop_back();
        if (e - s < 2) continue;
        i64 k = -1;
        f64 kd = -1;
        for (i64 i = s + 1; i < e; i++) {
            const f64 d = dist2_to_segment(at(i), at(s), at(e));
            if (d > kd) {
                kd = d;
                k = i;
            }
        }
        // The farthest point is kept when it strays more than tol, and both halves are then
        // checked; otherwise everything between s and e goes. With tol 0.5 a point 0.3 off the
        // line is dropped.
        if (k >= 0 && std::sqrt(kd) > tol) {
            keep[(size_t)k] = true;
            stack.push_back({s, k});
            stack.push_back({k, e});
        }
    }
    std::vector<V2> out;
    for (i64 i = 0; i < n; i++)
        if (keep[(size_t)i]) out.push_back(ring[(size_t)i]);
    return out;
}

f64 ring_area(const std::vector<V2>& r) {
    f64 s = 0;
    for (size_t i = 0; i < r.size(); i++) {
        const V2 a = r[i], b = r[(i + 1) % r.size()];
        s += (f64)a.x * b.y - (f64)b.x * a.y;
    }
    // The sign depends on the ring's direction; abs lets holes be measured like outer rings.
    return std::abs(s / 2);
}

// Alpha-weighted colour of the opaque pixels in a window; false when none.
bool window_color(const u8* px, i64 w, i64 x0, i64 y0, i64 x1, i64 y1, bool round, u32* out) {
    u64 sum[3] = {0, 0, 0}, asum = 0;
    for (i64 y = y0; y <= y1; y++)
        for (i64 x = x0; x <= x1; x++) {
            const u8* p = px + (y * w + x) * 4;
            if (p[3] < 128) continue;
            asum += p[3];
            for (int c = 0; c < 3; c++) sum[c] += (u64)p[3] * p[c];
        }
    // out is left untouched, so the colour the caller put there stands.
    if (asum == 0) return false;
    const u64 half = round ? asum / 2 : 0;
    u32 col = 0xFF000000u;
    for (int c = 0; c < 3; c++) col |= (u32)((sum[c] + half) / asum) << (8 * c);
    *out = col;
    return true;
}

}  // namespace

// Works in stages: average alpha into blocks, contour at 0.5, chain the links into rings, simplify
// them, drop the small ones, then colour the points left. Empty input returns an outline with no
// starts.
Sprite_Outline sprite_outline_trace(const u8* px, i64 w, i64 h) {
    Sprite_Outline out;
    if (!px || w <= 0 || h <= 0) return out;
    // The block side: at most 256 blocks across the opaque box.
    const Box box = opaque_box(px, w, h);
    const i64 m = std::max(box.x1 - box.x0 + 1, box.y1 - box.y0 + 1);
    // q doubles until 256 blocks can span the box: 1000 pixels give q 4 and 250 blocks. The grid
    // still covers the whole image, so a small box in a large image can give more blocks in all.
    i64 q = 1;
    while (256 * q < m) q *= 2;
    const i64 cols = (w + q - 1) / q, rows = (h + q - 1) / q;
    const i64 gw = cols + 2, gh = rows + 2;

    // ---- the block grid: mean alpha, a zero border so every contour closes ----
    std::vector<u64> sums((size_t)(cols * rows), 0);
    for (i64 y = 0; y < h; y++)
        for (i64 x = 0; x < w; x++) sums[(size_t)((y / q) * cols + x / q)] += px[(y * w + x) * 4 + 3];
    std::vector<f32> g((size_t)(gw * gh), 0.0f);
    for (i64 by = 0; by < rows; by++)
        for (i64 bx = 0; bx < cols; bx++) {
            // Blocks at the right and bottom edges may be cut short, so the mean divides by the
            // pixels really there.
            const i64 n = (std::min(q * (bx + 1), w) - q * bx) * (std::min(q * (by + 1), h) - q * by);
            g[(size_t)((by + 1) * gw + bx + 1)] = (f32)((f64)sums[(size_t)(by * cols + bx)] / ((f64)n * 255.0));
        }
    const std::vector<f32> nx = node_coords(cols, q, w), ny = node_coords(rows, q, h);

    // ---- contouring and chaining ----
    Contour k = contour_grid(g, gw, gh, nx, ny);
    std::vector<std::vector<V2>> rings = chain_rings(k);

    // ---- simplifying, then dropping the small rings ----
    std::vector<std::vector<V2>> kept;
    std::vector<f64> areas;
    for (const auto& r : rings) {
        if (r.size() < 3) continue;
        std::vector<V2> s = simplify_ring(r, (f64)q / 2);
        if (s.size() < 3) continue;
        areas.push_back(ring_area(s));
        kept.push_back(std::move(s));
    }
    f64 largest = 0;
    for (f64 a : areas) largest = std::max(largest, a);
    // Rings under 0.2% of the largest or under one block's area go: with largest 50000 and q 4 the
    // limit is 100. areas and kept are filled together, so their indexes match.
    const f64 min_area = std::max(0.002 * largest, (f64)(q * q));

    // ---- colours: the image's mean, then each point's neighbourhood ----
    u32 mean = 0xFF808080u;
    window_color(px, w, 0, 0, w - 1, h - 1, false, &mean);
    const i64 rad = q < 3 ? 2 : q;
    for (size_t i = 0; i < kept.size(); i++) {
        if (areas[i] < min_area) continue;
        // starts holds one more entry than there are rings, and stays empty when no ring is kept.
        if (out.starts.empty()) out.starts.push_back(0);
        for (V2 p : kept[i]) {
            // Points can lie just past the image: with size 10 and q 4, a solid last block crosses
            // at 10.5. Clipping keeps the window inside the pixels, and a window without opaque
            // pixels leaves the mean.
            const i64 cx = (i64)p.x, cy = (i64)p.y;  // truncated toward zero
            const i64 x0 = std::max<i64>(cx - rad, 0), x1 = std::min(cx + rad, w - 1);
            const i64 y0 = std::max<i64>(cy - rad, 0), y1 = std::min(cy + rad, h - 1);
            u32 col = mean;
            if (x0 <= x1 && y0 <= y1) window_color(px, w, x0, y0, x1, y1, true, &col);
            out.points.push_back({p.x / (f32)w, p.y / (f32)h});
            out.colors.push_back(col);
        }
        out.starts.push_back((i64)out.points.size());
    }
    return out;
}

// ---- the cache ----

const Sprite_Outline& sprite_outline(std::string_view path) {
    // Static, so the reference returned for an unknown path stays valid.
    static const Sprite_Outline empty;
    auto it = outline_cache.find(std::string(path));
    return it == outline_cache.end() ? empty : it->second;
}

void sprite_outline_store(std::string_view path, Sprite_Outline outline) {
    // Storing a path again replaces its outline in place, so references handed out earlier see the
    // new one.
    outline_cache[std::string(path)] = std::move(outline);
}

// References that sprite_outline returned from the cache are invalid after this.
void sprite_outlines_reset() { outline_cache.clear(); }
