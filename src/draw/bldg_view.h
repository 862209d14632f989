// The building view from frame to frame: which view is shown
// (bldg_view_mode_update), the tint palette with the co-op owner marks
// (bldg_owner_marks), the tint pass that gives every building its final tint
// and hands it to the flat buildings (the generated city's rectangles, or the
// installed map's building mesh per vertex), the legend of the HEIGHT and
// OWNERSHIP views, and whether the buildings' shadows are drawn (b3d_active).
//
// Every pass over all buildings raises bldg_tint_gen, the one counter that
// tells the tints' readers that every tint may have changed; the installed
// map's pass over a few buildings lists them in b3d_pending instead.
//
// Entry points: bldg_view_mode_update and bldg_tint_pass (once per play
// frame, in that order), bldg_owner_marks, bldg_tints_upload,
// bldg_legend_draw, legend_partner_name, bldg_view_text, b3d_active, bldg_overlays_draw,
// bldg_view_name. Frame thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "draw/bldg_tints.h"
#include "world/kill_source.h"

extern std::vector<u32> bldg_view_tints;  // final tint per building, from the last pass
extern i64 bldg_tint_gen;                 // raised by every pass that tints every building
// Buildings the installed map's pass recoloured one by one since the 3D
// walls last took them (they empty it).
extern std::vector<i64> b3d_pending;
// The map pass's last key: 0 while planning, else the guns run dry this battle.
extern i64 bldg_poly_key;

// The legend's box in UI pixels.
struct Legend_Layout {
    u8 view = 0;                 // the Bldg_View it explains
    f32 left = 0, top = 0, right = 0, bottom = 0;
    f32 tallest = 0;             // metres
    std::string height_text;     // "%d M" of the tallest height, empty when none
    f32 gap = 0;                 // kept between the box and what it stands on
};

void bldg_view_mode_update();
// bldg_unit_marks from the garrisons and the roof units now placed.
void bldg_unit_marks_collect();
void bldg_owner_marks(Bldg_Tint_Palette* out);
// A base-tint rebuild asked for below the drawing (buildings.tints_stale)
// goes first. map_world: update_building_poly_colors. Else, when a tint
// changed (colors_dirty or a building queued for recolouring): every final
// tint to the generated city's rectangles, bldg_tint_gen raised.
void bldg_tint_pass(bool map_world);
// The tints to the colour buffer of the generated city's building rectangles.
void bldg_tints_upload(const std::vector<u32>& tints);
// The installed map's pass: a changed key (see bldg_poly_key) or
// colors_dirty tints and recolours every building and raises bldg_tint_gen;
// else only the buildings queued in recolor are tinted again, their vertices
// found by binary search in the mesh's building index, and queued in
// b3d_pending. The colours go up in one upload.
void update_building_poly_colors();
// True when a legend shows (HEIGHT and OWNERSHIP views), with its layout on
// a canvas of that many UI pixels; font: the text slot it is measured in.
bool bldg_legend_draw(Legend_Layout* out, i64 font, f32 canvas_w, f32 canvas_h);
// The ownership legend's partner row: the partner's name, or a plain word
// while none is known.
std::string_view legend_partner_name();
// True when a legend shows and the UI point lies in its box.
bool bldg_view_text(V2 p, f32 canvas_w, f32 canvas_h);
// Whether the building shadows are drawn at this zoom.
bool b3d_active();
// Kill heat: while the STATS panel's row of a kill source is hovered
// (kill_heat_on, kill_heat_row, set by the panel), its units are tinted from
// their own colour toward [colors] kill_heat by their share of the most kills.
// top false: building units (their buildings filled); true: officers (discs)
// and battleships (their hulls). Appends to fill_batch.
extern bool kill_heat_on;
extern Kill_Source kill_heat_row;
void bldg_overlays_draw(bool top);
// The view's name for reports: "none", "classes", "heights", "demolition",
// "seek_destroy", "ownership".
const char* bldg_view_name(Bldg_View v);
