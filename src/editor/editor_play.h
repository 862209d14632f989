// Test play and the play match. Test play starts the edited map as a normal
// stage straight from the editor and, when the play is left, opens the same
// map again with the view and the tool it had. The play match tells, while
// editing, what the game will make of buildings in play: which of them a
// place types and which special buildings the density thinning keeps.
// Entry points: editor_test_play, editor_return_from_play, ed_play_match.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"
#include "editor/editor_state.h"

// After a save (or straight from the save command when nothing changed):
// Play starts the test play, Publish opens the publish dialog, others nothing.
void editor_test_play(Ed_Save_Action action);
// Leaving a test play: the editor again on the map, view and tool it had.
void editor_return_from_play();
// For each listed building: its class in play (Class_List, 0 = none) into
// `cls` and whether a place types it into `typed`. `candidate` says which may
// become special buildings; `limit`, when given, keeps only the places inside it.
void ed_play_match(std::span<const i64> list, std::span<const u8> candidate, const Rect* limit, std::span<u8> cls,
                   std::span<u8> typed);
