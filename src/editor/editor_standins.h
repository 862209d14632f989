// Calls into parts of the editor not built yet: the undo history, the
// selection, the drawing tools and their drags and saving. Each does the
// least its callers rely on: nothing is selected, the draft and the drag keep
// their fields but nothing starts them, no save
// runs, and the history is empty.
// Entry points: the procedures below.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"
#include "install/builder.h"

// Records the stages' uids as the saved ones (a new document starts saved).
void editor_stage_uids_saved();
// Saving: act 1 save, 2 save and test play, 3 save and publish. Until saving
// comes, only its own shortcut runs: a map whose files are there and that
// nothing changed goes straight on to what follows the save.
void editor_save_or_act(u8 act);
// Checks the document and starts the save job.
void editor_save_begin(u8 act);
bool editor_save_running();
