// Where overlapping zones cut the tint: each zone's stripe pieces are cut
// along the outlines of the zones that overlap it, every fragment marked with
// the zones it lies in (zone_cut_along), and an emitted piece finds the
// safe-area region whose mask spans carry the same zones near it
// (fill_region_at). Both look only at the edges in a piece's own diagonal
// band (x + y), indexed per zone by zone_bands_build.
//
// Entry points: Zone_Bands, Fill_Zone, zone_band_of, zone_bands_build,
// zone_band_contains, zone_cut_along, fill_region_at.
#pragma once
#include <cmath>
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "zones/fill_poly.h"
#include "zones/safezone.h"

struct Zone_Bands {
    i64 first_band = 0;       // least band over the zone's corners
    std::vector<i32> starts;  // bucket starts, one more than the bands
    std::vector<i32> edges;   // edge e runs from corner e to corner (e+1) mod n
};

// One zone as the fill build sees it: its ring, its box (none below three
// corners) and its band index.
struct Fill_Zone {
    std::span<const V2> ring;
    bool has_box = false;
    Rect box{};
    Zone_Bands bands;
};

inline i64 zone_band_of(f32 s, f32 pitch) { return (i64)std::floor(s / pitch); }
void zone_bands_build(std::span<const V2> ring, f32 pitch, Zone_Bands* out);
// c lies inside zone j: a ray along +u (x - y) within c's band.
bool zone_band_contains(const Fill_Zone& z, V2 c, f32 pitch);
// Cuts zone i's pieces along every other zone whose box overlaps it strictly;
// each fragment inside zone j gains zone j's bit.
void zone_cut_along(std::vector<Stripe_Piece>* pieces, i64 i, std::span<const Fill_Zone> zones, f32 pitch);

// The region of the mask span carrying exactly `set` nearest the cell of c,
// within 2 rows and 2 columns; -1 when none.
i64 fill_region_at(V2 c, u64 set, std::span<const Zone_Span> spans, std::span<const i32> row_start, i64 first_row,
                   f32 cell);
