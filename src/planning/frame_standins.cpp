#include "planning/frame_standins.h"

void debt_hint_confirm() {}
void garrison_sync() {}
void glow_silhouette_add() {}
void roster_default_slots() {}
