// Stand-ins for the loadout's hover stat panel and item tooltip, until the
// stat panel work brings them: nothing is shown over a card.
// Entry points: loadout_hover_panel.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// The stat panel of the card under the pointer, drawn over the page.
void loadout_hover_panel(V2 size);
