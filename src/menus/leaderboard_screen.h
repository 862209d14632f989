// The leaderboard screen: two tabs (campaigns: a scenario with its searchable
// picker, a stage and a run mode; daily: today's or yesterday's challenge),
// the scope (top ten, around the player, friends), the board's rows and the
// player's own place. Its state and fetches are online/leaderboard.h's; here
// are its widgets, drawing and input.
// Entry points: layout_leaderboard_for, lb_screen_frame, lb_event,
// lb_view_act, lb_place_text.
#pragma once
#include <string>

#include "core/base.h"

struct App_Event;
enum class Menu_Act : u8;

// Empties the widget list and appends the screen's widgets.
void layout_leaderboard_for();
// Each frame while the screen is open: the fetch step, the drawing, the commit.
void lb_screen_frame();
// Input while the screen is open (positions in UI units).
void lb_event(const App_Event* ev);
// The screen's widget actions (Board_Back .. Board_Friends).
void lb_view_act(Menu_Act act);
// The place line's right-hand text: "-" without Steam, loading, the filled
// place, no entry or failed.
std::string lb_place_text();
