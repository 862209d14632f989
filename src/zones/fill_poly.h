// The small convex polygon every piece of the zone tint and glow is cut as:
// a plain value of at most 32 corners, counter-clockwise, clipped by
// half-planes (Sutherland-Hodgman) without allocating.
//
// Entry points: Fill_Poly, fill_poly_clip, fill_poly_area2, fill_poly_box,
// fill_poly_mean, fill_poly_fan.
#pragma once
#include <algorithm>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

constexpr i64 FILL_POLY_MAX = 32;

struct Fill_Poly {
    V2 corners[FILL_POLY_MAX];
    i64 count = 0;
};

inline f32 v2_cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }

// The part of `in` where dist(p) >= 0. A crossing is placed at
// prev + d_prev / (d_prev - d_cur) * (cur - prev). When the result would need
// more than `cap` corners the input comes back unchanged (or, with
// `keep_on_overflow` false, the corners beyond the cap are left off).
template <typename Dist>
Fill_Poly fill_poly_clip(const Fill_Poly& in, Dist dist, i64 cap = FILL_POLY_MAX, bool keep_on_overflow = true) {
    Fill_Poly out;
    const i64 n = in.count;
    if (n <= 0) return out;
    f32 dprev = dist(in.corners[0]);
    for (i64 j = 1; j <= n; j++) {
        V2 prev = in.corners[j - 1], cur = in.corners[j % n];
        f32 dcur = dist(cur);
        if (dprev >= 0) {
            if (out.count >= cap) {
                if (keep_on_overflow) return in;
            } else {
                out.corners[out.count++] = prev;
            }
        }
        if ((dprev >= 0) != (dcur >= 0)) {
            V2 x = prev + (cur - prev) * (dprev / (dprev - dcur));
            if (out.count >= cap) {
                if (keep_on_overflow) return in;
            } else {
                out.corners[out.count++] = x;
            }
        }
        dprev = dcur;
    }
    return out;
}

// Twice the signed area: the sum over k = 2 .. count-1 of
// (corner k-1 - corner 0) x (corner k - corner 0).
inline f32 fill_poly_area2(const Fill_Poly& p) {
    f32 a = 0;
    for (i64 k = 2; k < p.count; k++) a += v2_cross(p.corners[k - 1] - p.corners[0], p.corners[k] - p.corners[0]);
    return a;
}

inline Rect fill_poly_box(const Fill_Poly& p) {
    Rect r{p.corners[0], p.corners[0]};
    for (i64 k = 1; k < p.count; k++) {
        r.min.x = std::min(r.min.x, p.corners[k].x);
        r.min.y = std::min(r.min.y, p.corners[k].y);
        r.max.x = std::max(r.max.x, p.corners[k].x);
        r.max.y = std::max(r.max.y, p.corners[k].y);
    }
    return r;
}

inline V2 fill_poly_mean(const Fill_Poly& p) {
    V2 s{0, 0};
    for (i64 k = 0; k < p.count; k++) s = s + p.corners[k];
    return p.count > 0 ? s * (1.0f / (f32)p.count) : s;
}

// Appends the fan (corner 0, corner j, corner j + 1), three positions each.
inline void fill_poly_fan(const Fill_Poly& p, std::vector<V2>* out) {
    for (i64 j = 1; j + 1 < p.count; j++) {
        out->push_back(p.corners[0]);
        out->push_back(p.corners[j]);
        out->push_back(p.corners[j + 1]);
    }
}

inline Fill_Poly fill_poly_tri(V2 a, V2 b, V2 c) {
    Fill_Poly p;
    p.corners[0] = a;
    p.corners[1] = b;
    p.corners[2] = c;
    p.count = 3;
    return p;
}

// A stripe piece of the tint and the zones whose inside it lies in (bit z
// for zone z; zones 63 and later share bit 63).
struct Stripe_Piece {
    Fill_Poly poly;
    u64 zones = 0;
};

inline u64 zone_bit(i64 z) { return (u64)1 << (z < 63 ? z : 63); }
