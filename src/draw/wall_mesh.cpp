/*
 * Turns barricades into coloured triangles, flat quads at height 0 and prisms above it.
 * append_wall picks a colour per cell, append_wall_band orders the cells as stations along the
 * wall's axis and draws a piece for each drawn one, and wall_band_outline traces the same stations
 * for a hovered zone. wall_verts_build empties the batches, adds the walls and then the previews
 * of a corner drag or lasso. Breach rings and weak-spot glows reuse fill_batch and clear it first,
 * so the walls in it must be drawn before those are built.
 */
#include "draw/wall_mesh.h"

#include <algorithm>
#include <cmath>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "draw/world_meshes.h"
#include "state/hover_state.h"
#include "state/tool_state.h"
#include "install/install.h"
#include "platform/clock.h"
#include "render/batches.h"
#include "render/gfx.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/dev_state.h"
#include "state/selection.h"
#include "world/walls.h"
#include "zones/ammo.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/wall_weakest.h"
#include "zones/zone_shape.h"

// Holds the hovered walls' outlines in the 3D view; in the flat view append_wall leaves them in
// fill_batch. wall_verts_build empties it, so wall_extras_draw shows what the latest build left
// here.
Overlay_Batch wall_outline_batch;

namespace {

constexpr f32 PI = 3.14159265f;

void vert(Overlay_Batch& b, V2 p, u32 c) {
    b.positions.push_back(p);
    b.colors.push_back(c);
}

// Replaces the top byte and keeps the colour: an alpha of 0.5 is 127.5 and rounds to 128.
u32 with_alpha(u32 c, f32 a) { return (c & 0xFFFFFFu) | ((u32)std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f) << 24); }

u32 rgba(u8 r, u8 g, u8 b, u8 a) { return (u32)r | ((u32)g << 8) | ((u32)b << 16) | ((u32)a << 24); }

// Cells are numbered row by row. With 100 columns and 2 m cells, cell 205 is column 5, row 2, and
// its centre is (11, 5).
V2 cell_centre(const Buildings& b, i64 cell) {
    return {((f32)(cell % b.cols) + 0.5f) * b.cell_size, ((f32)(cell / b.cols) + 0.5f) * b.cell_size};
}

// Columns and rows are compared rather than the indices, because consecutive indices can lie at
// opposite ends of two rows: with 10 columns, cells 9 and 10 differ by nine columns and one row.
bool side_neighbours(const Buildings& b, i64 p, i64 q) {
    const i64 dc = std::abs(p % b.cols - q % b.cols), dr = std::abs(p / b.cols - q / b.cols);
    return dc + dr == 1;
}

// Inside the play-area ring by the even-odd rule; everywhere without a ring.
bool in_play_area(V2 p) {
    const std::vector<V2>& r = install_world.ring;
    if (r.size() <= 2) return true;
    bool in = false;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        // The first test passes only when the edge's ends lie on different sides of p's height, so
        // the division never meets a zero difference in y.
        if ((r[i].y > p.y) != (r[j].y > p.y) && p.x < (r[j].x - r[i].x) * (p.y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
            in = !in;
    }
    return in;
}

u8 kind_at(const Buildings& b, i64 cell) { return cell >= 0 && cell < (i64)b.cells.size() ? b.cells[(size_t)cell] : 0; }

bool is_gate(const Buildings& b, i64 cell) { return b.gates.find(cell) != b.gates.end(); }

// The wall lies on an edge of zone z's corner ring.
bool wall_on_zone(const Barricade& w, const Safe_Zone& z) {
    const size_t n = z.corners.size();
    if (n < 2) return false;
    // Two corners make one edge; going round the ring would test the same edge twice.
    const size_t edges = n > 2 ? n : 1;
    for (size_t i = 0; i < edges; ++i)
        if (wall_on_edge(w.a, w.b, z.corners[i], z.corners[(i + 1) % n])) return true;
    return false;
}

f32 zoom_now() { return std::max(camera.zoom, 0.0001f); }

// The health share a piece's alpha carries.
f32 alpha_share(u32 color) { return std::clamp(((f32)(color >> 24) / 255.0f - 0.2f) / 0.8f, 0.0f, 1.0f); }

// from and to are distances along u from a, and w is the half width across. height only chooses
// between a flat quad and a prism; the prism's real height is piece_height.
void band_piece(V2 a, V2 u, V2 n, f32 from, f32 to, f32 w, u32 color, f32 height, f32 piece_height) {
    if (height <= 0) {
        add_quad(a + u * from - n * w, a + u * to - n * w, a + u * to + n * w, a + u * from + n * w, color);
    } else {
        add_wall_prism(a + u * from, a + u * to, n, w, piece_height, color);
    }
}

}  // namespace

// Fills st with stations in order along the axis: building cells before the wall, the wall's cells
// with any gap cells between them, then building cells after it. Both st and scratch are
// overwritten, so callers can reuse them between walls. A cell without an entry in colours gets 0.
// With no cells or no grid the band comes back undrawn and st is empty.
Wall_Band append_wall_band(std::span<const i64> cells, std::span<const u32> colours, V2 a, V2 b_pt, f32 hw,
                           std::vector<Wall_Station>* st, std::vector<i64>* scratch, f32 height) {
    const Buildings& B = buildings;
    Wall_Band out;
    out.start = a;
    st->clear();
    if (cells.empty() || B.cols <= 0) return out;
    const f32 cs = B.cell_size;
    V2 u = b_pt - a;
    f32 len = std::sqrt(v2_len2(u));
    // A wall whose ends coincide has no direction, so the line from its first to its last cell
    // stands in, and the x axis when there is just one cell.
    if (len > 0.001f) {
        u = u * (1.0f / len);
    } else {
        const V2 d = cell_centre(B, cells.back()) - cell_centre(B, cells.front());
        const f32 dl = std::sqrt(v2_len2(d));
        u = dl > 0 ? d * (1.0f / dl) : V2{1, 0};
    }
    const V2 n = {-u.y, u.x};
    out.axis = u;
    auto at_of = [&](i64 cell) { return v2_dot(cell_centre(B, cell) - a, u); };
    auto colour_at = [&](size_t i) { return i < colours.size() ? colours[i] : 0u; };

    // Up to two building cells past each end, so no gap shows between a wall
    // and the building it ends against.
    auto end_cells = [&](i64 from, V2 dir, std::vector<i64>* found) {
        found->clear();
        const V2 c = cell_centre(B, from);
        // Entry 0 of the walk is taken as the wall's own end cell, so entries 1 and 2 are the next
        // cells outward. The second is looked at only if the first is a building, which keeps the
        // extension unbroken.
        barricade_line_cells(&B, c, c + dir * (3 * cs), scratch, true);
        auto inside = [&](i64 cell) { return kind_at(B, cell) == Cell_Building && in_play_area(cell_centre(B, cell)); };
        if (scratch->size() >= 2 && inside((*scratch)[1])) {
            found->push_back((*scratch)[1]);
            if (scratch->size() >= 3 && inside((*scratch)[2])) found->push_back((*scratch)[2]);
        }
    };
    std::vector<i64> ends;
    end_cells(cells.front(), u * -1.0f, &ends);
    // end_cells lists cells going away from the wall, so at the front they are added in reverse.
    // The stations must rise along the axis: the spacing below clamps a negative distance to 0 and
    // would shrink pieces that are out of order.
    for (size_t k = ends.size(); k-- > 0;) {
        Wall_Station s;
        s.at = at_of(ends[k]);
        s.drawn = 1;
        s.building = 1;
        s.color = colour_at(0);
        st->push_back(s);
    }
    std::vector<i64> edge_walk;
    bool walked = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        // Consecutive cells that don't share a side leave a gap. The line from a to b is walked
        // once, on the first gap, and reused for later ones.
        if (i > 0 && !side_neighbours(B, cells[i - 1], cells[i])) {
            if (!walked) {
                barricade_line_cells(&B, a, b_pt, &edge_walk, true);
                walked = true;
            }
            const f32 lo = at_of(cells[i - 1]), hi = at_of(cells[i]);
            const f32 mn = std::min(lo, hi), mx = std::max(lo, hi);
            for (i64 cell : edge_walk) {
                const f32 t = at_of(cell);
                // Strictly between the two cells, so neither of them is added a second time.
                if (!(t > mn && t < mx)) continue;
                const u8 k = kind_at(B, cell);
                Wall_Station s;
                s.at = t;
                // Cells of another kind still become stations, only undrawn. They stop the pieces
                // on both sides from stretching into the opening, since each reaches at most
                // halfway to the next station.
                s.drawn = (k == Cell_Building || k == Cell_Sealed) && in_play_area(cell_centre(B, cell));
                s.building = k == Cell_Building;
                // A gap piece takes the colour of the nearer wall cell, and of the earlier one on
                // a tie.
                s.color = std::abs(t - lo) <= std::abs(hi - t) ? colour_at(i - 1) : colour_at(i);
                st->push_back(s);
            }
        }
        Wall_Station s;
        s.at = at_of(cells[i]);
        s.drawn = 1;
        s.color = colour_at(i);
        s.gate = is_gate(B, cells[i]);
        st->push_back(s);
    }
    end_cells(cells.back(), u, &ends);
    for (i64 cell : ends) {
        Wall_Station s;
        s.at = at_of(cell);
        s.drawn = 1;
        s.building = 1;
        s.color = colour_at(cells.size() - 1);
        st->push_back(s);
    }

    const f32 extra = std::max(config.gate_band_extra, 0.0f);
    const size_t m = st->size();
    // A piece reaches halfway to its neighbour, so adjacent pieces meet without overlap: with
    // stations at 1, 3 and 5 the middle one covers 2 to 4. The cap of one cell size keeps a
    // distant neighbour from stretching it, and the outer ends get half a cell.
    auto before = [&](size_t i) { return i == 0 ? cs / 2 : std::clamp(((*st)[i].at - (*st)[i - 1].at) / 2, 0.0f, cs); };
    auto after = [&](size_t i) { return i + 1 == m ? cs / 2 : std::clamp(((*st)[i + 1].at - (*st)[i].at) / 2, 0.0f, cs); };
    for (size_t i = 0; i < m; ++i) {
        const Wall_Station& s = (*st)[i];
        if (!s.drawn) continue;
        out.drawn = true;
        const f32 w = hw + (s.gate ? extra : 0.0f);
        // Damage lowers a prism, down to a quarter of the height. The health share is read back
        // from the colour's alpha: on a 4 m wall a half-healthy cell stands 4 x (0.25 + 0.75 x
        // 0.5) = 2.5 m high.
        band_piece(a, u, n, s.at - before(i), s.at + after(i), w, s.color, height,
                   height * (0.25f + 0.75f * alpha_share(s.color)));
    }
    // A post at each end of every run of gate pieces.
    const f32 post = hw + extra + std::max(config.gate_post_extra, 0.0f);
    const f32 post_h = std::max(config.gate_post_height, 0.0f);
    for (size_t i = 0; i < m; ++i) {
        const Wall_Station& s = (*st)[i];
        if (!s.gate) continue;
        // A lone gate cell is both first and last of its run and gets two posts.
        const bool first = i == 0 || !(*st)[i - 1].gate, last = i + 1 == m || !(*st)[i + 1].gate;
        for (int e = 0; e < 2; ++e) {
            if (e == 0 ? !first : !last) continue;
            const f32 t = e == 0 ? s.at - before(i) : s.at + after(i);
            // The 1 or 0 passed as height only selects prism or flat; the post's real height is
            // the last argument. Using post for both half length and half width makes it square in
            // plan.
            band_piece(a, u, n, t - post, t + post, post, s.color, height > 0 ? 1.0f : 0.0f,
                       post_h * (0.25f + 0.75f * alpha_share(s.color)));
        }
    }
    return out;
}

// Needs the stations, start, axis and half width of the band just built. The spacing, the gate
// width and the height by health repeat the formulas of append_wall_band, and a change to one side
// only would pull the outline off the pieces.
void wall_band_outline(std::span<const Wall_Station> st, V2 start, V2 u, f32 hw, f32 lw, u32 color, bool lifted,
                       u32 gate_color, f32 height) {
    const Buildings& B = buildings;
    const f32 cs = B.cell_size;
    const V2 n = {-u.y, u.x};
    const Camera_View view = camera_view_build();
    const f32 extra = std::max(config.gate_band_extra, 0.0f);
    const size_t m = st.size();
    // In the lifted view the stations inside buildings get no outline, so the frame closes where
    // the wall meets the building.
    auto shown = [&](size_t i) { return st[i].drawn && !(lifted && st[i].building); };
    auto width = [&](size_t i) { return hw + (st[i].gate ? extra : 0.0f); };
    for (size_t i = 0; i < m; ++i) {
        if (!shown(i)) continue;
        const Wall_Station& s = st[i];
        const f32 b0 = i == 0 ? cs / 2 : std::clamp((s.at - st[i - 1].at) / 2, 0.0f, cs);
        const f32 a0 = i + 1 == m ? cs / 2 : std::clamp((st[i + 1].at - s.at) / 2, 0.0f, cs);
        const f32 from = s.at - b0, to = s.at + a0, w = width(i);
        const f32 h = lifted ? height * (0.25f + 0.75f * alpha_share(s.color)) : 0.0f;
        const u32 c = s.gate ? gate_color : color;
        add_lifted_quad(view, start, u, n, from, to, w, w + lw, h, c);
        add_lifted_quad(view, start, u, n, from, to, -w - lw, -w, h, c);
        const bool prev = i > 0 && shown(i - 1), next = i + 1 < m && shown(i + 1);
        // The end caps extend by lw past both sides, which fills the corners where they meet the
        // long strips.
        if (!prev) add_lifted_quad(view, start, u, n, from - lw, from, -w - lw, w + lw, h, c);
        if (!next) add_lifted_quad(view, start, u, n, to, to + lw, -w - lw, w + lw, h, c);
        // Where the next piece is narrower (plain wall beside a gate), a
        // partial cap closes the step on both sides.
        if (next && width(i + 1) < w) {
            // With a gate half width of 1, a wall of 0.6 and a line of 0.1, the cap covers 0.6 to
            // 1.1 on one side and its mirror on the other.
            const f32 wn = width(i + 1);
            add_lifted_quad(view, start, u, n, to, to + lw, wn, w + lw, h, c);
            add_lifted_quad(view, start, u, n, to, to + lw, -w - lw, -wn, h, c);
        }
        if (prev && width(i - 1) < w) {
            const f32 wp = width(i - 1);
            add_lifted_quad(view, start, u, n, from - lw, from, wp, w + lw, h, c);
            add_lifted_quad(view, start, u, n, from - lw, from, -w - lw, -wp, h, c);
        }
    }
}

void append_wall(const Barricade& w, bool hovered, f32 height, std::vector<Wall_Station>* st,
                 std::vector<i64>* scratch, std::vector<u32>* colours) {
    // A wall still being built, or one without cells, adds nothing. st is then left as the
    // previous wall filled it.
    if (w.build_left > 0 || w.cells.empty()) return;
    const Config& k = config;
    const Buildings& B = buildings;
    const i64 top = std::clamp<i64>(k.wall_max_level, 1, 7);
    const i64 level = std::clamp<i64>(w.level, 1, top);
    // Runs from 0 at level 1 to 1 at the top level; a single level would divide by zero. With a
    // top of 5, level 3 gives 0.5, halfway between the two widths and colours. The second width is
    // the one reached at the top level, whatever that level is.
    const f32 t = top == 1 ? 0.0f : (f32)(level - 1) / (f32)(top - 1);
    const f32 width = std::max(k.barricade_width_level1 + (k.barricade_width_level5 - k.barricade_width_level1) * t, 0.05f);
    const f32 hw = width / 2;
    colours->assign(w.cells.size(), 0);
    Rgba base;
    for (int ch = 0; ch < 3; ++ch) {
        base[ch] = k.col_barricade[ch] + (k.col_barricade_full[ch] - k.col_barricade[ch]) * t;
        // Moves each channel 30 percent of the way to white: 0.5 becomes 0.65.
        if (hovered) base[ch] = base[ch] + (1 - base[ch]) * 0.3f;
    }
    base[3] = 1;
    const u32 wall_c = pack_color(base), gate_c = pack_color(k.col_gate);
    // The walls of a selected zone are drawn whole in the selection colour.
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    bool selected = false;
    for (i64 z : selection.zones)
        if (z >= 0 && z < (i64)zones.size() && wall_on_zone(w, zones[(size_t)z])) selected = true;
    const u32 selected_c = with_alpha(pack_color(k.col_selection), 1);
    for (size_t i = 0; i < w.cells.size(); ++i) {
        if (selected) {
            (*colours)[i] = selected_c;
            continue;
        }
        // A cell without a health entry counts as destroyed, while a wall whose full health is 0
        // or less counts as intact.
        const f32 hp = i < w.cell_hp.size() ? w.cell_hp[i] : 0.0f;
        const f32 s = w.full_hp <= 0 ? 1.0f : std::clamp(hp / w.full_hp, 0.0f, 1.0f);
        // Alpha carries the health as well as the look: half health gives 0.6. The 0.2 keeps a
        // destroyed cell visible. alpha_share undoes this formula to set the piece heights, so the
        // two must change together.
        const f32 alpha = 0.2f + 0.8f * s;
        (*colours)[i] = with_alpha(is_gate(B, w.cells[i]) ? gate_c : wall_c, alpha);
    }
    const size_t fill_before = fill_batch.positions.size();
    const Wall_Band band = append_wall_band(w.cells, *colours, w.a, w.b, hw, st, scratch, height);
    if (!hovered || !band.drawn) return;
    const f32 lw = 3.0f / zoom_now();
    const u32 outline = rgba(255, 245, 209, 242);
    // Taken after the band and before the outline, so that everything from here on is outline and
    // can be moved out in one cut.
    const size_t outline_start = fill_batch.positions.size();
    (void)fill_before;
    wall_band_outline(*st, band.start, band.axis, hw, lw, outline, height > 0, with_alpha(gate_c, 1), height);
    if (height > 0) {
        // In the 3D view the outline sits on the wall tops and is drawn after
        // the particles, so it moves to its own batch.
        Overlay_Batch& o = wall_outline_batch;
        // Positions and colours are copied and cut at the same index, since the two vectors must
        // stay equally long, one colour per vertex.
        o.positions.insert(o.positions.end(), fill_batch.positions.begin() + (i64)outline_start, fill_batch.positions.end());
        o.colors.insert(o.colors.end(), fill_batch.colors.begin() + (i64)outline_start, fill_batch.colors.end());
        fill_batch.positions.resize(outline_start);
        fill_batch.colors.resize(outline_start);
    }
}

namespace {

// Splits an edge's free cells into runs of side neighbours, each a band.
void preview_edge(V2 p, V2 q, u32 colour, f32 hw, std::vector<Wall_Station>* st, std::vector<i64>* scratch) {
    const Buildings& B = buildings;
    std::vector<i64> cells;
    barricade_line_cells(&B, p, q, &cells, false);
    size_t from = 0;
    // Goes one past the last cell so that the final run is closed too. Cells A, B, C with a break
    // after B give the runs A-B and C. With no free cells the loop does not run at all. Each run
    // is still measured from p along the whole edge, and is laid flat in either view.
    for (size_t i = 1; i <= cells.size(); ++i) {
        if (i < cells.size() && side_neighbours(B, cells[i - 1], cells[i])) continue;
        std::span<const i64> run(cells.data() + from, i - from);
        std::vector<u32> cols(run.size(), colour);
        if (!run.empty()) append_wall_band(run, cols, p, q, hw, st, scratch, 0);
        from = i;
    }
}

}  // namespace

void wall_verts_build(f32 height) {
    // The batches are emptied before the early return, so a world without a grid shows no walls
    // from the previous build.
    overlay_batch_clear(&fill_batch);
    overlay_batch_clear(&wall_outline_batch);
    wall_solid_batch.positions.clear();
    wall_solid_batch.colors.clear();
    const Buildings& B = buildings;
    if (B.cols <= 0) return;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    // A hovered index past the end of the list is treated as no hover, which lets the code below
    // index zones without a further test.
    const i64 h = hover_state.zone_hovered >= 0 && hover_state.zone_hovered < (i64)zones.size() ? hover_state.zone_hovered : -1;
    std::vector<Wall_Station> st;
    std::vector<i64> scratch;
    std::vector<u32> colours;
    // Walls of the hovered zone are held back and appended last, so they come after their
    // neighbours in the batch. A wall on an edge shared with another zone still goes in once, as
    // hovered.
    for (const Barricade& w : B.barricades)
        if (h < 0 || !wall_on_zone(w, zones[(size_t)h])) append_wall(w, false, height, &st, &scratch, &colours);
    if (h >= 0)
        for (const Barricade& w : B.barricades)
            if (wall_on_zone(w, zones[(size_t)h])) append_wall(w, true, height, &st, &scratch, &colours);

    // The previews of the walls a corner drag or the lasso would lay.
    const bool lasso = tool_state.zone_draw == Play_Mode::Build && !zone_state.draft.empty();
    if ((!lasso && !vertex_drag.active) || camera_intro.running || dev_state.cinematic) return;
    const f32 hw = std::max(config.barricade_width_level1, 0.05f) / 2;
    // A corner drag takes precedence; the lasso preview is not built while one is active.
    if (vertex_drag.active) {
        // Only the two edges at the moved corner of every record sharing it.
        const u32 colour = with_alpha(pack_color(config.col_barricade), 128.0f / 255.0f);
        const V2 ground = screen_to_ground(input.mouse_pos);
        std::vector<Corner_Link> links;
        safezone_corner_links(vertex_drag.zone, vertex_drag.corner, &links);
        for (const Corner_Link& l : links) {
            const std::vector<V2> ring = safezone_moved_ring(l.zone, l.corner, ground);
            const size_t n = ring.size(), k = (size_t)l.corner;
            // Also passes over a link whose corner no longer exists in the moved ring.
            if (n < 2 || k >= n) continue;
            if (n == 2) {
                preview_edge(ring[0], ring[1], colour, hw, &st, &scratch);
                continue;
            }
            // The two edges that meet at corner k, wrapping round the ring: with four corners and
            // k = 0 they are 3-0 and 0-1. A two-corner ring has just one edge and is handled
            // above, or it would be laid twice.
            preview_edge(ring[(k + n - 1) % n], ring[k], colour, hw, &st, &scratch);
            preview_edge(ring[k], ring[(k + 1) % n], colour, hw, &st, &scratch);
        }
        return;
    }
    std::vector<V2> ring;
    V2 point{};
    bool snapped = false;
    safezone_draft_ring(&ring, &point, &snapped);
    // The preview turns red when the draft costs more than the money at hand; a cost equal to it
    // still passes.
    const bool over = safezone_draft_cost() > stage_globals.money;
    const u32 colour = over ? rgba(242, 77, 64, 153) : with_alpha(pack_color(config.col_barricade), 128.0f / 255.0f);
    const size_t n = ring.size();
    // Three or more corners close into a ring, two give a single edge, and fewer draw nothing.
    const size_t edges = n > 2 ? n : (n == 2 ? 1 : 0);
    for (size_t i = 0; i < edges; ++i) preview_edge(ring[i], ring[(i + 1) % n], colour, hw, &st, &scratch);
}

// Builds and draws in one step because later builders clear fill_batch. It sends only that batch;
// the outlines and the solid prisms wait for wall_extras_draw and zone_walls_draw.
void build_wall_verts(const Mat4& mvp, f32 height) {
    wall_verts_build(height);
    poly_draw(mvp, fill_batch.positions, fill_batch.colors, 3, false, false, 0);
}

void wall_extras_draw(const Mat4& mvp) {
    poly_draw(mvp, wall_outline_batch.positions, wall_outline_batch.colors, 16, false, false, 0);
}

namespace {

void breach_rings() {
    const Zone_State& zs = zone_state;
    if (game_planning() || !zs.breach_tracking || zs.breach_marks.empty()) return;
    const Config& k = config;
    const f32 z = zoom_now(), cs = buildings.cell_size;
    const f32 w = k.barricade_breach_marker_width_px / z;
    // Below the minimum zoom the radius stops growing in metres, so the ring shrinks on screen.
    // With 20 px and a minimum zoom of 2 it is 10 m at zoom 1 or 2 and 5 m at zoom 4, but never
    // under one cell.
    const f32 r = std::max(k.barricade_breach_marker_radius_px / std::max(k.barricade_breach_marker_min_zoom, z), cs);
    const f32 ri = std::max(r - w / 2, 0.0f), ro = r + w / 2;
    const u32 c = pack_color(k.col_wall_breach_marker);
    for (const Breach_Mark& m : zs.breach_marks) {
        const V2 p = m.pos;
        for (int i = 0; i < 48; ++i) {
            const f32 a0 = (f32)i / 48 * 2 * PI, a1 = (f32)(i + 1) / 48 * 2 * PI;
            const V2 d0 = {std::cos(a0), std::sin(a0)}, d1 = {std::cos(a1), std::sin(a1)};
            add_quad(p + d0 * ri, p + d0 * ro, p + d1 * ro, p + d1 * ri, c);
        }
    }
}

// A disc whose opacity falls from alpha at the centre to 0.55 alpha at 0.4
// of the radius and to 0 at the rim.
void soft_disc(V2 c, f32 r, u32 colour, f32 alpha) {
    const u32 mid = with_alpha(colour, 0.55f * alpha), rim = with_alpha(colour, 0), centre = with_alpha(colour, alpha);
    Overlay_Batch& b = fill_batch;
    // Each of the forty slices takes three triangles, one from the centre to the inner ring and
    // two for the band out to the rim, which makes 360 vertices a disc. The fade comes from
    // blending the vertex alphas.
    for (int i = 0; i < 40; ++i) {
        const f32 a0 = (f32)i / 40 * 2 * PI, a1 = (f32)(i + 1) / 40 * 2 * PI;
        const V2 d0 = {std::cos(a0), std::sin(a0)}, d1 = {std::cos(a1), std::sin(a1)};
        vert(b, c, centre);
        vert(b, c + d0 * (0.4f * r), mid);
        vert(b, c + d1 * (0.4f * r), mid);
        vert(b, c + d0 * (0.4f * r), mid);
        vert(b, c + d0 * r, rim);
        vert(b, c + d1 * r, rim);
        vert(b, c + d0 * (0.4f * r), mid);
        vert(b, c + d1 * r, rim);
        vert(b, c + d1 * (0.4f * r), mid);
    }
}

// One of the safe-area regions of the open areas round the cell was breached.
bool cell_region_breached(i64 cell) {
    const Zone_State& zs = zone_state;
    i32 labels[8];
    const i64 n = cell_open_regions(cell, labels);
    for (i64 i = 0; i < n; ++i) {
        const i32 r = labels[i];
        // Labels that are negative or past the end of the breach list are passed over.
        if (r >= 0 && r < (i32)zs.region_breached.size() && zs.region_breached[(size_t)r]) return true;
    }
    return false;
}

void weak_glows(f64 t) {
    const Buildings& B = buildings;
    const Config& k = config;
    if (B.barricades.empty() || B.cols <= 0) return;
    const f32 L = std::clamp(k.barricade_weak_glow_below, 0.0f, 1.0f);
    // The limit is a divisor in the glow below, so 0 has to leave here.
    if (L == 0) return;
    const f32 period = k.barricade_weak_glow_pulse_seconds;
    // A cosine pulse, 1 at the start of a period and 0 halfway through. The remainder is taken in
    // f64, so a large clock value doesn't lose the phase. A period of 0 or less holds the pulse at
    // 1.
    const f32 p = period <= 0 ? 1.0f : (f32)(std::cos(2 * PI * std::fmod(t / period, 1.0)) * 0.5 + 0.5);
    const f32 depth = std::clamp(k.barricade_weak_glow_pulse, 0.0f, 1.0f);
    const f32 z = zoom_now(), cs = B.cell_size;
    const u32 colour = pack_color(k.col_wall_weak_glow);
    const bool breach_check = zone_state.breach_tracking && !game_planning();
    for (const Barricade& w : B.barricades) {
        if (w.build_left > 0 || w.full_hp <= 0 || w.cells.empty()) continue;
        auto share = [&](size_t i) {
            const f32 hp = i < w.cell_hp.size() ? w.cell_hp[i] : 0.0f;
            return std::clamp(hp / w.full_hp, 0.0f, 1.0f);
        };
        size_t first_low = w.cells.size();
        for (size_t i = 0; i < w.cells.size(); ++i)
            if (share(i) < L) {
                first_low = i;
                break;
            }
        if (first_low == w.cells.size()) continue;
        // Only the wall's first weak cell is tested, and its answer drops or keeps the glows of
        // the whole wall.
        if (breach_check && cell_region_breached(w.cells[first_low])) continue;
        auto glow = [&](size_t i) {
            const f32 s = share(i);
            // How far the cell is below the limit, from 0 at the limit to 1 at no health. A limit
            // of 0.5 and a share of 0.2 give 0.6; with radii from 10 to 30 px that makes 22 px.
            const f32 d = 1 - s / L;
            // The pulse scales the radius about its middle value: a depth of 0.4 swings it between
            // 0.8 and 1.2 times. It is applied after the one-cell minimum, so a glow can dip below
            // a cell at its smallest.
            const f32 radius = std::max((k.barricade_weak_glow_radius_min_px +
                                         (k.barricade_weak_glow_radius_max_px - k.barricade_weak_glow_radius_min_px) * d) / z,
                                        cs) * ((p - 0.5f) * depth + 1);
            // The alpha pulses downward only: a depth of 0.4 takes it between 0.6 and 1 times.
            const f32 alpha = std::clamp((k.barricade_weak_glow_alpha_min +
                                          (k.barricade_weak_glow_alpha_max - k.barricade_weak_glow_alpha_min) * d) *
                                             (depth * p + 1 - depth),
                                         0.0f, 1.0f);
            if (radius > 0 && alpha > 0) soft_disc(cell_centre(B, w.cells[i]), radius, colour, alpha);
        };
        // Windows of at most ten cells below the line, one glow at each
        // window's weakest cell.
        i64 weakest = -1, in_window = 0;
        // Goes one past the end so that a window reaching the last cell still gets its glow; low
        // is false there before share is called. A run of 13 weak cells makes windows of ten and
        // three, hence two glows. On equal health the earlier cell keeps the glow.
        for (size_t i = 0; i <= w.cells.size(); ++i) {
            const bool low = i < w.cells.size() && share(i) < L;
            if (low) {
                if (weakest < 0 || share(i) < share((size_t)weakest)) weakest = (i64)i;
                in_window++;
            }
            if ((!low || in_window == 10) && weakest >= 0) {
                glow((size_t)weakest);
                weakest = -1;
                in_window = 0;
            }
        }
    }
}

}  // namespace

void breach_marks_verts(f64 t) {
    overlay_batch_clear(&fill_batch);
    breach_rings();
    weak_glows(t);
}

void breach_marks_build(const Mat4& mvp) {
    // The steady clock, in seconds, drives the pulse, so a change to the system time can't make it
    // jump.
    breach_marks_verts((f64)clock_steady_ns() / 1e9);
    poly_draw(mvp, fill_batch.positions, fill_batch.colors, 17, false, false, 0);
}

void rebuild_bridge_gap_batch() {
    Gpu_Mesh& mesh = world_meshes.bridge_gaps;
    // Released before the early return, so the old mesh doesn't stay on when the gaps are gone.
    mesh_release(&mesh);
    const Buildings& B = buildings;
    if (B.bridge_gaps.empty() || B.cols <= 0 || !gpu_valid()) return;
    const f32 cs = B.cell_size;
    std::vector<V2> v;
    for (i64 cell : B.bridge_gaps) {
        const f32 x = (f32)(cell % B.cols), y = (f32)(cell / B.cols);
        // Each gap becomes a square three cells wide, one cell past the gap on every side. Column
        // 5 with 2 m cells spans x from 8 to 14.
        const V2 p0 = {(x - 1) * cs, (y - 1) * cs}, p1 = {(x + 2) * cs, (y + 2) * cs};
        v.insert(v.end(), {p0, {p1.x, p0.y}, p1, p0, p1, {p0.x, p1.y}});
    }
    std::vector<u32> white(v.size(), 0xFFFFFFFFu);
    mesh = mesh_make_2d(v, white);
}

// Draws the solid batch as wall_verts_build left it, so the build has to run earlier in the frame.
void zone_walls_draw(const Mat4& mvp) {
    solid_slot_draw(mvp, wall_solid_batch.positions, wall_solid_batch.colors, Solid_Slot::Zone_Walls);
}

void weak_point_ring() {
    Wall_Weakest w;
    if (!hover_zone_weakest(&w) || w.cell < 0 || !w.damaged) return;
    const Buildings& B = buildings;
    if (B.cols <= 0) return;
    const f32 s = B.cell_size;
    const V2 c = {((f32)(w.cell % B.cols) + 0.5f) * s, ((f32)(w.cell / B.cols) + 0.5f) * s};
    // Three quarters of a cell, but at least 14 px so that it can be seen from afar. With 2 m
    // cells that is 7 m at zoom 2 and 1.5 m at zoom 20.
    const f32 r = std::max(s * 0.75f, 14 / std::max(camera.zoom, 0.0001f));
    // Over everything else, so the weak spot shows through units and roofs.
    lines_to_alt = true;
    add_circle(c, r, 255u | 82u << 8 | 66u << 16 | 255u << 24, 24);
    lines_to_alt = false;
}
