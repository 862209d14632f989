/*
 * Takes no input: clicks and wheel moves return false, actions change nothing.
 */
#include "hud/endscreen_standin.h"

bool endscreen_click(V2) { return false; }
bool endscreen_wheel(V2, f32) { return false; }
void endscreen_act(i32) {}
void endscreen_results_toggle() {}
