// When the editor saves a map whose stages were reordered, added or removed,
// the player's saved progress of that map follows: every stage's result,
// history entry, resume point and flag file moves from its old index to its
// new one, in the normal, hardcore and ultra saves alike.
// Entry points: progress_renumber_stages (one record), stage_saves_renumber
// (the three progress files of a key and their flag files).
#pragma once
#include <span>
#include <string_view>

#include "campaign/progress.h"
#include "core/base.h"

// New stage w takes what old stage old_of_new[w] had (-1 for a new stage, old
// indices 0..old_count-1). A new stage starts empty; its history entry (the
// state it begins in) is the entry after the previous stage's old one. A
// resume point whose stage is gone is dropped.
void progress_renumber_stages(Progress* p, std::span<const i64> old_of_new, i64 old_count);
// For the key and its hardcore and ultra keys: renumbers the progress file
// when there is one and the stage flag files; reloads the progress held in
// memory when it is one of them.
void stage_saves_renumber(std::string_view key, std::span<const i64> old_of_new, i64 old_count);
