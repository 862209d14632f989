/*
 * Defines one flag, lowered at start-up, separate from battle_extras.buildings_changed.
 */
#include "abilities/frame_standins.h"

bool buildings_changed = false;
