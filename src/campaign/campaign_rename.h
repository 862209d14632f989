// The developer's campaign rename: with [features] dev on, the map editor saves
// the campaign or scenario file it was opened from under the stem of the name
// the author typed. Two texts name campaign files by stem and follow a rename:
// the campaigns folder's order.txt and the [perks] block of the configuration
// file (its campaign_* keys).
//
// Entry points:
//   dev_cmp_rename_target, dev_cmp_rename_clash   the target of a save under a new name
//   campaign_files_renamed                        order.txt and [perks] after the move
//   text_file_rewrite, order_line_rename, perks_line_rename   the line rewrites
#pragma once
#include <string>
#include <string_view>

#include "config/ini_walk.h"
#include "core/base.h"

struct Rename_Target {
    std::string path;     // where the file is saved
    bool rename = false;  // the path differs from the file's own
};

// The file's folder, the sanitized name as stem and the file's extension;
// no rename when the stem is the file's own.
Rename_Target dev_cmp_rename_target(std::string_view path, std::string_view name);
// A save under the name would move the file onto another file that is there.
// Names are compared as the file system does: exactly, case and all.
bool dev_cmp_rename_clash(std::string_view path, std::string_view name);

// After the editor moved a file from old_path to new_path: order.txt in the new
// path's folder, and for a ".cmp" the loaded configuration file's [perks] block.
// Nothing is touched unless both paths lie in the configured campaigns or
// scenarios folder.
void campaign_files_renamed(std::string_view old_path, std::string_view new_path);

struct Line_Rewrite {
    bool keep = true;   // false: the line is dropped
    std::string line;   // the line to write when kept
};
// A line procedure: the line (without its line end), the key line it is as
// the configuration reads the file (section, key and value as views into the
// line; nullptr when it is none), the stems, and whether some line of the
// file already names the new stem as order.txt names a campaign.
using Line_Rename = Line_Rewrite (*)(std::string_view line, const Ini_Line* key, std::string_view old_stem,
                                     std::string_view new_stem, bool new_present);

// Rewrites a text file line by line through `proc`, keeping its line ends
// ("\r\n" when it has any, else "\n"), and saves it atomically only when a
// line changed or was dropped. False with *error set when it could not be read
// or written.
bool text_file_rewrite(const std::string& path, std::string_view old_stem, std::string_view new_stem, Line_Rename proc,
                       std::string* error);
// order.txt: the old stem's line becomes the new stem, or goes when the new one is listed already.
Line_Rewrite order_line_rename(std::string_view line, const Ini_Line* key, std::string_view old_stem,
                               std::string_view new_stem, bool new_present);
// Every line the configuration reads as a [perks] campaign_* key (or, before
// the first header, as perks.campaign_*) whose value is the old stem: the
// value becomes the new stem; key, spacing and comment stay.
Line_Rewrite perks_line_rename(std::string_view line, const Ini_Line* key, std::string_view old_stem,
                               std::string_view new_stem, bool new_present);

// The path's base name without its last extension.
std::string_view path_stem(std::string_view path);
