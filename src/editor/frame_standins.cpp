#include "editor/frame_standins.h"

void editor_save_poll() {}
void ed_save_job_abandon() {}

bool editor_test_play = false;
void editor_return_from_play() {}
