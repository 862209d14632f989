// The adaptive difficulty as the developer sees it: the notice that tells a
// change of the hidden assist level once a planning screen is free, and the
// console commands that show and set the level and the difficulty.
// Entry points: assist_change_notice (every play frame), assist_notice_title,
// assist_notice_body, cmd_assist_level, cmd_difficulty, cmd_reset_difficulty.
#pragma once
#include <string>

#include "campaign/assist.h"

// Shows the pending notice when the developer switch is on and planning is idle.
void assist_change_notice();
// The notice's title (at most 63 bytes) and body (at most 255 bytes).
std::string assist_notice_title(const Assist_Notice& n);
std::string assist_notice_body(const Assist_Notice& n);

struct Admin_Args;
void cmd_assist_level(const Admin_Args& a);
void cmd_difficulty(const Admin_Args& a);
void cmd_reset_difficulty(const Admin_Args& a);
