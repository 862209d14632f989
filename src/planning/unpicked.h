// The special buildings inside the zones still waiting for their pick: the
// shortcuts that select one and glide the camera there (the toolbar's and the
// stat panel's "next", READY's question answered "show me").
// Entry points: bldg_next_unpicked, bldg_first_unpicked.
#pragma once

// The next one (after the selected one, wrapping), selected with the camera gliding there.
void bldg_next_unpicked();
// READY's unpicked-buildings question answered "show me": the first one.
void bldg_first_unpicked();
