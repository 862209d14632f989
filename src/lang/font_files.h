// The font setting and the font files of fonts/: the player picks one of the
// six built-in bitmap fonts (index 0-5) or a TrueType/OpenType file (6 and
// up, in name order). The text layer loads a file when it is first used.
// Entry points: font_files_scan (init), font_cycle (settings screen),
// font_settings_lines (what the settings file records), font_name_of,
// font_source_name_of.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

struct Font_File {
    std::string name;     // file name as found, with extension
    std::string display;  // name without its extension, in the Latin page
    i64 slot = 0;         // Latin-page font slot: 0 not tried, -1 failed
};

constexpr i64 FONT_INDEX_DEFAULT = 4;  // Z1013

struct Font_Files_State {
    std::vector<Font_File> files;  // sorted by name
    i64 index = FONT_INDEX_DEFAULT;  // 0-5 built-in, 6 + i the i-th file
    i64 save_asks = 0;             // asks to write the player's settings, carried out by the shell
};
extern Font_Files_State font_files;

// Lists the regular .ttf/.otf files (any case of the extension) of a folder,
// sorted by name. A folder that cannot be read leaves the list empty.
void font_files_scan(const std::string& folder = "fonts");
bool font_name_less(const Font_File& a, const Font_File& b);
// Sets the font index to `index` wrapped into 0 .. 5 + file count, then
// asks for the player's settings to be written (font_files.save_asks).
void font_cycle(i64 index);
// A font index's name: the built-in fonts by name, a font file by its name
// without the extension; the default font's for an index out of range.
std::string_view font_name_of(i64 index);
// The same, but a built-in font named after the console font it was made
// from (the font banner's name).
std::string_view font_source_name_of(i64 index);
// The settings-file lines of the font setting: "font = %d" (4 for a font
// file) and, for a file, "font_file = %s" with its name.
std::string font_settings_lines();
// Takes the settings-file values back: "font" held to a built-in index 0-5,
// "font_file" selecting the listed file of that name when there is one.
void font_settings_apply(std::string_view key, std::string_view value);
