// The HUD's world-anchored labels as one per-frame list of Hud_Label records:
// the price tags floating over the map while planning. The HUD pass empties
// the list and runs the builders (hud/hud_labels.h); the wall tool and the
// garrison tool append their own tags to it; the HUD draws what is there.
// Entry points: hud_labels, hud_label_text.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"

constexpr i64 HUD_LABEL_TEXT = 24;
constexpr i64 HUD_LABELS_MAX = 2000;

struct Hud_Label {
    f32 x = 0, y = 0;   // top-left of the text, UI units
    f32 size = 16;      // text cell: 16, or 8 for a small label
    char text[HUD_LABEL_TEXT] = {};
    i64 text_len = 0;
    bool ok = false;         // affordable / within its limit
    bool highlight = false;  // a border in the garrison colour
    bool bright = false;     // with ok: white instead of yellow
    u8 spare = 0;
    f32 weight = 0;  // the labelled building's area on screen (garrison tags)
};
extern std::vector<Hud_Label> hud_labels;

// Copies the text into the label, cut at 24 bytes on a whole UTF-8 character.
void hud_label_text(Hud_Label* l, std::string_view text);
