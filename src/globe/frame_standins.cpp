#include "globe/frame_standins.h"

void sandbox_frame() {}
void sandbox_panel_draw() {}
