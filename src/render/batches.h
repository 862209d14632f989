// Streamed batches and GPU slots: every world drawing is built on the
// processor as plain vertex arrays and handed here, which uploads each batch
// into its own pair of GPU buffers (a slot: a dynamic buffer may be updated
// only once a frame) and draws it with the fixed pipelines of the set-up.
// Also the persistent meshes (Gpu_Mesh) and the outside tint: the uniform
// block that drains the colour from whatever lies past the play area.
//
// Slot owners (poly slots): 0 zone fills 2nd layer / editor; 1 zone fills;
// 2 range fills (stencil cap); 3 wall mesh; 4 ground effect cells; 5 glow
// overlays 1st set / editor / globe; 6 selection brackets / editor; 7 C4
// charge marks; 8 glow overlays 2nd set; 9 play-area veil / editor; 10 flat shapes of
// the 3D sprite flush; 11 flat bullet tracers; 12 building debug cells / editor
// warnings; 13
// hunt field; 14 armed-tool circles; 15 their hidden part; 16 wall extras; 17
// breach marks; 18 AC-130 layer; 19 AC-130 shadow; 20 collapse debris; 21
// flat collapse dust; 22 screen flash (the reveal fade); 23 UI layer 12 shapes; 24 globe; 25
// paint brush (its own, so the C4 marks' slot is updated once a frame).
// Line slots: 0 overlay lines; 1 second line batch; 2 the globe's satellite
// trails; 3 the globe's lines; 4 its pin lines.
//
// Entry points: poly_draw, tracer_draw, solid3d_draw, mesh_upload,
// mesh_draw_solid, solid_slot_draw, mesh_draw, sprite3d_batch_draw,
// particles_draw, zone_mesh_draw, draw_glow_max_stream, dead_ground_draw, outside_tint_block,
// mesh_make_2d, mesh_recolor, zone_mesh_make, batches_reset. Frame thread, inside the scene pass (uploads run at once).
#pragma once
#include <span>
#include <unordered_map>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "render/sprites.h"

struct Poly_Slot {
    u32 pos_buf = 0;   // position buffer
    u32 col_buf = 0;   // colour buffer
    i64 capacity = 0;  // vertices
};

struct Particle_Slot {
    u32 inst_buf = 0;
    i64 capacity = 0;  // instances
};

struct Sprite3d_Slot_Bufs {
    u32 pos_buf = 0, uv_buf = 0, col_buf = 0;
    i64 capacity = 0;
};

// A persistent mesh: positions and RGBA8 colours, count vertices.
struct Gpu_Mesh {
    u32 pos_buf = 0;
    u32 col_buf = 0;
    i64 count = 0;  // vertex count (or capacity, for meshes grown by mesh_upload)
};

// A safe-zone mesh: one position buffer and two colour streams.
struct Zone_Mesh {
    u32 pos_buf = 0;
    u32 col_a = 0, col_b = 0;
    i64 count = 0;
};

// The globe's slots: its triangles, its satellite dots, its three line batches.
constexpr int GLOBE_POLY_SLOT = 24, GLOBE_DOT_POLY_SLOT = 5;
constexpr int GLOBE_TRAIL_LINE_SLOT = 2, GLOBE_LINE_SLOT = 3, GLOBE_PIN_LINE_SLOT = 4;

enum class Fx3d_Slot : u8 { Bullet = 0, Smoke = 1, Machine = 2, Bldg_Glow = 3 };
enum class Solid_Slot : u8 { Zone_Walls = 0, Collapse = 1 };

// A particle as the GPU reads it (32 bytes).
struct Particle_Instance {
    f32 pos[2];      // centre, world x and y
    f32 axis[2];     // half-length vector of the long axis
    u16 uv[4];       // atlas rectangle corners, 0..65535
    u32 color;       // RGBA8
    u8 add;          // 255 = fully additive
    u8 width;        // half-width across the axis, value / 64 of the axis length
    u16 height;      // height above ground, 1/16 world unit
};
static_assert(sizeof(Particle_Instance) == 32);

constexpr int POLY_SLOTS = 26, LINE_SLOTS = 5, FX3D_SLOTS = 4, PARTICLE_SLOTS = 3, SPRITE3D_SLOTS = 3, SOLID_SLOTS = 2;

struct Batch_State {
    Poly_Slot poly_slots[POLY_SLOTS];
    Poly_Slot line_slots[LINE_SLOTS];
    Poly_Slot fx3d_slots[FX3D_SLOTS];
    Particle_Slot particle_slots[PARTICLE_SLOTS];
    Sprite3d_Slot_Bufs sprite3d_slots[SPRITE3D_SLOTS];
    Gpu_Mesh solid_meshes[SOLID_SLOTS];
    Poly_Slot glow_a, glow_b, glow_mask;  // the special-building glow stream: colours, fades, silhouette
    std::vector<u32> glow_white;          // opaque white for the silhouette
    u32 line_hidden_pipeline = 0;  // made on demand
    f32 line_hidden_alpha = -1;    // the alpha it was made with
    // outside tint
    u32 out_mask = 0;               // view of the outside mask, 0 while none
    u32 out_mask_img = 0;           // its image
    f32 out_rect[4] = {0, 0, 1, 1}; // mask corner x, y, 1 / width, 1 / height
    f32 out_look[4] = {0, 1, 1, 0}; // strength, saturation, brightness, unused
    bool out_tint_on = false;
    u32 particle_atlas_view = 0;    // the particle atlas, 0 while none
    // dead-ground tile groups (keyed row * groups_per_row + column)
    std::unordered_map<i64, Gpu_Mesh> dead_ground_groups;
    i64 grid_cols = 0, grid_rows = 0;  // the obstacle grid the groups cover
    f32 cell_size = 2.0f;
};

extern Batch_State batches;

// The 32-byte outside tint block for a draw now.
struct Outside_Tint_Block {
    f32 rect[4];
    f32 look[4];
};
Outside_Tint_Block outside_tint_block();

void poly_draw(const Mat4& mvp, std::span<const V2> positions, std::span<const u32> colors, int slot, bool front,
               bool hidden, i64 layers);
void tracer_draw(const Mat4& mvp, std::span<const V2> positions, std::span<const u32> colors, int slot, bool depth,
                 f32 hidden_alpha);
void solid3d_draw(const Mat4& mvp, std::span<const V3> positions, std::span<const u32> colors, Fx3d_Slot slot);
i64 mesh_upload(Gpu_Mesh* mesh, std::span<const V3> positions, std::span<const u32> colors);
void mesh_draw_solid(const Mat4& mvp, u32 pipeline, const Gpu_Mesh& mesh, i64 count);
void solid_slot_draw(const Mat4& mvp, std::span<const V3> positions, std::span<const u32> colors, Solid_Slot slot);
void mesh_draw(const Mat4& mvp, const Gpu_Mesh& mesh, u32 pipeline);
void sprite3d_batch_draw(const Mat4& mvp, std::span<const V3> positions, std::span<const V2> uvs,
                         std::span<const u32> colors, const Sprite& texture, Sprite3d_Slot slot);
void particles_draw(const Mat4& mvp, std::span<const Particle_Instance> instances, int slot, const f32 right[3],
                    const f32 up[3], u32 pipeline);
void zone_mesh_draw(const Mat4& mvp, const Zone_Mesh& mesh);
// The special-building glow in the max-blend glow pass: positions with their
// colours and fades (alpha = 1 - opacity), so that overlapping glow takes the
// strongest opacity; the glow is kept off the mask triangles (the buildings'
// silhouettes). Uses the scene target's alpha as scratch.
void draw_glow_max_stream(const Mat4& mvp, std::span<const V2> positions, std::span<const u32> colors_a,
                          std::span<const u32> colors_b, std::span<const V2> mask_positions);
// The group side in cells for a grid: 256, 512, ... until at most 1024 groups.
i64 dead_ground_group_side(i64 cols, i64 rows);
// Draws the dead-ground groups that meet the view's world bounds.
void dead_ground_draw(const Mat4& mvp, Rect view_bounds);
// Builds a persistent 2D mesh (immutable buffers) from positions and colours.
Gpu_Mesh mesh_make_2d(std::span<const V2> positions, std::span<const u32> colors);
void mesh_release(Gpu_Mesh* mesh);
// The mesh's colours replaced whole, its positions kept; nothing unless the
// mesh holds exactly that many vertices.
void mesh_recolor(Gpu_Mesh* mesh, std::span<const u32> colors);
// Builds a safe-zone mesh (immutable buffers): positions and its two colour
// streams; empty (all ids 0) when there are no vertices.
Zone_Mesh zone_mesh_make(std::span<const V2> positions, std::span<const u32> colors_a, std::span<const u32> colors_b);
void zone_mesh_release(Zone_Mesh* mesh);
// Forgets every slot (their GPU objects die with the layer).
// A test seam: only tests call it; the game does not.
void batches_reset();
