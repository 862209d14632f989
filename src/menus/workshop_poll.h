// The Workshop poll, once a frame after Steam's callbacks: it drains the
// Workshop's events (the co-op guest's watch first), puts the outcome of
// subscriptions and votes on the Workshop browser's status line, rescans the
// mods and the scenario list when items came or went (only in the menu or on
// the globe, under no dialog), and recounts the download summary every 0.5 s.
// Entry points: workshop_poll.
#pragma once
#include "core/base.h"

void workshop_poll(f32 dt);
