// The particle texture atlas: the flame, smoke-puff and gas-wisp images named
// by [art] packed into one square premultiplied texture with four mip levels,
// so every particle draw is one instanced call without texture switches. The
// particle builders read where each image lies (`particle_atlas`); the
// particle draw samples the texture through batches.particle_atlas_view.
//
// Entry points: particle_atlas_sync (start-up and after every configuration
// load; returns at once unless a path changed), particle_atlas_pack,
// particle_atlas_release. Frame thread only.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

enum class Particle_Image : u64 { Flame = 0, Smoke = 1, Wisp = 2 };
constexpr int PARTICLE_IMAGES = 3;

struct Particle_Place {
    u16 rect[4] = {0, 0, 0, 0};  // u0, v0, u1, v1 of the opaque box, 1/65535 of the atlas side, v down
    f32 aspect = 0;              // box height / box width: a quad is drawn this many times as tall as wide
    bool present = false;        // loaded and placed in the atlas
};

struct Particle_Atlas {
    Particle_Place places[PARTICLE_IMAGES];
    bool made = false;          // the pixels were packed
    u32 image = 0, view = 0;    // the texture (0 when none)
    bool had_pipeline = false;  // whether the particle pipeline existed at the last sync
    bool synced = false;        // a sync ran since start-up
    std::string signature;      // the three paths joined with NUL bytes, as last synced
    i64 side = 0;               // atlas side in pixels (0 when nothing was packed)
};

extern Particle_Atlas particle_atlas;

inline const Particle_Place& particle_place(Particle_Image i) { return particle_atlas.places[(int)i]; }

// Brings the atlas in line with the current [art] paths.
void particle_atlas_sync();
// The same with the art paths read under a game folder ("" = the current one).
void particle_atlas_sync_in(std::string_view game_dir);
// Packs square cells (power-of-two sides) into the smallest square atlas the
// placing rule fits: largest cells first (stable), each at the first free
// position of its own size scanning rows from the top. Returns the side and
// each cell's top-left corner (x, y pairs, in the cells' given order).
i64 particle_atlas_pack(std::span<const i64> cells, std::vector<i64>* xy);
// Destroys the texture (start-up objects go with the layer; this is for reloads and tests).
void particle_atlas_release();
