/*
 * Lays mines at random round the cursor while the button is held. mine_paint_begin starts the
 * stroke and fills mine_grid with the placed mines of the painted kind. mine_paint_drag then turns
 * each frame's real time into attempts, tests the spots against the map and the grid, and adds
 * each mine it lays, so later spots keep clear of it. The grid is rebuilt at every accepted press
 * and holds one kind at a time.
 */
#include "input/mine_paint.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "input/drag_paint.h"
#include "input/hud_hit.h"
#include "planning/place_checks.h"
#include "planning/placed_units.h"
#include "state/tool_state.h"
#include "input/world_press.h"
#include "install/install.h"
#include "state/menu_status.h"
#include "state/camera_view.h"
#include "state/frame_rng.h"
#include "state/input_state.h"
#include "sim/placed_units.h"
#include "sim/units.h"

Mine_Grid mine_grid;

namespace {

constexpr f32 TWO_PI = 6.28318530717958647692f;

// The chain of a cell, on the two's-complement integers so negative cells hash too.
i32 chain_of(i32 cx, i32 cy) {
    // Unsigned products wrap instead of overflowing, and the mask works as a modulo because the
    // chain count is a power of two. Cell (1, 2) gives 1117 ^ 318 = 1379.
    return (i32)((((u32)cx * 1117u) ^ ((u32)cy * 159u)) & (u32)(MINE_GRID_CHAINS - 1));
}

f32 spacing_of(Tool t) { return t == Tool::ChemMine ? config.chem_mine_paint_spacing : config.mine_paint_spacing; }

// A mine of the painted kind: chemical for ChemMine, any but chemical and
// napalm for Mine.
bool same_kind(i64 row, Tool t) {
    const Charge c = unit_charge(row);
    return t == Tool::ChemMine ? c == Charge::Chemical : c != Charge::Chemical && c != Charge::Napalm;
}

// A mine of the grid lies closer than g to p.
bool too_close(V2 p, f32 g) {
    const Mine_Grid& m = mine_grid;
    const Mine_Cell c = mine_cell(p);
    // The reach in cells. The brush passes 0.99 of the cell size, so k is 1 and nine cells are
    // searched; the cap of 64 bounds the scan for a larger g.
    const i32 k = (i32)std::min(std::ceil(g / m.cell), 64.0f);
    const f32 g2 = g * g;
    for (i32 dy = -k; dy <= k; ++dy)
        for (i32 dx = -k; dx <= k; ++dx)
            for (i32 e = m.heads[(size_t)chain_of(c.x + dx, c.y + dy)]; e >= 0; e = m.next[(size_t)e])
                if (v2_len2(m.points[(size_t)e] - p) < g2) return true;
    return false;
}

bool spot_ok(V2 s, f32 g) {
    const V2 world = install_world.world_size;
    if (!v2_finite(s) || s.x < 0 || s.y < 0 || s.x > world.x || s.y > world.y) return false;
    return !too_close(s, g) && in_play_area(s) && !spot_blocked(s);
}

}  // namespace

Mine_Cell mine_cell(V2 p) {
    // Floor, not truncation, keeps cells equal in size across zero: with a cell of 20, 5 falls in
    // cell 0 and -5 in cell -1. The clamp keeps the conversion to i32 defined and leaves room for
    // the neighbour offsets.
    auto cell = [](f32 v) {
        const f32 c = std::floor(v / mine_grid.cell);
        return std::isfinite(c) ? (i32)std::clamp(c, -1e9f, 1e9f) : 0;
    };
    return {cell(p.x), cell(p.y)};
}

i32 mine_grid_insert(V2 p) {
    Mine_Grid& m = mine_grid;
    const Mine_Cell c = mine_cell(p);
    const i32 h = chain_of(c.x, c.y);
    const i32 e = (i32)m.points.size();
    // The new entry goes to the front of its chain and points to the old head. next and points
    // grow together, so one index serves both.
    m.next.push_back(m.heads[(size_t)h]);
    m.points.push_back(p);
    m.heads[(size_t)h] = e;
    return e;
}

void mine_paint_begin() {
    if (!game_planning()) return;
    const Tool t = tool_armed();
    if (t != Tool::Mine && t != Tool::ChemMine) return;
    tool_state.mine_drag = true;
    mine_brush = Mine_Brush{t, 0, 0, false};
    Mine_Grid& m = mine_grid;
    // Set before any insert, since mine_cell divides by it; the minimum of 1 rules out division by
    // zero.
    m.cell = std::max(spacing_of(t), 1.0f);
    m.heads.fill(-1);
    m.next.clear();
    m.points.clear();
    // Each kind is spaced against its own kind; the press's own mine is in.
    sync_placed_units();
    for (i64 row : placed_units)
        if (units.kinds[(size_t)row] == Kind::Mine && same_kind(row, t)) mine_grid_insert(units.positions[(size_t)row]);
}

void mine_paint_drag(f32 dt_real) {
    Tool_State& ts = tool_state;
    if (!ts.mine_drag) return;
    Mine_Brush& b = mine_brush;
    const Tool t = tool_armed();
    if (!game_planning() || ingame_menu_open || t != b.tool) {
        ts.mine_drag = false;
        return;
    }
    // Written as a negation so that a NaN duration also becomes zero.
    if (!(dt_real > 0)) dt_real = 0;
    b.held += dt_real;
    if (b.stopped || b.held < config.mine_paint_delay) return;
    // The cap limits a long frame to four mines.
    b.accumulator = std::min(b.accumulator + dt_real * std::max(config.mine_paint_rate, 0.0f), 4.0f);
    if (!camera.glide_on && !dev_state.cinematic && mouse_over_hud(input.mouse_pos)) {
        // Over the HUD at most one mine's worth of time is saved, so coming back to the map causes
        // no burst.
        b.accumulator = std::min(b.accumulator, 1.0f);
        return;
    }
    const V2 c = screen_to_ground(input.mouse_pos);
    const f32 r = std::max(config.mine_brush_radius, 0.0f);
    const f32 g = std::max(spacing_of(t), 1.0f) * 0.99f;
    const Stock_Item item = t == Tool::ChemMine ? Stock_Item::ChemMine : Stock_Item::Mine;
    while (b.accumulator >= 1) {
        b.accumulator -= 1;
        // Each mine gets eight tries. Its share of the accumulator is spent even if all fail, so a
        // full circle cannot hold up the loop.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const f32 u1 = frame_rng_unit(), u2 = frame_rng_unit();
            const f32 angle = std::min(u1 * TWO_PI, std::nextafter(TWO_PI, 0.0f));
            // The square root spreads the spots evenly over the area: u2 = 0.25 gives half the
            // radius, which encloses a quarter of the circle.
            const f32 d = std::sqrt(u2) * r;
            const V2 s = {c.x + d * std::cos(angle), c.y + d * std::sin(angle)};
            if (!spot_ok(s, g)) continue;
            // place_check shows the funds refusal at the spot.
            if (!place_check(s, item, 0)) {
                b.stopped = true;
                return;
            }
            mine_place(s, t);
            mine_grid_insert(s);
            break;
        }
    }
}
