// The tutorial's step gate: whether a step not yet done can be done in the
// present situation (the phase, the featured new unit, the charges left, the
// planning roster, the safe zones and the tutorial's own flags). A pure
// query the tutorial panel asks every frame. Entry point: tut_step_applies.
#pragma once
#include "state/tutorial_state.h"

bool tut_step_applies(Tut_Step step);
// A newly unlocked tool the tutorial teaches by placing it (else by buying and using it).
bool tut_tool_placeable(Tool t);
