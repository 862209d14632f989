// Shell trails: the white streak a lobbed shell (mortar, battleship and the
// other guns whose rounds fly as Mortar_Shells) leaves behind it, fading
// after it passes and, once it lands, fading away whole; the shells as dots
// when no shell image is configured. Everything is drawn in the glow
// overlays' top pass into fill_batch, as ribbons whose width stays constant
// in screen pixels in every view.
//
// The trails of landed shells live in blast_effects.trails (appended by the
// per-tick extras' shell_trail_record); age_shell_trails ages them once a
// frame with battle seconds and drops the expired ones.
//
// Entry points: shell_arc, age_shell_trails, add_shell_trail, trail_ribbon,
// add_quad_cols, trail_color, trail_project, shell_top_steps (with its steps
// shell_dots and missile_streaks). Frame thread.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "render/view.h"
#include "sim/units.h"

// A lobbed shell's flight: over origin + p × (target − origin) at progress p
// (0..1) it flies at the height sin(p π) × peak + (1 − p) × launch.
struct Shell_Arc {
    V2 origin{};
    V2 target{};
    f32 launch = 0;  // roof height at the origin for a gun on a building, 0 for a ship
    f32 peak = 0;    // ground distance × [projectiles] shell_arc_height
    f32 total = 0.0001f;  // flight seconds, at least 0.0001
};

Shell_Arc shell_arc(const Mortar_Shell& s);
// The arc's height at progress p.
f32 shell_arc_height(const Shell_Arc& arc, f32 p);

// Ages the landed shells' trails by dt battle seconds and drops those past
// [projectiles] shell_trail_seconds; dt ≤ 0 changes nothing.
void age_shell_trails(f32 dt);

// The ribbon of one shell's trail: now is the seconds since launch, lead the
// seconds cut off the head (to clear a shell image).
void add_shell_trail(const Camera_View& view, const Shell_Arc& arc, f32 now, f32 lead);
// The ribbon's quads through the points (alphas, positions and one-pixel side
// vectors alike long), tapering to a third of its width at the faded tail.
void trail_ribbon(std::span<const f32> alphas, std::span<const V2> positions, std::span<const V2> sides,
                  f32 half_width, bool glow);
// One quad with a colour per corner into fill_batch.
void add_quad_cols(V2 a, V2 b, V2 c, V2 d, u32 ca, u32 cb, u32 cc, u32 cd);
// The packed colour of a trail point of alpha x (0 at the tail, 1 at the head).
u32 trail_color(f32 x, bool glow);

struct Trail_Point {
    bool visible = false;
    V2 screen{};  // window pixels
};
// Window pixel of a world point (x, y, height); not visible behind or too
// near a perspective eye.
Trail_Point trail_project(const Camera_View& view, V3 point);

// The shell steps of the glow overlays' top pass: the landed trails, the
// shells in flight with their trails, without a shell image their dots, and
// the cruise missiles' streaks.
void shell_top_steps(const Camera_View& view);
// The shells in flight as dots of [projectiles] shell_size pixels (at least
// 2.5 m), swelling by shell_apex_scale at the top of the arc.
void shell_dots(const Camera_View& view);
// A white streak behind each cruise missile: 0.6 s of flight long (or what it
// has flown), 4 pixels wide at its head and fading out at its tail.
void missile_streaks();
