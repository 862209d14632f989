// The zones in battle: breaches, the stray-horde rule and in-zone ammunition.
// A zone holds while its walls hold; a chewed wall cell, or a collapse whose
// rubble joins the outside to the inside, breaches the region behind it for
// the rest of the battle (red, its civilians panic again, its guns lose their
// endless ammunition, a ring marks the first holes). Guns outside every zone,
// in an empty zone, and every Turret get limited magazines at READY; a gun
// that runs dry dims its building and raises an "out of ammo" label. Once the
// horde is down to its stray share, the walls of zones with no civilian go
// solid to the horde's walking field.
//
// Entry points: safezone_battle_begin, stray_battle_begin, ammo_battle_begin
// (READY, in that order), safezone_breach_through, safezone_wall_cells_check,
// stray_horde_check, ammo_drain (the per-tick extras, counting guns_dry), stray_shut_empty,
// cell_open_regions, ammo_region_breached, safezone_mark_breach,
// ammo_floats_advance, ammo_labels_clear, zone_ammo_reply.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"

void safezone_battle_begin();
void stray_battle_begin();
void ammo_battle_begin();
// Opened ground whose rubble joins differently labelled open areas.
void safezone_breach_through();
// Zone wall cells lost since the last look (runs when broken_cells changed).
void safezone_wall_cells_check();
void stray_horde_check();
// Makes the walls of civilian-less regions solid; the cells shut.
i64 stray_shut_empty();
// The open areas round a cell (7x7 window) and their region labels (at most 8).
i64 cell_open_regions(i64 cell, i32 labels[8]);
void ammo_region_breached(i64 region);
void safezone_mark_breach(V2 p, std::span<const i32> labels);
void ammo_drain();
// Guns that ran out of ammunition this battle (reset at READY); the building
// colours are redone whenever it moves.
extern i64 guns_dry;
// Ages the labels (dt 0 while paused or out of battle).
void ammo_floats_advance(f32 dt);
// A new or restored world: the out-of-ammo labels emptied.
void ammo_labels_clear();
// "zone ammo": "%d of %d zone regions empty (grey); %d of %d guns on endless ammo".
void zone_ammo_reply(char* out, size_t size);
