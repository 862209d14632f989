// Sprites: textured quads drawn from PNG images under art/. sprite_get turns
// an image path into a Sprite once (decoded with stb_image, uploaded with a
// full mip chain, its opaque box measured, its outline traced) and caches it
// by path, failures too. Drawers queue quads into one of nine 2D rows
// (sprite_quad, sprite_quad_corners) or, through the art target, into the 3D
// sprite batch (sprite3d_quad); sprite_flush and art_flush sort, upload and
// draw them.
//
// Entry points: sprite_get, art_sprite_get, sprite_png_decode, sprite_make, sprite_halve, sprite_release,
// sprite_quad, sprite_quad_corners, sprite3d_quad, sprite3d_oriented_quad, sprite_flush, art_flush,
// sprites_reset. Frame thread only.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "render/view.h"

// One loaded texture; a zero Sprite (ok false) stands for a missing image.
struct Sprite {
    u32 view = 0;           // texture view (the image is reached through it)
    i64 width = 0, height = 0;
    f32 uv_min[2] = {0, 0};  // top-left of the opaque box, texture units
    f32 uv_max[2] = {0, 0};  // bottom-right of the opaque box
    bool ok = false;
};

struct Sprite_Quad {
    Sprite sprite;
    V2 pos[6];      // the two triangles' corners
    V2 uv[6];
    u32 color = 0xFFFFFFFFu;  // RGBA8 tint, red in the low byte
    u8 layer = 0;   // sort key above the texture
};

struct Sprite3d_Quad {
    Sprite sprite;
    V3 pos[6];      // x, y, height
    V2 uv[6];
    u32 color = 0xFFFFFFFFu;
    u8 layer = 0;
};

struct Sprite_Row {
    std::vector<Sprite_Quad> quads;
    u32 pos_buf = 0, uv_buf = 0, col_buf = 0;  // stream vertex buffers, 8, 8 and 4 bytes a vertex
    i64 capacity = 0;                          // vertices the buffers hold
};

struct Sprite3d_Row {
    std::vector<Sprite3d_Quad> quads;
    u32 pos_buf = 0, uv_buf = 0, col_buf = 0;  // 12, 8 and 4 bytes a vertex
    i64 capacity = 0;
};

constexpr int SPRITE_ROWS = 9;
extern Sprite_Row sprite_rows[SPRITE_ROWS];
extern Sprite3d_Row sprite3d_quads;

enum class Sprite3d_Slot : u64 { Dust = 0, Mushroom = 1, Mushroom_Glow = 2 };

// Where the art layer's drawing goes (set by whoever draws world art).
struct Art_Target {
    Camera_View view;
    f32 height = 0;        // altitude of the art now drawn, metres
    bool solid = false;    // machine sides as 3D solids
    bool sprites3d = false;  // sprite3d_quad queues into sprite3d_quads
    bool shadow = false;   // shadow pass: every colour becomes shadow_color
    u32 shadow_color = 0;
    i64 row = 0;           // the 2D row sprite3d_quad falls back to
    std::vector<V2>* fill_pos = nullptr;  // the art layer's flat triangles
    std::vector<u32>* fill_col = nullptr;
};
extern Art_Target art_target;
// The art layer's 3D solid batch, drawn by art_flush in the Machine slot.
extern std::vector<V3> art_solid_pos;
extern std::vector<u32> art_solid_col;

// The cached sprite of an image path (empty path: a zero Sprite, not cached).
Sprite sprite_get(std::string_view path);
// An image named by an [art] key (mods may set them): only a relative path
// inside the game's art/ folder is opened; an absolute path, a ".." or "."
// step, a backslash or a symbolic link anywhere on the way gives a zero Sprite.
Sprite art_sprite_get(std::string_view path);
// The test art_sprite_get makes, with the game folder given ("" = the current folder).
bool art_path_ok(std::string_view game_dir, std::string_view path);
// A texture from tightly packed RGBA8 rows, top row first; the caller keeps
// the pixels. Zero Sprite (nothing made) for a bad size or too few bytes.
Sprite sprite_make(const u8* pixels, size_t byte_count, i64 width, i64 height);
// One mip step: half size (at least 1), alpha-weighted 2x2 averages.
std::vector<u8> sprite_halve(const u8* pixels, i64 width, i64 height, i64* out_w, i64* out_h);
// Decodes an 8-bit PNG of at most 8192 x 8192 into RGBA8 rows, adding an
// opaque alpha where the file has none; false for anything else (other
// formats, 16-bit channels, broken files).
bool sprite_png_decode(std::string_view bytes, std::vector<u8>* out, i64* width, i64* height);
// Frees a sprite made with sprite_make (never one of the cache).
void sprite_release(Sprite* s);

void sprite_quad(V2 centre, V2 dir, f32 length, f32 width, u32 color, const Sprite& sprite, int row);
// a takes the image's bottom-left, b its bottom-right, c top-right, d top-left.
void sprite_quad_corners(V2 a, V2 b, V2 c, V2 d, u32 color, const Sprite& sprite, int row, u8 layer);
void sprite3d_quad(V2 centre, V2 dir, f32 length, f32 width, u32 color, const Sprite& sprite, f32 height, u8 layer);
// An image laid along a direction in 3D (x, y on the ground, z the height):
// nose along `forward`, `length` long, as wide as the image's proportions
// make it, its top edge toward `side` (only the part of it square to the
// nose counts; with none, the level side). Each corner is raised to its own
// height through the art target's camera, or queued in 3D when the target
// takes 3D sprites. False, and nothing queued, for a forward of no length,
// a length not above 0, an image without pixels or a value not finite.
bool sprite3d_oriented_quad(V3 centre, V3 forward, V3 side, f32 length, const Sprite& sprite, u32 color, u8 layer);
// Its corners in 3D: image bottom-left, bottom-right, top-right, top-left.
bool sprite3d_oriented_corners(V3 centre, V3 forward, V3 side, f32 length, const Sprite& sprite, V3 out[4]);
// Draws one row with the matrix; does not empty it.
void sprite_flush(const Mat4& m, int row);
// The battle frame's one draw of the art layer: its flat triangles, its 3D
// solids, the 3D sprites and row 0.
void art_flush(const Mat4& m);
// Forgets the cache and the rows (their GPU objects die with the layer).
// A test seam: only tests call it; the game does not.
void sprites_reset();
