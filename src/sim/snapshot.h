// Snapshots of the seeded crowd and of the flow and scent fields: the world
// snapshot of a map install copies them after seeding, and a retry, a stage
// rebuild or a co-op guest puts them back without seeding again.
// Entry points: crowd_snapshot_take, crowd_snapshot_restore, flow_clone,
// scent_clone.
#pragma once
#include <vector>
#include "core/base.h"
#include "sim/flow.h"
#include "sim/scent.h"
#include "sim/units.h"

// The unit table's columns and the few fields besides them that the seeded
// crowd needs. It holds no side maps: at install there are no placed units,
// paths or other per-id state.
struct Crowd_Snapshot {
#define U(type, name, hash) std::vector<type> name;
#include "sim/unit_columns.inc"
#define C(name) decltype(Units::name) name{};
#include "sim/crowd_snapshot_fields.inc"
};

// Copies the crowd out of `units`; false (and *s emptied) when the copy could
// not be allocated.
bool crowd_snapshot_take(Crowd_Snapshot* s);
// Replaces the unit table by the snapshot: side maps emptied, the next id
// where the snapshot left it, grids rebuilt at the next resolve, kills zeroed.
void crowd_snapshot_restore(const Crowd_Snapshot& s);

// dst becomes an independent deep copy of src, with the spare room a layout
// keeps for local re-derives; the seeding lists start empty and the direction
// cache is recomputed on first use. When a copy cannot be allocated dst is
// left as it was and the result is false: no array is ever kept shorter
// than its count.
bool flow_clone(Flow* dst, const Flow& src);
// The same for the scent field; the deposit counts start at zero, inactive.
bool scent_clone(Scent* dst, const Scent& src);
