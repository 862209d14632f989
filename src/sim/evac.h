// Evacuation zones and their fields. The player paints corridors (a
// rectangle with an arrow: calm civilians inside hurry to its tip and on to
// the gate there) and hold circles (calm civilians within reach are pulled in
// and kept inside). The zones, a 16 m cover grid telling the move pass whether
// a point is near any zone, and one walking-distance field per zone live in
// the world record; the prepare half-step keeps the fields current.
// Entry points: evac_place_corridor, evac_place_hold, evac_cover_build (after
// any change of the zone list), evac_fields_stale, evac_field_update (prepare
// half-step), hold_field_build and evac_field_build (one zone's field).
#pragma once
#include <array>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct Buildings;
struct Evac_Field;

// Appends a corridor from tail to tip; false (nothing placed) when they lie
// less than 1 m apart.
bool evac_place_corridor(Buildings* b, V2 tail, V2 tip, f32 width, f32 cost);
// Appends a hold circle through `edge`; false when the edge lies less than 1 m
// from the centre.
bool evac_place_hold(Buildings* b, V2 centre, V2 edge, f32 max_radius, f32 attract_factor, f32 cost);
// Rebuilds evac_active and the cover grid from the zone list.
void evac_cover_build(Buildings* b);
// Marks stale the fields that the inclusive cell rectangle touches; true when
// it marked any.
bool evac_fields_stale(Buildings* b, i64 x0, i64 y0, i64 x1, i64 y1, bool corridors_only);
// Keeps every zone's field current with the zones, gates and ground.
void evac_field_update(Buildings* b);

// The bucket queue the builds share: (column, row, cell index) by distance mod 4.
typedef std::array<std::vector<std::array<i64, 3>>, 4> Evac_Queue;
void hold_field_build(const Buildings* b, i64 zone, Evac_Field* f, Evac_Queue* q);
void evac_field_build(const Buildings* b, i64 zone, Evac_Field* f, Evac_Queue* q);
