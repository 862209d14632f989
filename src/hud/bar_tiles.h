// How the command bar's tiles are painted: a frame and an inset fill whose
// colours say what a tile does and whether it is lit, usable, recharging or
// calling for attention (READY when the player lingers, LOADOUT with skill
// points left, RETRY while the battle goes badly or the tips suggest it),
// and the officer toggle's two buttons. The HUD pass pushes the rectangles.
// Over a tile whose ability recharges in battle, a clock sweep shades the
// share still to come.
// Entry points: bar_tile_paint, bar_pulse, bar_tiles_push, cooldown_wedge,
// cooldown_wedges_push.
#pragma once
#include <array>
#include <vector>

#include "core/base.h"
#include "core/game_status.h"
#include "core/vec2.h"
#include "input/toolbar.h"

// What the tile rules read besides the tile.
struct Tile_Context {
    Game_State state = Game_State::Planning;
    f64 seconds = 0;            // app time; the pulses run on it
    bool has_zones = false;     // at least one safe zone on the board
    bool ready_nudge = false;   // READY never pressed and planning has lingered
    f32 share_alive = 100;      // % of the stage's civilians saved so far
    f32 bronze_percent = 0;     // the win line
    bool retry_nudge = false;   // the tips' retry nudge runs
    bool world_free = false;
    V2 mouse = {0, 0};
};

struct Tile_Paint {
    bool glow = false;  // a glow over the tile grown by 2 comes first
    u32 glow_rgba = 0, frame_rgba = 0, fill_rgba = 0;  // packed R, G, B, A bytes
};

// A pulse 0..1 with a period of `period` seconds at time t: the tiles pulse
// at 1.5 s and 2 s, whatever the frame rate.
f32 bar_pulse(f64 t, f64 period);
// The paint of one tile; recharging: its stock item's recharge runs.
Tile_Paint bar_tile_paint(const Bar_Button& b, const Tile_Context& c, bool recharging);
// Pushes every tile of bar_buttons, in list order, skipping hidden ones.
void bar_tiles_push(const Tile_Context& c);

// The recharge sweep of one tile with the share f (0..1) of its wait still to
// come: the part of the tile clockwise from the hand at 2 pi (1 - f) (from 12
// o'clock) round to 12 o'clock, as a fan of triangles from the tile's centre
// (three vertices each, at most five). Returns the vertices written (0 when f
// is not above 0).
constexpr i64 COOLDOWN_WEDGE_MAX = 15;
i64 cooldown_wedge(const Bar_Rect& tile, f32 f, std::array<V2, COOLDOWN_WEDGE_MAX>& out);
// The sweeps of every shown tile whose stock item's recharge runs, in the
// shade colour, appended as triangles; at most COOLDOWN_WEDGES_MAX vertices in
// all (a tile is left out when a whole sweep would not fit). Battle only: the
// caller checks.
constexpr i64 COOLDOWN_WEDGES_MAX = 120;
void cooldown_wedges_push(std::vector<V2>* verts, std::vector<u32>* colors);
