// Stage start: the one road from a picked menu entry to a stage behind the
// loading screen. play_scenario checks that the entry may be played (co-op
// guest, campaign lock, map present), parses its campaign file, reads its map
// file (on the calling frame thread), settles the run kind, progress key and
// resume stage, applies the stage, hands the map to the install as the
// pending map and raises the loading screen; the frame's install drive
// (install/install.h) then installs it.
//
// Entry points:
//   play_scenario (entry, raw, resume, hardcore, ultra, daily)
//   stock_check_map     whether a game map still matches the shipped one
//   stage_start_state   what the last start settled: the menu status line on a
//                       refusal, the progress key, the run-kind flags
#pragma once
#include <string>
#include "campaign/scenario_list.h"
#include "core/base.h"

enum class Play_Outcome : u8 {
    Refused,   // status line set (or the co-op guest told), nothing else changed
    Started,   // campaign active, app mode Play, pending map present, loading screen raised
    Rebuild,   // a place's map file is missing: the custom rebuild takes the entry
};

struct Stage_Start_State {
    std::string status;          // the main menu's status line after a refusal
    std::string progress_key;
    bool hardcore = false, ultra_hardcore = false, custom_map = false;
    bool raw = false;
};
extern Stage_Start_State stage_start_state;

Play_Outcome play_scenario(const Scenario_Entry& entry, bool raw, bool resume, bool hardcore, bool ultra, bool daily);

// The stock maps: the three this build makes and the 13 stock cities, each a
// file stem and the hash of the shipped file (0: the file does not ship with
// this build).
struct Stock_Map {
    const char* stem;
    u64 hash;
};
constexpr i64 STOCK_MAP_COUNT = 16;
extern const Stock_Map stock_maps[STOCK_MAP_COUNT];
// Marks the Map stock file changed unless the path's stem is a stock map and
// the hash is its shipped file's.
void stock_check_map(const std::string& map_path, u64 file_hash);
