#include "menus/workshop_poll.h"

// Stub: the poll's body follows.
void workshop_poll(f32) {}
