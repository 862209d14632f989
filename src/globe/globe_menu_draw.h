// Everything of the globe screen drawn over the globe: the side panel with
// its entry rows, the selected entry's detail panel, the title logo, the
// version line, the missing-globe and missing-pins lines, the tab caption,
// the hovered pin's name, the status line, the map-data credit and the
// widgets. Layout comes from globe_layout.
// Entry point: globe_menu_draw (inside the frame's scene pass).
#pragma once

void globe_menu_draw();
