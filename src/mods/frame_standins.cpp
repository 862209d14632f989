#include "mods/frame_standins.h"

void tweak_panel() {}
