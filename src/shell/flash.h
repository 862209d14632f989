// The HUD flash and the small UI helpers the frame, the event handler and
// many features share: the one-line flash that tells the player why
// something was refused or what just happened (raising copies at most 256
// bytes; the play frame counts its time down and the flash box draws it);
// the hit tests and thumb drag of the menu and globe screens' scrolling
// lists; the bridge cell under the cursor; sliding a gate along its wall
// while planning; and letting go of every drag.
// Entry points: hud_flash, stage_money_resync, stage_money_shift, coop_money_factors, flash_raise, flash_template, tell_player,
// save_failed, flash_ultra_locked, flash_advance,
// scroll_bar_hit, scroll_list_hit, scroll_bar_drag, hover_bridge_cell, gate_drag_begin,
// gate_drag_update, gate_slide_range, drags_cancel, drags_any_active,
// stuck_drag_release.
#pragma once
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"
#include "lang/lang.h"

constexpr u32 FLASH_BYTES = 256;

struct Hud_Flash {
    char buffer[FLASH_BYTES] = {};
    u32 len = 0;             // bytes of the shown text in buffer
    f32 time_left = 0;       // seconds; shown while above 0 and the text is not empty
    f32 jump_age = -1;       // -1: a plain flash; from 0 the box jumps for attention
};

extern Hud_Flash hud_flash;

// This player's co-op money factors: share 0.5 while the co-op phase is
// Connected (else 1); scale 0.5 while connected as the host with the first
// co-op money flag clear (else 1).
void coop_money_factors(f32* share, f32* scale);
// Adds the change of the stage money grant since `old_grant` (under the
// present co-op factors) to the money and the stage's starting money; only
// in the loadout and play screens and while no map install job runs.
void stage_money_resync(f32 old_grant);
// Moves the money, the stage's starting money (not below 0), every undo
// board's money and, past READY, the READY money by d.
void stage_money_shift(f32 d);

// Raises a flash: the text cut at 256 bytes (on a whole UTF-8 character),
// shown for warning_line_seconds. The flash box (hud/flash_box.h) lays it out.
void flash_raise(std::string_view text, bool jump);
// Fills a language template and raises it as a plain flash.
void flash_template(std::string_view key, std::initializer_list<Lang_Pair> args);
inline std::string_view flash_text() { return {hud_flash.buffer, hud_flash.len}; }
// Tells the player: the menu's status line on the menu and globe screens, a
// plain flash elsewhere.
void tell_player(std::string_view text);
// A save that did not reach the disk (full disk, unwritable folder): a console
// line and the player told; the file it would have replaced is untouched.
void save_failed(std::string_view path);
// The play frame's step: the time left runs down to 0, a jump ages.
void flash_advance(f32 dt);
// "Walls cannot be removed" in an ultra-hardcore run: a jumping flash and the deny sound.
void flash_ultra_locked();

// A scrolling list of 32-unit rows on the menu or globe screen (UI units).
struct Scroll_List {
    f32 left = 0, right = 0, top = 0;
    i64 first = 0;    // first visible row
    i64 visible = 0;  // rows that fit
    i64 total = 0;    // rows in the list
};
// Over the list's scroll bar (false when the list has none).
bool scroll_bar_hit(const Scroll_List& list, V2 p);
// Over the list's rows (false when the list has no scroll bar).
bool scroll_list_hit(const Scroll_List& list, V2 p);
// The thumb's centre follows the cursor's y.
void scroll_bar_drag(Scroll_List* list, f32 y);

// A gate being slid along its wall while planning.
struct Gate_Slide {
    bool active = false;
    i64 gate = -1;            // index in the gate list
    i64 wall = -1;            // barricade id
    V2 screen = {0, 0};       // where the press was, UI units
    V2 start_pos = {0, 0};    // the gate's position when the slide began
    f32 grab = 0;             // the grab point's offset along the wall from the gate
    f32 min = 0, max = 0;     // where along the wall the gate may go
};
extern Gate_Slide gate_slide;

struct Gate_Range {
    f32 min, max;
};
// Where along its wall a gate at s may slide, given the wall's extent, the
// gate's half width w and the positions of the other gates on that wall:
// half a gate width less 0.5 m from the ends, and never into a neighbour's band.
Gate_Range gate_slide_range(f32 s, f32 w, f32 wall_min, f32 wall_max, std::span<const f32> others);
// A world click with no tool: starts sliding the gate under the pick point;
// true when a slide started.
bool gate_drag_begin(V2 pick, V2 ground, V2 screen);
// Per frame while a slide runs: the gate follows the cursor along its wall.
void gate_drag_update();

// The standing bridge cell under the cursor that a click would select, or
// -1 (the play frame asks once per frame).
i64 hover_bridge_cell();

// Lets go of every drag (a gate slide puts its gate back).
void drags_cancel();
// Whether any drag is under way (the stuck-drag release watches these).
bool drags_any_active();
// A drag whose button came up outside the window: once the event handler's
// stamp (the first move without the left button during a drag) is this old,
// the frame lets go of the left-button camera drags and of every tool drag.
constexpr f64 STUCK_DRAG_SECONDS = 0.25;
// The frame's step, with the event clock's time now (seconds).
void stuck_drag_release(f64 now);
