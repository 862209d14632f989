// The ability tooltip's row under the cursor, as the HUD's latest frame
// left it: the placed-range builder draws a second, paler ring for the pick
// being considered. The tooltip builder (a screen above the drawing) sets it
// every HUD frame. Entry points: abtip_hover, abtip_hover_set.
#pragma once
#include "core/base.h"
#include "planning/building_classes.h"

struct Abtip_Hover {
    i64 building = -1;                       // the building whose tooltip shows
    Bldg_Ability ability = Bldg_Ability::None;  // the ability of its row under the cursor
};
// The row the latest HUD frame's tooltip explained; none when no tip showed.
Abtip_Hover abtip_hover();
void abtip_hover_set(Abtip_Hover h);
