// The developer tools' switches that other parts of the game read. Only
// cinematic mode so far (the console's "cinematic mode": all UI off); the
// console that flips it joins later.
#pragma once

struct Dev_State {
    bool cinematic = false;  // cinematic mode: every UI layer off
};

extern Dev_State dev_state;
