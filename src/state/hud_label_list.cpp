/*
 * Defines the shared label list and fills a label's fixed text buffer.
 */
#include "state/hud_label_list.h"

#include <cstring>

#include "text/text_measure.h"

std::vector<Hud_Label> hud_labels;

void hud_label_text(Hud_Label* l, std::string_view text) {
    const std::string_view cut = text_cut_bytes(text, (size_t)HUD_LABEL_TEXT);
    std::memcpy(l->text, cut.data(), cut.size());
    // A full 24-byte text has no terminator, so text_len bounds it.
    l->text_len = (i64)cut.size();
}
