// The bug report dialog's drawing, until the online services land: called
// in its place in the play frame and draws nothing yet.
// Entry point: bugreport_draw.
#pragma once

void bugreport_draw();
