// Whether the view is tilting or may tilt at any moment: a tilt drag is
// under way, the camera intro runs, or the TiltHold key is held where the
// camera can tilt at all. The hover pickers and several tool previews stop
// picking while it is true, so that nothing under the cursor flickers while
// the ground turns away under it.
// Entry point: view_tilted.
#pragma once

bool view_tilted();
