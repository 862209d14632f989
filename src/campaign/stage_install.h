// What a campaign stage asks of the install of its map: an outline fitted
// when the stage has none, blank ground round a fitted outline, the crowds
// the earlier stages would have seeded (their money is read off them), the
// world snapshot tagged with the stage, and the retry's test whether that
// snapshot still fits. The install runs the first four through game_hooks,
// on its worker.
// Entry points: stage_fit_install, stage_ground_blanked,
// stage_measure_earlier_crowds, stage_worldsnap_take, worldsnap_matches.
#pragma once
#include <span>
#include <string>
#include "core/base.h"
#include "core/vec2.h"

struct Osm_Map;

// A stage of the campaign's own map without an outline gets one fitted round
// the map's buildings (once: the outline is kept in the stage). Runs before the crop.
void stage_fit_install(const Osm_Map& m);
// The stage's outline was fitted to the map: the ground beyond its streets is blank.
bool stage_ground_blanked();
// Fills install_world.earlier_crowds (and the stage_crowds it caches) once
// the crowd is seeded; m is the cropped map.
void stage_measure_earlier_crowds(const Osm_Map& m);
// worldsnap_take with the stage and crowd cap; the battle's building changes are forgotten.
void stage_worldsnap_take();
// The retry may restore: same map, stage, cap, settings and ring (within 0.01 m).
bool worldsnap_matches(const std::string& map_path, i64 stage, std::span<const V2> ring_in_file);
