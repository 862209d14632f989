/*
 * Gives both calls empty bodies, so they return at once.
 */
#include "editor/frame_standins.h"

void editor_save_poll() {}
void ed_save_job_abandon() {}
