/*
 * Defines the shared lock state, starting empty and switched off.
 */
#include "campaign/ultra_standins.h"

Handed_Zones handed_zones;
bool ultra_locks = false;
