// Stand-in for the officers' behaviour switch, until the officer orders are
// built: there is no behaviour to flip. Entry point: officer_behavior_flip.
#pragma once

// Flips the officers between guarding and kiting.
void officer_behavior_flip();
