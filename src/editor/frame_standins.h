// The map editor's share of the frame loop before saving is built: the poll
// of its save job (and what follows a save) and the wait for that job at
// close. No save job ever runs, so both do nothing until saving lands.
// Entry points: editor_save_poll, ed_save_job_abandon.
#pragma once
#include <string_view>

#include "core/base.h"

void editor_save_poll();
// Waits for a running save and frees its job (at close).
void ed_save_job_abandon();
