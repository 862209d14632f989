// The idle test of the prompts that wait for the player: the usage question
// and the low-frame-rate prompt open only while no dialog, screen overlay or
// panel is up (the confirm dialog, the pause menu, the settings screen, the
// bug report, the developer console, the leaderboard screen).
// Entry point: ui_idle.
#pragma once

bool ui_idle();
