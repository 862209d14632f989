// Tool colour lookups: the colour each tool is drawn in, from the live
// configuration. Entry points: tool_color, tool_color_key.
#pragma once
#include "core/tools.h"

// The colour a tool's previews, ghosts, markers and HUD items are drawn in
// (red, green, blue, alpha, 0..1), read from the live configuration at the
// moment of the call. A value outside the enum gives the selection colour.
struct Tool_Color { f32 r, g, b, a; };
Tool_Color tool_color(Tool tool);
// The "[colors]" key that sets a tool's colour, or nullptr for the three tools
// drawn in a fixed colour.
// A test seam: only tests call it; the game does not.
const char* tool_color_key(Tool tool);
