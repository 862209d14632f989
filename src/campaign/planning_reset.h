// The fresh planning state a newly installed or restored world starts in:
// the last battle's vehicles, strikes, fuel fuses, drops, evacuation zones,
// tool and selection state, safe zones, bullets and labels go; the battle
// clock restarts, the money is the stage's starting money and the stage is
// in planning with the camera fitted to the play area. Install step 4 runs
// it whole, after laying the play-area veil (shell/install_frame.h); the
// snapshot restore runs it without the camera's glide or intro (its play
// area and veil are the install's).
// fresh_planning_reset is the generated city's own start: a new city, its
// crowd and planning (the procedural play and its Backspace reset).
// Entry points: planning_reset, planning_after_restore, planning_thin_crowd,
// city_respawn, fresh_planning_reset.
#pragma once
#include "core/base.h"

enum class Planning_Reset_Road { Install, Restore };

void planning_reset(Planning_Reset_Road road);
// After a snapshot restored outside the frame's install drive (co-op's
// battle start): the restore's planning reset, with the drawing's share left
// to the frame (the dead ground drawn afresh when the battle had changed buildings).
void planning_after_restore();

// Thins the board's civilians for the crowd-size assist (thin_crowd) once the
// board is set up: the colours are rebuilt and the saved share is measured
// against the thinned crowd (start_civilians[0]); start_civilians[1] keeps the
// crowd before thinning. Returns the civilians dropped.
i64 planning_thin_crowd(i64 keep_permille);

// Civilians over the open ground of the generated city (initial count, held
// to the cap); the unit buffers grow to the crowd.
void city_respawn();
// A new procedural city with its crowd, outside any campaign, in planning.
void fresh_planning_reset();
