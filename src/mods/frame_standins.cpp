#include "mods/frame_standins.h"

void tweak_panel() {}

Mod_Screens mod_screens;

void publish_poll() {}
