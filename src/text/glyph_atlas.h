// The glyph atlas: one RGBA8 texture shared by every font file and size.
// Glyphs are rasterised by the font engine (font_face.h) and packed in rows; each (font slot,
// pixel size) has a Glyph_Set with its code-page glyphs made at once and, in
// Unicode slots, the glyphs of wide text made one by one as text uses them.
// A glyph that does not fit wipes the atlas; a second overflow in the same
// frame enlarges it once, to 2,048.
// Entry points: atlas_make, current_set, rasterize, raster_glyph, wide_glyph,
// atlas_full, atlas_wipe.
#pragma once
#include "core/base.h"
#include "text/text_state.h"

// Makes the pixel buffer of the given size (zeroed); no pixels when the
// allocation fails, in which case font-file text never draws.
void atlas_make(i32 size);
// The set of the current font slot at the current cell height in pixels,
// made on first use; null when the height is below 1 pixel or the atlas
// cannot take the set.
Glyph_Set* current_set();
// Makes the set of a slot (slot number) at a pixel size with all its
// code-page glyphs. False when one does not fit.
bool rasterize(i64 slot, i32 pixel_size, Glyph_Set* out);
// Rasterises one glyph into the atlas; false when it does not fit.
bool raster_glyph(i64 slot, u32 cp, f32 scale, f32 baseline, Glyph* out);
// Makes one glyph of wide text and records it in the set's map; returns the
// glyph's index + 1, or 0 on failure.
i64 wide_glyph(Glyph_Set* set, i64 slot, u32 cp);
// A glyph did not fit: enlarge once when it already overflowed this frame,
// then wipe.
void atlas_full();
// Forgets every glyph and clears the pixels.
void atlas_wipe();
