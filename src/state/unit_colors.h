// Unit colours: the colour of every unit's dot, from its kind and state. The
// kind table (kind_colors, kept with the unit table) is built from [colors];
// unit_colors_refresh writes every unit's and corpse's colour with the
// special cases (zombie types, Nest payloads, mine and C4 charges) and marks
// the colours for upload.
//
// A colour's top byte is not an opacity: the dot shader keeps a dot square
// when it is 0. People, corpses and held guns use 1, plain zombies 255 (the
// glow's light sources), mines, C4 charges and battleships 0.
//
// Entry points: kind_colors_build, unit_colors_refresh. Frame thread, while
// no simulation step is in flight.
#pragma once
#include "core/base.h"
#include "sim/units.h"

// The zombie glow's switch ([glow] enabled, the console's glow toggle), and
// the last value of [glow] enabled a configuration load showed.
extern bool glow_on;
extern bool glow_enabled_seen;
// Units.colors must be uploaded again; the frame clears it after its upload.
extern bool unit_colors_dirty;

Kind_Colors kind_colors_build(bool glow);
// Start-up: the switch and its last-seen copy take [glow] enabled.
void glow_switch_init(bool enabled);
// After a configuration load: a changed [glow] enabled sets the switch and
// the copy; an unchanged one leaves the console's toggle as it is. The caller
// recomputes the unit colours.
void glow_switch_follow(bool enabled);
void unit_colors_refresh();
