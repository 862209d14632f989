// Mosh pits: a crowd event in which nearby zombies stop hunting and churn
// round one spot until the pit's time runs out; then every member turns the
// pit's type (explosive, shielded, merged into giants, or swimmer). The
// resolve half-step advances the pit clock, recounts members, ends pits and
// rolls new ones from the outbreak seed and the check count, so every machine
// of a co-op game starts the same pits.
// Entry points: mosh_start (a new pit at a spot), mosh_update (the tick step).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Params;
enum class Zombie_Type : u8;

// Starts a pit at `centre` turning its members into `kind`; returns the
// number of zombies pulled in (0: no pit was made).
i64 mosh_start(const Params* params, V2 centre, Zombie_Type kind);
// True when units changed.
bool mosh_update(V2 world, const Params* params);
