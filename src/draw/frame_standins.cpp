/*
 * Empty bodies: a call changes no state and returns at once.
 */
#include "draw/frame_standins.h"


void highlight_outline_draw(const Mat4&) {}
void sel_cells_overlay() {}
void garrison_cursor_draw() {}
void hover_lines_draw() {}
void officer_marks_overlay() {}
