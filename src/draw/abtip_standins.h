// Stand-in for the ability tooltips' hover pick, until the tooltips are
// built: no tooltip shows, so no row of one is under the cursor and the
// placed-range builder draws no second, paler ring for a pick being
// considered. Entry point: abtip_hover.
#pragma once
#include "core/base.h"
#include "planning/building_classes.h"

struct Abtip_Hover {
    i64 building = -1;                       // the building whose tooltip shows
    Bldg_Ability ability = Bldg_Ability::None;  // the ability of its row under the cursor
};
// The ability tooltip's row under the cursor: always none here.
Abtip_Hover abtip_hover();
