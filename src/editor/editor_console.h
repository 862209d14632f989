// The developer console's ways into the map editor from a run: a new map, the
// run's own map with EXPAND MAP on, or a new map with the Image tool armed.
// Entry points: editor_console_new, editor_console_expand, editor_console_image.
#pragma once

// Leaves the run as MAIN MENU does and opens the editor on a new map; false
// when the editor did not open.
bool editor_console_new();
// The run's map when it is one of the player's own ("mymap " key): leaves the
// run, opens it and turns EXPAND MAP on. Otherwise a flash says why and the
// run goes on.
void editor_console_expand();
// A new map with the Image tool armed.
void editor_console_image();
