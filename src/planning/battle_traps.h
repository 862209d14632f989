// The painted traps laid into the world when the battle starts: every oil
// cell becomes oil on the fire layer's fuel, every spike cell is stamped into
// the hazard layer, where it slows the zombies that cross it.
// Entry points: traps_lay_battle (battle arming at READY).
#pragma once

void traps_lay_battle();
