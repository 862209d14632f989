// Putting the tools down and letting go of the play screen's gestures. The
// rules end them as well as the screens: a stage entered or left, an undo, a
// board restored, a called-in ability, a battle's end, a placed gate; so
// these live with the rules, and the screens call them too.
// Entry points: tool_disarm, tool_disarm_all, tool_drags_clear, drags_cancel,
// confirm_release_step, tool_state_flags_clear.
#pragma once

// Puts every tool down and ends every gesture (zone_draw and the place mode stay).
void tool_disarm();
// After a called-in ability: tool_disarm, but in sandbox play only the dozer route ends.
void tool_disarm_all();
// Every drag but the camera's pan and tilt and the spray ends; a slid gate
// goes back to where it stood.
void tool_drags_clear();
// Lets go of every drag: the camera pan, the tools' drags and the spray.
void drags_cancel();
// A dialog opened since the last call (confirm_release_due): every drag lets
// go and a hidden mouse pointer shows. The shell calls it around each event
// and at the frame's steps.
void confirm_release_step();
// What a new or restored world clears of the tools: the mine and trap
// drags and the cached patches.
void tool_state_flags_clear();
