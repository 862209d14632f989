// Start-up check that this machine can give the game an OpenGL 3.3 core
// context, made before any real window opens so that a machine without one
// gets a clear message instead of a crash. Entry point: gl_probe.
#pragma once

// Opens a hidden window with a GL 3.3 core context and closes it again.
// True when the context could be made.
bool gl_probe();
