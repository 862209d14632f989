// Planning-side steps of the play frame that come with the garrisons and the
// glow of special buildings: each is called in its place
// in the frame's order and does nothing until that work lands.
// The roster's default slots, filled from the unlocked units at start-up,
// likewise do nothing until the roster lands.
// Entry points: the procedures below.
#pragma once

void garrison_sync();        // garrison markers follow buildings and units
void glow_silhouette_add();  // glow silhouettes of special buildings
void roster_default_slots();
