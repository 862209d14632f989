// Sandbox steps of the play frame that come with the sandbox screen: each is
// called in its place in the frame's order and does nothing until it lands.
// Entry points: sandbox_frame, sandbox_panel_draw.
#pragma once

void sandbox_frame();       // sandbox upkeep (money, spawn tool)
void sandbox_panel_draw();
