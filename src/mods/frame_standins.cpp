#include "mods/frame_standins.h"

Mod_Screens mod_screens;

void workshop_poll() {}
void publish_poll() {}
bool ws_unsubscribe(u64) { return false; }
