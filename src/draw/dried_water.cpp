/*
 * Builds one mesh from the cell runs of the ponds in nuke, two triangles per run. The dirty flag
 * and the last built colour, both kept in nuke, decide whether a frame has work to do.
 */
#include "draw/dried_water.h"

#include <vector>

#include "abilities/nuke.h"
#include "config/config.h"
#include "draw/world_meshes.h"
#include "render/batches.h"
#include "world/buildings.h"

void dried_water_release() {
    mesh_release(&world_meshes.dried_water);
    world_meshes.dried_water = Gpu_Mesh{};
}

void update_dried_water() {
    const u32 color = rgba8_pack(config.col_dried_water);
    Gpu_Mesh& m = world_meshes.dried_water;
    // A colour change alone matters only if something is drawn; an empty mesh takes the current
    // colour at its next dirty build.
    if (!nuke.dried_water_dirty && !(color != nuke.built_color && m.count > 0)) return;
    nuke.dried_water_dirty = false;
    nuke.built_color = color;
    mesh_release(&m);
    m = Gpu_Mesh{};
    const f32 c = buildings.cell_size;
    std::vector<V2> pos;
    for (const Dried_Pond& pond : nuke.ponds)
        for (i64 k = pond.first_run; k < pond.first_run + pond.run_count; ++k) {
            const Dried_Run& run = nuke.runs[(size_t)k];
            // col_last is inclusive, hence the + 1: columns 3 to 5 with cell size 4 span x 12 to
            // 24.
            const f32 x0 = (f32)run.col_first * c, x1 = (f32)(run.col_last + 1) * c;
            const f32 y0 = (f32)run.row * c, y1 = (f32)(run.row + 1) * c;
            pos.insert(pos.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
        }
    if (pos.empty()) return;
    const std::vector<u32> colors(pos.size(), color);
    m = mesh_make_2d(pos, colors);
}
