// The battle vehicles' marks in the overlay-builder step: a square round each
// selected helicopter, every hunting helicopter's gun reticle, the leash of
// the selected ones, and the box and reach of the focused (or box-picked)
// called-in vehicles.
// Entry point: vehicle_marks_overlay. Frame thread.
#pragma once

void vehicle_marks_overlay();
