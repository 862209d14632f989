#include "editor/builder_frame.h"
#include "campaign/builder_view.h"
#include "menus/main_menu.h"

void custom_towns_poll() {}
void custom_world_poll() {}
void custom_poll() {}
void builder_frame(f32) {
    builder_stage_view_refresh();
    menus_render();
}
void builder_stages_free() {
    builder.stages.clear();
    builder.stage_sampled.clear();
    builder.stage_fit = {};
    builder.stage_view_dirty = true;
}
