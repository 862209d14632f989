#include "editor/editor_saving.h"

#include "editor/editor_files.h"
#include "editor/editor_play.h"

Ed_Save_Report ed_save_last;

// Stubs until the save job lands: only the shortcut of a map that needs no save.
void editor_save_or_act(u8 act) {
    const Editor_State& e = editor;
    if (act == 1 || e.dirty || e.map_stem.empty() || !editor_files_exist(e.map_stem)) return;
    editor_test_play((Ed_Save_Action)act);
}
void editor_save_begin(u8) {}
bool editor_save_running() { return editor.save_running; }
void editor_save_finish() {}
void ed_save_job_abandon() {}
void editor_stage_uids_saved() {}
void editor_stage_saves_follow() {}
void editor_save_work(Ed_Save_Job* job) { job->done.store(true); }
