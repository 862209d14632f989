// Marker flags: after a RETRY a red flag stands where the horde broke through
// a wall in the run that just ended, at most one per merge radius, the
// run's first breach opaque and later ones fading toward a floor. The flags
// of a stage are kept in a small text file per map key and stage (".flags"),
// read again when the stage's world stands and pulled when the battle starts.
//
// Entry points:
//   marker_flags, broken_wall_marks            the stage's flags (map frame) and the marks waiting
//   flags_stage_path, flags_save, flags_load   the file
//   flags_renumber                             the files follow the editor's stage order
//   flags_parse, flags_text                    the same on text (tests, fuzzing)
//   capture_broken_wall_marks, plant_broken_wall_flags, stage_marks_clear
//   stage_flag_points, stage_flag_remove       the flags in the world frame (zone deletion)
//   console_plant_flag, console_clear_flags
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "campaign/save_files.h"
#include "world/buildings.h"

struct Marker_Flag {
    V2 pos{};        // map frame: world position + the map offset
    f32 alpha = 0;   // opacity 0..1
};

extern std::vector<Marker_Flag> marker_flags;
// The battle's broken-wall marks kept by RETRY for the next planning.
extern std::vector<Broken_Cell> broken_wall_marks;

// A flags file is a line per flag; anything far bigger is not one.
constexpr size_t FLAGS_FILE_MAX = (size_t)16 << 20;
// Damaged when no line is a flag's three numbers.
Save_Fault flags_judge(std::string_view bytes);
// The reader's and the save's kind (the save deletes through the same check).
constexpr Save_Kind FLAGS_FILE{FLAGS_FILE_MAX, flags_judge};

// "<folder>/<key>-<stage>.flags" for the current save tree; empty without a key.
std::string flags_stage_path(std::string_view key, i64 stage);
// The current stage's file: written from the list, deleted when the list is
// empty (save_write, save_clear_way: a file that cannot be read is moved
// aside, never replaced or deleted); a failed write keeps the old file and
// tells the player.
void flags_save();
// The editor renumbered a campaign's stages: new stage w takes the file of old
// stage old_of_new[w] (old indices 0..old_count-1; -1 for a new stage). Files
// no stage uses any more are left as they are.
void flags_renumber(std::string_view key, std::span<const i64> old_of_new, i64 old_count);
// Empties the list and reads the current stage's file; flags no longer by a wall are dropped.
void flags_load();
// Appends the flags of a file's text (offset: the map offset; only flags
// within 3 m of a zone or wall edge stay).
void flags_parse(std::string_view text, V2 offset);
std::string flags_text();

// Smaller tick first, then smaller cell.
bool broken_wall_mark_less(const Broken_Cell& a, const Broken_Cell& b);
// RETRY: the battle's marks kept.
void capture_broken_wall_marks();
// The kept marks planted as flags, then emptied; the file saved.
void plant_broken_wall_flags();
// The flags and the kept marks emptied (not saved).
void stage_marks_clear();

std::vector<V2> stage_flag_points();
void stage_flag_remove(i64 index);

void console_plant_flag(V2 cursor_world);  // at the cursor
void console_clear_flags();
