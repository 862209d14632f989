// Measuring, fitting and wrapping text in character cells for the current UI
// font: in a built-in font every byte is one cell, in a font file each
// character advances by its own width. In Unicode languages lines also break
// at zero-width spaces and never split a Thai cluster.
// Entry points: text_width, text_print_centred, text_fit, text_fit_len, text_cut_bytes, text_one_line, text_wrap_break,
// text_wrap_lines (text_to_utf8 is in text_utf8.h).
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"

// Width of s in cells printed in a slot.
f32 text_width(i64 slot, std::string_view s);
// Prints s in a slot's font centred on x with its top at y (UI units), its
// 8-unit cells scaled to `cell` UI units on a canvas of the UI size (ui_w, ui_h).
void text_print_centred(std::string_view s, f32 x, f32 y, f32 cell, f32 ui_w, f32 ui_h, i64 slot);
// The longest prefix of s that fits `width` cells in the current UI font.
std::string_view text_fit(std::string_view s, f32 width);
// Bytes of s for a line of `width` cells: at least one character, never a
// broken UTF-8 sequence or a split Thai cluster.
i64 text_fit_len(std::string_view s, i64 width);
// Where to break s for a line of `width` cells (a space or, in Unicode
// languages, a zero-width space), or -1.
i64 text_wrap_break(std::string_view s, i64 width);
// At most `max` bytes of s, never ending inside a UTF-8 sequence (for texts
// kept in fixed buffers).
std::string_view text_cut_bytes(std::string_view s, size_t max);
// A name from outside (a peer, a file) made fit for one line: control bytes
// (below 32, and 127) dropped, then cut to max bytes on a whole character.
std::string text_one_line(std::string_view s, size_t max);
// Splits s into at most lines.size() trimmed lines of at most `width` cells;
// true when text was left over (its rest in *rest when given).
bool text_wrap_lines(std::string_view s, i64 width, std::span<std::string_view> lines, i64* count,
                     std::string_view* rest = nullptr);
// s without Unicode white space at either end.
std::string_view text_trim(std::string_view s);
