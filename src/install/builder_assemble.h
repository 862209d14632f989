// The builder's elements back into one map record, so the editor can check,
// save or test-play what was drawn or merged. The map is cut to the builder's
// bounds as they stand (the caller runs builder_bounds_update first): every
// point is stored less bounds.min and the map's origin moves with it. The
// no-civilian circles and the sealed areas are the caller's to add.
// Entry points: builder_assemble.
#pragma once
#include "map/osm.h"

Osm_Map builder_assemble();
