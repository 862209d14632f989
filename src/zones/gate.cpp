// Gates: the fit rule, the tool's click and toggle.
#include "zones/gate.h"
#include "planning/tool_release.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/sfx.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "coop/coop_owned.h"
#include "core/game_status.h"
#include "campaign/stage.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "lang/lang.h"
#include "planning/stock.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/view_tilted.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "world/walls.h"
#include "zones/safezone.h"

// Turns a click on a zone wall into a paid gate and keeps gate points on their walls when a
// record's corners change. A click runs through gate_wall_seg_at, which picks the edge and wall
// and has gate_fit slide the centre; the partner, spacing and funds checks follow, and money is
// taken once gate_add has stored the point. Gates are bare points in gate_plan.gate_spots, so
// their wall and length are worked out again through gate_stretch whenever needed. gates_carry
// edits the list it is handed and leaves gate_plan's dirty flag alone.
V2 gate_fit(V2 s, V2 d, f32 lo, f32 hi, V2 p) {
    f32 o = v2_dot(p - s, d);
    f32 h = std::max(config.gate_width, 0.5f) * 0.5f;
    f32 a = lo + h - 0.5f, b = hi - h + 0.5f;
    f32 t = b >= a ? std::min(b, std::max(a, o)) : (lo + hi) * 0.5f;
    return s + d * t;
}

bool gate_wall_seg_at(V2 p, V2* out) {
    i64 zone = -1;
    i64 edge = wall_seg_zone_edge(p, &zone);
    if (edge < 0 || zone < 0) return false;
    const std::vector<V2>& c = zone_state.zones[(size_t)zone].corners;
    V2 a = c[(size_t)edge], b = c[((size_t)edge + 1) % c.size()];
    V2 d = b - a;
    f32 len2 = v2_len2(d);
    V2 q = len2 <= 1e-6f ? a : a + d * std::clamp(v2_dot(p - a, d) / len2, 0.0f, 1.0f);
    // The wall is looked up from the point on the edge, not from the click, which may lie up to 10
    // screen pixels off the wall.
    i64 wall = barricade_id_near(&buildings, q);
    if (wall < 0) return false;
    V2 s, dir;
    f32 lo, hi;
    if (!barricade_extent(wall, &s, &dir, &lo, &hi)) return false;
    *out = gate_fit(s, dir, lo, hi, q);
    return true;
}

bool gate_add(V2 g) {
    // Spacing and price are not checked here; gate_tool_click does both before it calls.
    if (!v2_finite(g) || !gate_stretch(g).on) return false;
    gate_plan.gate_spots.push_back(g);
    gate_plan.gates_dirty = true;
    return true;
}

// Half the length of a gate's stretch on its wall; 0 when it stands on none.
static f32 gate_half(const Gate_Stretch& s) { return s.on ? std::sqrt(v2_len2(s.to - s.from)) * 0.5f : 0; }

static bool coop_linked() { return coop_state.phase == Coop_Phase::Connected; }

bool gate_partner_wall(V2 p) {
    const f32 reach = std::max(config.gate_band_extra, 0.0f) + std::max(config.barricade_width_level5, 0.05f) * 0.5f + 1;
    bool any = false;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t z = 0; z < zones.size(); ++z) {
        const std::vector<V2>& c = zones[z].corners;
        const size_t n = c.size();
        if (n < 2) continue;
        // Two corners make one edge; wrapping round would measure the same segment twice.
        for (size_t e = 0; e < (n == 2 ? 1 : n); ++e) {
            if (v2_len2(p - seg_nearest(p, c[e], c[(e + 1) % n])) > reach * reach) continue;
            // One record of the player's own within reach settles it, so a wall shared by both
            // partners does not count as the partner's.
            if (!coop_linked() || coop_zone_mine((i64)z)) return false;
            any = true;
            break;
        }
    }
    return any;
}

void gate_tool_click(V2 p) {
    if (game_status.game_state != Game_State::Planning) return;
    V2 g;
    if (!gate_wall_seg_at(p, &g)) {
        place_error(p, lang_get("bar.err.gate_click_wall"));
        return;
    }
    if (coop_linked() && gate_partner_wall(g)) {
        place_error(p, lang_fill("bar.err.gate_partner_wall", {{"name", coop_state.peer_name}}));
        return;
    }
    Gate_Stretch mine = gate_stretch(g);
    f32 f = gate_half(mine);
    for (V2 e : gate_plan.gate_spots) {
        Gate_Stretch other = gate_stretch(e);
        if (other.wall != mine.wall) continue;
        // Gates that just touch pass: two unclipped 4 m gates need centres at least 4 m apart, as
        // 2 + 2 > 4 is false.
        if (gate_half(other) + f > std::sqrt(v2_len2(e - g))) {
            place_error(p, lang_get("bar.err.gate_too_close"));
            return;
        }
    }
    // A true result stops the click before the list or the money has changed.
    if (funds_check(config.gate_cost, p)) return;
    if (!gate_add(g)) return;
    money_take(config.gate_cost);
    char cost[32];
    snprintf(cost, sizeof cost, "%.0f", config.gate_cost);
    flash_template("bar.flash.gate_placed", {{"cost", cost}});
    sfx_play(Sfx::Unit_Place);
}

void gate_tool_toggle() {
    if (game_status.game_state != Game_State::Planning) return;
    // Read before tool_disarm, so the flip below works from the state before the click whatever
    // the disarm leaves behind.
    bool was = tool_state.gate_tool;
    tool_disarm();
    sel_clear();
    if (tool_state.zone_draw == Play_Mode::Build) tool_state.zone_draw = Play_Mode::Command;
    zone_state.draft.clear();
    tool_state.gate_tool = !was;
    if (tool_state.gate_tool) flash_raise(lang_get("bar.flash.gate"), false);
}

// ---- carrying gates through a shape change ----

namespace {
f64 path_length(const std::vector<V2>& p) {
    f64 sum = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) sum += std::sqrt((f64)v2_len2(p[i + 1] - p[i]));
    return sum;
}

// The changed corners of a ring with their unchanged neighbours.
std::vector<V2> changed_path(std::span<const V2> r, size_t m, size_t k) {
    size_t n = r.size();
    std::vector<V2> out;
    // Holds m equal leading and k equal trailing corners. With X inserted in A B C D to give A B X
    // C D, m = k = 2: the old path is B C, the new one B X C. The modulo wraps to the last corner
    // when m is 0 and to the first when k is 0.
    out.push_back(r[(m + n - 1) % n]);
    for (size_t i = m; i + k < n; ++i) out.push_back(r[i]);
    out.push_back(r[(n - k) % n]);
    return out;
}
}  // namespace

std::vector<u8> gates_carry(std::span<const V2> C, std::span<const V2> N, std::vector<V2>* gates) {
    std::vector<u8> moved(gates->size(), 0);
    const size_t n_old = C.size(), n_new = N.size();
    if (n_old < 2 || n_new < 2 || gates->empty()) return moved;
    std::vector<V2> oldp, newp;
    if (n_old == 2 || n_new == 2) {
        oldp.assign(C.begin(), C.end());
        newp.assign(N.begin(), N.end());
    } else {
        // The trailing match stops at both - m, so no corner of the shorter ring is counted from
        // both sides.
        const size_t both = std::min(n_old, n_new);
        size_t m = 0, k = 0;
        while (m < both && C[m] == N[m]) ++m;
        while (k < both - m && C[n_old - 1 - k] == N[n_new - 1 - k]) ++k;
        // Identical rings need no carrying, and rings with neither a leading nor a trailing match
        // give the path no fixed end.
        if ((n_old == n_new && n_old == m + k) || (m == 0 && k == 0)) return moved;
        oldp = changed_path(C, m, k);
        newp = changed_path(N, m, k);
    }
    const f64 t_old = path_length(oldp), t_new = path_length(newp);
    const size_t edges = n_old == 2 ? 1 : n_old;
    for (size_t g = 0; g < gates->size(); ++g) {
        V2 p = (*gates)[g];
        // Squared metres: a gate more than 3 m from all the old edges stays where it is.
        f32 best = 9;
        i64 e = -1;
        for (size_t i = 0; i < edges; ++i) {
            f32 dist = v2_len2(p - seg_nearest(p, C[i], C[(i + 1) % n_old]));
            if (dist <= best) {
                best = dist;
                e = (i64)i;
            }
        }
        if (e < 0) continue;
        V2 a = C[(size_t)e], b = C[((size_t)e + 1) % n_old];
        i64 at = -1;
        // Exact comparison works because the path holds copies of the ring's corners. A gate whose
        // edge is not on the path keeps its place.
        for (size_t i = 0; i + 1 < oldp.size(); ++i)
            if (oldp[i] == a && oldp[i + 1] == b) {
                at = (i64)i;
                break;
            }
        if (at < 0) continue;
        f32 t;
        seg_nearest(p, a, b, &t);
        const f32 len2 = v2_len2(b - a);
        V2 to;
        // With equal corner counts the gate keeps its edge number and its fraction along that
        // edge.
        if (oldp.size() == newp.size()) {
            V2 na = newp[(size_t)at], nb = newp[(size_t)at + 1];
            to = na + (nb - na) * t;
        } else {
            f64 arc = path_length(std::vector<V2>(oldp.begin(), oldp.begin() + at + 1)) + t * std::sqrt((f64)len2);
            // Otherwise the gate keeps its share of the whole path. If the edge (0,0)-(10,0) gains
            // a corner at (5,5), a gate at 4 m of 10 goes to 5.66 m of 14.14, which is 0.8 of the
            // first new edge: (4,4).
            f64 target = t_old > 0 ? arc / t_old * t_new : 0;
            to = newp.back();
            for (size_t j = 0; j + 1 < newp.size(); ++j) {
                V2 na = newp[j], nb = newp[j + 1];
                f64 seg = std::sqrt((f64)v2_len2(nb - na));
                // The last segment takes whatever remains, so rounding cannot run the target off
                // the end.
                if (target <= seg || j + 2 == newp.size()) {
                    f64 u = seg > 0 ? std::clamp(target / seg, 0.0, 1.0) : 0.0;
                    to = na + (nb - na) * (f32)u;
                    break;
                }
                target -= seg;
            }
        }
        (*gates)[g] = to;
        moved[g] = 1;
    }
    return moved;
}

