// The zones' land: every safe area (zones that overlap, share a wall or lie
// within safe_zone.land_merge_gap) pays land_cost x sqrt(its land in m2);
// the zones together may cover only the stage's land cap; the board holds
// at most safezone_limit zone groups (zones that overlap or touch).
//
// Entry points: zone_land_measure (what-if measures into scratch records),
// zone_land_refresh (the cached measure zone_state.land), zone_land_settle
// (the money follows the land price), zone_land_pct, safezone_land_cap,
// zone_land_over_cap, safezone_limit, zone_land_readout, zone_pct_floor,
// zone_land_bits, zone_land_stale, ring_row_spans.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "zones/safezone.h"

// A half-open run of columns [c0, c1).
struct Col_Span {
    i64 c0, c1;
};

// The ring's cells in grid row `row`: those whose centre x lies in [a, b)
// for each pair of crossings of the row's centre line.
void ring_row_spans(std::span<const V2> ring, i64 row, std::vector<f32>* scratch, std::vector<Col_Span>* out);
// Builds the land bit sets when they are missing, the grid changed size or
// an install built the world again (install_state.land_builds).
void zone_land_bits();
// The land bit sets are built again on the next measure.
// A test seam: only tests call it; the game does not.
void zone_land_stale();
void zone_land_bits_free();
// Measures the records (then the extra ring when it has three or more
// points) into `out`; with no key, the configured cost and gap.
void zone_land_measure(std::span<const Safe_Zone> zones, std::span<const V2> extra, Zone_Land* out,
                       const Zone_Land_Key* key = nullptr);
// Brings zone_state.land up to date.
void zone_land_refresh();
// The money follows the land price: money -= price - land_paid.
void zone_land_settle();
// After a configuration load while planning: the zones refreshed and a
// changed land price settled at once.
void safezone_reload_refresh();
// % of the stage's play land the zones cover (after zone_land_refresh).
f32 zone_land_pct();
f32 safezone_land_cap();
bool zone_land_over_cap();
i64 safezone_limit();
// The coverage line of the zone readout; false when none is shown.
bool zone_land_readout(std::string* text, u8 colour[3]);
void zone_land_free(Zone_Land* land);
f32 zone_pct_floor(f32 x);
