// Stand-ins for the player tools still to come: the procedures the event
// handler hands clicks to and the arming routes of later tools. Each does
// the least its callers rely on: the others find nothing to place or click,
// and say so by their results.
// Entry points: battleship_cache_invalidate, demolition_click.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "input/selection.h"

// The battleship placement cache is built again on its next use.
void battleship_cache_invalidate();
void demolition_click(V2 pick);
