/*
 * Resets the evacuation state held in Buildings; the full reset runs the narrower field reset as
 * one of its steps.
 */
#include "world/evac_zones.h"
#include "world/buildings.h"

void evac_fields_clear(Buildings* b) {
    b->evac_fields.clear();
    // clear() alone would keep the vector's capacity.
    b->evac_fields.shrink_to_fit();
    b->evac_field_sig = 0;
    b->evac_hold_sig = 0;
    b->evac_seen[0] = b->evac_seen[1] = b->evac_seen[2] = 0;
}

void evac_zones_clear(Buildings* b) {
    b->evac_zones.clear();
    b->evac_active = 0;
    evac_fields_clear(b);
    b->evac_cover.clear();
    b->evac_cw = b->evac_ch = 0;
}
