#include "editor/editor_standins.h"

#include <algorithm>
#include <cstdio>

#include "editor/editor_expand.h"
#include "editor/editor_files.h"
#include "editor/editor_open.h"
#include "editor/editor_play.h"
#include "editor/editor_state.h"
#include "editor/editor_ui.h"
#include "lang/lang.h"

void editor_stage_uids_saved() {}
void editor_save_or_act(u8 act) {
    const Editor_State& e = editor;
    if (act == 1 || e.dirty || e.map_stem.empty() || !editor_files_exist(e.map_stem)) return;
    editor_test_play((Ed_Save_Action)act);
}
void editor_save_begin(u8) {}
bool editor_save_running() { return editor.save_running; }
