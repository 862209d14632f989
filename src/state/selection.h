// The selection: the one record of what the player has selected on the map
// (placed units, helicopters, a gate, a building, evacuation zones, safe
// zones with a clicked edge, called-in vehicles) and its plain queries. The
// click and box selection that fill it are input/selection.h's.
// Entry points: selection, sel_clear, sel_single_unit, evac_at_point,
// zones_selected_count, zone_selection_clear.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// A called-in vehicle: by kind and list index (the strike run's serial for a gunship).
enum class Deploy_Kind : u8 { None = 0, Heli = 1, Apc = 2, Medevac = 3, AC130 = 4 };
struct Sel_Ref {
    Deploy_Kind kind = Deploy_Kind::None;
    i64 index = 0;
    bool operator==(const Sel_Ref&) const = default;
};

enum class Sel_Cand_Kind : u8 { None = 0, Unit, Heli, Gate, Building, Evac, Zone, Bridge, Vehicle, Oil };

// One click candidate.
struct Sel_Cand {
    Sel_Cand_Kind kind = Sel_Cand_Kind::None;
    i64 index = 0;   // unit index (not id) for a Unit; the cell column for Oil
    i64 sub = 0;     // Zone: the clicked edge or -1; Oil: the cell row
    Sel_Ref ref;     // Vehicle only
};

// The click-cycle memory.
struct Sel_Last {
    V2 point = {0, 0};  // screen point of the last click, UI units
    Sel_Cand cand;      // what that click selected
    bool valid = false;
};

struct Selection {
    std::vector<i64> units;          // unit ids of selected placed units
    std::vector<i64> helis;          // helicopter list indices (planning)
    i64 zone_edge[2] = {-1, -1};     // zone and edge that came with a zone click
    i64 gate = 0;                    // gate index + 1; 0 none
    std::vector<i64> zones;          // safe-zone indices
    std::vector<i64> evacs;          // evacuation-zone indices
    Sel_Ref focus;                   // the focused called-in vehicle (battle)
    std::vector<Sel_Ref> refs;       // vehicles picked together by a box
    i64 building = 0;                // building index + 1; 0 none
    i64 bridge_cell = 0;             // bridge cell index + 1; 0 none
    i64 bridge_key = 0;              // smallest cell index of the selected span
    f32 bridge_size[2] = {0, 0};     // the span's length and width
    i32 oil_cell[2] = {0, 0};        // a cell of the selected oil slick
    bool oil_on = false;
    Sel_Last last;
};
extern Selection selection;

// Empties everything but the click memory.
void sel_clear();

// The first evacuation zone containing the world point (a hold within its
// radius, a corridor within its band from tail to tip), or -1.
i64 evac_at_point(V2 w);

// The kinds the player places (police and every gun up to battleships).
enum class Kind : u8;
bool placed_kind(Kind k);
// The one selected placed unit's index, or -1.
i64 sel_single_unit();

// The safe-zone part of the selection, for the zone code.
i64 zones_selected_count();
void zone_selection_clear();
