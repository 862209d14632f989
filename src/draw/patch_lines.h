// The white outlines of the picked patches: the selected oil slick, and the
// selected bridge span with the hovered one (fainter) when the cursor is on
// another. The patches and their cached outlines are planning/patch_select.h.
// Entry points: oil_sel_lines, bridge_sel_update (once a frame each).
#pragma once

void oil_sel_lines();
void bridge_sel_update();
