#include "planning/frame_standins.h"

void garrison_sync() {}
void glow_silhouette_add() {}
void roster_default_slots() {}
