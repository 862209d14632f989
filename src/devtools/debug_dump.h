// The debug dump: one moment of a running stage frozen into two files under
// debug_dumps/: the binary .state file (the whole simulation state, see
// sim/statedump.h) and a readable .txt report of the build, map, stage, clock,
// view, economy, counts, walls, the units near the cursor, every tuning value
// and every setting. Taken from the console row "debug dump", the DebugDump
// key and when co-op detects a desync. It reads the game; only the flash
// message changes.
// Entry points: debug_dump, debug_dump_to, debug_dump_stem, debug_dump_report,
// dd_write_near.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

// Units the near-cursor table lists at most, and its reach in metres.
constexpr i64 DD_NEAR_MAX = 400;
constexpr f32 DD_NEAR_METRES = 40;

// The files of the last dump that was written whole ("" before the first).
struct Debug_Dump_Last {
    std::string state_path, report_path;
};
extern Debug_Dump_Last debug_dump_last;

// Writes both files into debug_dumps (created when missing) and tells the
// player through the flash; outside a stage only the flash "debug dump:
// start a map first".
void debug_dump();
// The same into the given folder; true when both files were written. Each
// file is written to a temporary name and renamed, so a failed write leaves
// no half file; a stem already taken gets "-2", "-3" ...
bool debug_dump_to(const std::string& folder);
// "<folder>/YYYYMMDD-HHMMSS-<map key made safe for file names>" ("map" for an empty key).
std::string debug_dump_stem(const std::string& folder, const std::tm& utc, std::string_view map_key);
// The readable report for the state file at state_path (state_bytes < 0: not written).
std::string debug_dump_report(const std::string& state_path, i64 state_bytes);
// Appends the table of units within 40 m of the cursor point: nearest first,
// ties by row; at most 400 lines, then a line counting the rest.
void dd_write_near(std::string* out, V2 cursor);
