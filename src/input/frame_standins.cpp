/*
 * Three empty functions that change no state when called.
 */
#include "input/frame_standins.h"

void garrison_brush_drag() {}
void tower_brush_drag() {}
void paint_brush_drag() {}
