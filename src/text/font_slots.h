// Font slots: the player's font setting and the current language turned into
// the font that text is printed and measured with. Slots 0-5 are the built-in
// fonts; a font file is loaded once per code page it serves into slot 8 + j;
// Unicode languages use the wide font of their script; a file that lacks the
// language's letters gives way to the first listed file that has them.
// Entry points: font_current_slot, font_slot_in, cjk_font_slot,
// font_pick_slot, font_slot_for_text, font_fill_advances, font_cp_advance,
// font_slot_get.
#pragma once
#include <array>
#include <string_view>

#include "core/base.h"
#include "lang/glyphs.h"
#include "text/text_state.h"

// The wide fonts by script kind: 0 Chinese, 1 Japanese, 2 Korean, 3 Thai.
constexpr int WIDE_FONT_KINDS = 4;
extern const char* const wide_font_files[WIDE_FONT_KINDS];

// The slot of a font index for a code page: an index below 6 unchanged, a
// font file's slot loaded on first use, 4 when the file cannot be loaded.
i64 font_slot_in(i64 font_index, Codepage cp);
// The wide font of a script kind, loaded on first use; 4 on failure.
i64 cjk_font_slot(int kind);
// The slot for a font index and code page with the letters the language uses
// (256 flags by byte); returns the fallback font index used or -1.
i64 font_pick_slot(i64 font_index, Codepage cp, const std::array<bool, 256>& used, i64* out_slot);
// The slot that shows a text written in a code page other than the current
// language's (a language's own name): a Unicode text takes the wide font of
// its script kind; otherwise the player's font when it has every letter the
// text uses, else the first font file that has them.
i64 font_slot_for_text(std::string_view text, Codepage cp, int wide_kind);
// The slot for the player's font setting and the current language (cached
// per setting and language load).
i64 font_current_slot();
// The fallback font index behind the current slot, or -1.
i64 font_current_fallback();
// Refills a slot's advance table from the line height factor and clears its
// code-point advance cache.
void font_fill_advances(i64 slot);
void font_fill_all_advances();
// Advance of a code point in cells.
f32 font_cp_advance(i64 slot, u32 cp);
// The loaded font slot of a slot number, or null for built-in and unknown ones.
Font_Slot* font_slot_get(i64 slot);
// Forgets every slot and cache (tests and shutdown).
// A test seam: only tests call it; the game does not.
void font_slots_reset();
