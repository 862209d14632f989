#include "online/frame_standins.h"

void bugreport_draw() {}
