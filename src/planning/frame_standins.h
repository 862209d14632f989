// Planning-side steps of the play frame that come with the glow of special
// buildings: each is called in its place in the frame's order and does
// nothing until that work lands.
// Entry points: the procedures below.
#pragma once

void glow_silhouette_add();  // glow silhouettes of special buildings
