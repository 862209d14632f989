// Who owns what on a shared co-op board: the guest owns exactly the
// placements and zone rings listed in the session's owned lists
// (coop_state.owned_spots, owned_zone_counts, owned_zone_points); everything
// else is the host's. The lists are in board coordinates, so every test adds
// the map's crop offset to the world point first.
// The lists derive from coop_state.guest_lines, the owned board lines, and
// are rebuilt whole whenever that list changes.
// Entry points: coop_owned_set_on, coop_owned_set, coop_owned_spots,
// coop_spot_mine, coop_zone_guest, coop_zone_mine, coop_zone_owned,
// coop_owned_by.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include "state/coop_state.h"
#include "core/base.h"
#include "core/vec2.h"

// The thing of this kind at world point p is this player's: a listed spot of
// the kind lies within 0.5 m and this player is the guest, or none does and
// this player is the host. Does not look at the session's phase.
bool coop_spot_mine(V2 p, Coop_Spot_Kind kind);
// Zone record z is the guest's: a listed ring has as many corners, each in
// order within 0.5 m of the record's (after the offset).
bool coop_zone_guest(i64 z);
// Zone record z is this player's, by the same rule as coop_spot_mine.
bool coop_zone_mine(i64 z);
// Re-anchors ownership on a board: guest_lines becomes the board's own text
// of each given line found on it (each board line claimed once); a line the
// board no longer has is dropped. The lines may be guest_lines itself.
void coop_owned_set_on(std::span<const std::string> lines, std::string_view board);
// coop_owned_set_on with this machine's current plan blob.
void coop_owned_set(std::span<const std::string> lines);
// Rebuilds the spot and zone lists from guest_lines.
void coop_owned_spots();
// The packed colour (red in the low byte) of zone z's owner with the given
// alpha; outside a connected session, this machine's own colour.
u32 coop_zone_owned(i64 zone, f32 alpha);

// What the stat panel shows: a placed unit (a row of the unit table), a gate
// (an index of the gate list), a safe zone or one of its wall lines (a zone
// record), and the building whose ability pick it may show; -1 for none.
struct Coop_Shown {
    i64 unit = -1, gate = -1, zone = -1, building = -1;
};
// Whose the shown things are. The panel empties the entries that act on the
// other player's object or pick, and shows the label when it is not empty.
struct Coop_Owner {
    bool object_theirs = false;
    bool pick_theirs = false;
    std::string label;  // "placed by" the other player
};
// Outside a connected session everything is this player's.
Coop_Owner coop_owned_by(const Coop_Shown& shown);
