// The map editor's share of the frame loop before saving is built: the poll
// of its save job (and what follows a save) and the wait for that job at
// close. No save job ever runs, so both do nothing until saving lands.
// Entry points: editor_save_poll, ed_save_job_abandon, editor_test_play,
// editor_return_from_play.
#pragma once
#include <string_view>

#include "core/base.h"

void editor_save_poll();
// Waits for a running save and frees its job (at close).
void ed_save_job_abandon();
// A test play started from the editor is running (never, until the editor lands),
// and the way back to it.
extern bool editor_test_play;
void editor_return_from_play();
