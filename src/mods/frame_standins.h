// The mod tweak panel's drawing, until the mods screen lands: called in its
// place in the play frame and draws nothing yet.
// Entry point: tweak_panel.
#pragma once

void tweak_panel();
