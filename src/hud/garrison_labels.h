// Garrison price tags and the paint brush's ring. While the garrison tool is
// armed every building shows what garrisoning it costs, on the building
// itself; tags never overlap (the hovered building's wins, then the one the
// money covers, then the bigger tag, then the bigger building).
// The tags are Hud_Label records in the HUD's per-frame list: the HUD's
// garrison pass calls garrison_label_add per building in view and then
// garrison_labels_declutter over what it added.
// The garrison tool's building fills are draw/garrison_fill.h.
// Entry points: garrison_label_add, garrison_labels_declutter,
// paint_brush_ring_draw.
// Frame thread only.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "state/toolbar_buttons.h"

// Below this on-screen size (pixels) a building that is not hovered gets no tag.
constexpr f32 GARRISON_LABEL_MIN_W = 28, GARRISON_LABEL_MIN_H = 12;

// Appends the building's price tag to hud_labels when it is big enough on
// screen (or hovered), can take a garrison, lies on screen clear of the
// toolbar and its side panel, near the cursor and in sight; size_px is the
// building's box on screen (pixels). True when a tag was added.
bool garrison_label_add(i64 bldg, V2 size_px, bool hovered, const Bar_Rect& toolbar);
// Thins the tags from index `first` on so that no two padded boxes overlap,
// keeping the better tag of every clash; the kept ones stay in rank order.
void garrison_labels_declutter(i64 first);
// The paint brush's ring round the ground point under the mouse while a
// brush stroke runs or a brushable tool is armed in paint mode.
void paint_brush_ring_draw();
