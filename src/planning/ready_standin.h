// READY, until the battle start of the planning work exists: pressed while
// planning it starts the battle at once, without the plan's checks, the
// outbreak roll or the records a real start writes (but the unit boosts, the
// special buildings' battle sites, the money cut to the stage's grant and the
// READY money, which RETRY gives back); the crowd takes its battle colours.
// Entry point: ready_press.
#pragma once

void ready_press();
