/*
 * Builds upright quads along the cell edges where water meets land and draws them as one solid
 * mesh. water_banks_sync compares its inputs with the key kept in water_banks and, on a
 * difference, has water_bank_faces scan the grid into arrays that become new buffers.
 * water_banks_draw shows whatever the last sync left, so the sync comes first in a frame.
 */
#include "render/water_banks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "config/config.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/water.h"
#include "world/buildings.h"
#include "world/walls.h"

Water_Banks water_banks;

namespace {

constexpr f32 DEG_TO_RAD = 0.017453292519943295f;

// Water: open water, a bridge deck, or a wall standing on either.
bool is_water(const Buildings& b, i64 cell, bool decks) {
    const u8 k = b.cells[(size_t)cell];
    if (k == Cell_Water) return true;
    if (decks && bit_get(b.bridge, cell)) return true;
    return k == Cell_Wall && barricade_cell_on_bridge(&b, cell);
}

struct Face_Sink {
    f32 depth;
    u32 color;
    f32 sun_sin, sun_cos, lit, dark;
    std::vector<V3>* pos;
    std::vector<u32>* col;

    // The face looks to the right of the way from p0 to p1, so callers choose the order of the
    // ends to turn it toward the water. Both the normal and the vertex order, which culling relies
    // on, follow from that.
    void face(V2 p0, V2 p1) const {
        const V2 d = p1 - p0;
        const f32 len = std::sqrt(v2_len2(d));
        if (len < 0.0001f) return;
        const V3 v[6] = {{p0.x, p0.y, -depth}, {p1.x, p1.y, -depth}, {p1.x, p1.y, 0},
                         {p0.x, p0.y, -depth}, {p1.x, p1.y, 0},      {p0.x, p0.y, 0}};
        pos->insert(pos->end(), v, v + 6);
        const f32 nx = d.y / len, ny = -d.x / len;
        // Maps the facing from -1..1 onto dark..lit: a wall side-on to the sun, with lit 1.0 and
        // dark 0.6, gets 0.8.
        const f32 shade = ((nx * sun_sin + ny * sun_cos) * 0.5f + 0.5f) * (lit - dark) + dark;
        u32 c = 0xFF000000u;
        for (int k = 0; k < 3; k++) {
            const f32 ch = (f32)((color >> (8 * k)) & 0xFF) * shade;
            // The clamp keeps a shade above 1 from spilling into the next channel. Alpha stays 255
            // whatever color holds.
            c |= (u32)std::clamp(ch, 0.0f, 255.0f) << (8 * k);
        }
        col->insert(col->end(), 6, c);
    }
};

}  // namespace

void water_bank_faces(const Buildings& b, f32 depth, u32 color, f32 sun_from_deg, f32 lit, f32 dark,
                      std::vector<V3>* positions, std::vector<u32>* colors) {
    positions->clear();
    colors->clear();
    const i64 cols = b.cols, rows = b.rows;
    if (cols <= 0 || rows <= 0 || (i64)b.cells.size() < cols * rows || depth <= 0) return;
    const Face_Sink sink{depth,
                         color,
                         std::sin(sun_from_deg * DEG_TO_RAD),
                         std::cos(sun_from_deg * DEG_TO_RAD),
                         lit,
                         dark,
                         positions,
                         colors};
    // One bit a cell in 64-bit words, rounded up: 100 x 50 cells need 79 words. With another size
    // the deck bits are not read.
    const bool decks = (i64)b.bridge.size() == (cols * rows + 63) / 64;
    const f32 s = b.cell_size;
    // Horizontal shores, between rows r and r + 1: run side 1 = water below (row r).
    for (i64 r = 0; r + 1 < rows; r++) {
        const f32 y = (f32)(r + 1) * s;
        i64 start = -1, side = 0;
        // Goes one step past the last column, where now stays 0, so a run reaching the map's edge
        // is closed too.
        for (i64 c = 0; c <= cols; c++) {
            i64 now = 0;
            if (c < cols) {
                const bool lo = is_water(b, r * cols + c, decks), hi = is_water(b, (r + 1) * cols + c, decks);
                now = lo == hi ? 0 : lo ? 1 : 2;
            }
            // A change from 1 straight to 2 also ends the run, as the two sides face opposite
            // ways. Sides 0, 1, 1, 0 with 4 m cells give one face from x 4 to 12.
            if (now != side) {
                if (side != 0) {
                    const V2 a = {(f32)start * s, y}, e = {(f32)c * s, y};
                    side == 1 ? sink.face(a, e) : sink.face(e, a);
                }
                side = now;
                start = c;
            }
        }
    }
    // Vertical shores, between columns c and c + 1: run side 1 = water left (column c).
    for (i64 c = 0; c + 1 < cols; c++) {
        const f32 x = (f32)(c + 1) * s;
        i64 start = -1, side = 0;
        for (i64 r = 0; r <= rows; r++) {
            i64 now = 0;
            if (r < rows) {
                const bool lo = is_water(b, r * cols + c, decks), hi = is_water(b, r * cols + c + 1, decks);
                now = lo == hi ? 0 : lo ? 1 : 2;
            }
            if (now != side) {
                if (side != 0) {
                    const V2 a = {x, (f32)start * s}, e = {x, (f32)r * s};
                    // The ends are swapped compared with the horizontal case: going up in y, the
                    // right-hand side is +x, which is the water only for side 2.
                    side == 1 ? sink.face(e, a) : sink.face(a, e);
                }
                side = now;
                start = r;
            }
        }
    }
}

void water_banks_sync() {
    Water_Banks& w = water_banks;
    const Config& k = config;
    const Buildings& b = buildings;
    const f32 depth = std::max(k.view3d_water_depth, 0.0f);
    // Cell contents are not compared; the level texture's id and the grid's size stand for the
    // map. keyed forces the first build even if all values match the defaults.
    if (w.keyed && w.level_image == water_level.image && w.cols == b.cols && w.rows == b.rows && w.depth == depth &&
        std::memcmp(w.color, k.col_water_bank, sizeof w.color) == 0 && w.sun_from == k.view3d_sun_from &&
        w.lit == k.view3d_wall_shade_lit && w.dark == k.view3d_wall_shade_dark)
        return;
    w.keyed = true;
    w.level_image = water_level.image;
    w.cols = b.cols;
    w.rows = b.rows;
    w.depth = depth;
    std::memcpy(w.color, k.col_water_bank, sizeof w.color);
    w.sun_from = k.view3d_sun_from;
    w.lit = k.view3d_wall_shade_lit;
    w.dark = k.view3d_wall_shade_dark;
    std::vector<V3> pos;
    std::vector<u32> col;
    if (w.level_image != 0) {
        u32 c = 0;
        for (int i = 0; i < 4; i++)
            c |= (u32)std::lround(std::clamp(k.col_water_bank[i], 0.0f, 1.0f) * 255) << (8 * i);
        water_bank_faces(b, depth, c, k.view3d_sun_from, k.view3d_wall_shade_lit, k.view3d_wall_shade_dark, &pos,
                         &col);
    }
    // Released before the empty check, so a map without shores does not keep the previous map's
    // banks.
    mesh_release(&w.mesh);
    if (pos.empty()) return;
    // The pipeline outlives rebuilds. Back faces are culled, so a bank shows only from its water
    // side.
    if (!w.pipeline) {
        Gpu_Pipeline_Desc p = solid3d_pipeline_desc(&w.shader);
        p.cull = Gpu_Cull::Back;
        p.winding = Gpu_Winding::CCW;
        p.label = "water_bank_pipeline";
        w.pipeline = gpu_make_pipeline(p);
    }
    auto buffer = [](const void* data, size_t bytes, const char* label) {
        Gpu_Buffer_Desc d;
        d.size = bytes;
        d.data = {data, bytes};
        d.label = label;
        return gpu_make_buffer(d);
    };
    w.mesh.pos_buf = buffer(pos.data(), pos.size() * 12, "water_bank_pos");
    w.mesh.col_buf = buffer(col.data(), col.size() * 4, "water_bank_col");
    w.mesh.count = (i64)pos.size();
}

void water_banks_draw(const Mat4& mvp) {
    const Water_Banks& w = water_banks;
    if (w.mesh.count > 0 && w.pipeline) mesh_draw_solid(mvp, w.pipeline, w.mesh, w.mesh.count);
}

void water_banks_release() {
    Water_Banks& w = water_banks;
    mesh_release(&w.mesh);
    gpu_destroy_pipeline(w.pipeline);
    gpu_destroy_shader(w.shader);
    // Clearing the record also clears keyed, so the next sync builds the mesh and pipeline again.
    w = Water_Banks{};
}
