// The ring over every falling bomb: it closes from 1.9 times the bomb's blast
// radius to the blast radius as the bomb falls, in its tool's colour.
// Entry points: strike_markers_draw (the frame's overlay pass).
#pragma once

void strike_markers_draw();
