#include "mods/frame_standins.h"

void tweak_panel() {}

Mod_Screens mod_screens;

void workshop_poll() {}
void publish_poll() {}
bool ws_unsubscribe(u64) { return false; }
