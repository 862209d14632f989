// The building blocks of the editor's right-hand panels: one button, a row of
// step buttons round a value, a pick row, a row of choices, a numeric row
// with small and big steps, a plus-minus row and the keep-only grid; and the
// texts that name a building's height, use and type. Each pushes into
// ed_widgets and ed_texts and returns the y below what it laid out.
// Entry points: ed_push, ed_btn, ed_step_row, ed_pick_row, ed_choice_row, ed_num_row,
// editor_panel_keep, editor_height_text, editor_use_text,
// editor_type_label.
#pragma once
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "editor/editor_ui.h"

// The width of the right-hand panels, and where the second of two buttons starts.
constexpr f32 ED_PANEL_W = 348, ED_PANEL_HALF = 171, ED_PANEL_SECOND = 177;
constexpr std::array<f32, 4> ED_TINT_DANGER{0.56f, 0.24f, 0.22f, 1};

// Appends a button with the rectangle (x0, y0)-(x1, y1), its act, payload and
// text to `list` (the panels' ed_widgets when none is given).
Ed_Widget& ed_push(f32 x0, f32 y0, f32 x1, f32 y1, Ed_Act act, i64 payload, std::string_view text,
                   std::vector<Ed_Widget>* list = nullptr);
// A button 30 high at (x, y), `width` wide, labelled with the text of `key`
// (small when the label does not fit).
Ed_Widget& ed_btn(f32 x, f32 y, f32 width, Ed_Act act, i64 payload, std::string_view key, bool enabled,
                  std::array<f32, 4> tint = {});
// A label, then step buttons either side of the value: texts[0] and [1] from
// the left edge, texts[3] and [2] from the right; an empty text leaves its
// button out.
f32 ed_step_row(f32 x, f32 y, std::string_view label, std::string_view value, Ed_Act act,
                std::array<std::string_view, 4> texts, std::array<i64, 4> payloads, bool enabled);
// A label and one wide button showing the value (its first 20 bytes).
f32 ed_pick_row(f32 x, f32 y, std::string_view label, std::string_view value, Ed_Act act);
// A label and one button per option; `current` is drawn active (-1 none).
// Payloads are the options' indices unless a list is given.
f32 ed_choice_row(f32 x, f32 y, std::string_view label, std::span<const std::string_view> options, i64 current,
                  Ed_Act act, std::span<const i64> payloads = {});
// A caption, "-big" and "-" at the left, "+" and "+big" at the right, the
// value centred between them; big 0 leaves the big steps out.
f32 ed_num_row(f32 x, f32 y, std::string_view caption, std::string_view value, Ed_Act act, i64 small, i64 big);
// The keep-only grid: one button per kind bit set in `kinds`, two a row.
f32 editor_panel_keep(f32 x, f32 y, u32 kinds);

// "building.unknown" at or below 0, else the height in whole metres.
std::string_view editor_height_text(f32 metres);
// A Building_Kind's name.
std::string_view editor_use_text(u8 kind);
// A readable name for a place-type path, from its last level.
std::string_view editor_type_label(std::string_view type);
