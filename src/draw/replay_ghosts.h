// The replay ghosts: while a battle runs, every scheduled re-fire of the
// battle replay list (campaign/replay_queue.h) shows where it will strike,
// in the colour of its kind (bomb rings, reach rings, the dozer's path, the
// demolition strip, the Seek & Destroy building's outline).
// Entry point: replay_ghosts_draw (the overlay builders). Frame thread only.
#pragma once

// The ghosts of the scheduled re-fires, appended to the frame's overlay
// batches.
void replay_ghosts_draw();
