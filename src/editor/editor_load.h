// Opening a map in the editor: the map file into the builder, the campaign
// into its stages and the map settings, the reference image's placement and
// the dismissed warnings, and the result on the status lines.
//
// Entry points:
//   editor_load_files            the whole open (false when the map cannot be read)
//   builder_load_campaign        a parsed campaign's stages into the builder
//   editor_ref_parse, editor_ref_restore     the ".ref" file
//   editor_warn_parse, editor_warn_restore   the ".warn" file
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "campaign/campaign.h"
#include "core/base.h"

// The ".ref" file is a few lines; a bigger file is not one, and no more than
// this many lines of one are read.
constexpr size_t ED_SIDE_FILE_MAX = (size_t)64 << 10;
constexpr size_t ED_SIDE_FILE_ENTRIES = 4096;
// A ".warn" file holds one line a dismissed warning, of which the first
// ED_SIDE_FILE_ENTRIES count: room for that many of the longest lines the
// editor writes ("bridge = " and two numbers of 17 characters), with slack.
constexpr size_t ED_WARN_FILE_MAX = (size_t)256 << 10;
// Coordinates this far out or further are not a place on any map.
constexpr f64 ED_COORD_LIMIT = 1000000.0;

// What a ".ref" file says.
struct Ed_Ref_File {
    std::string path;
    f64 lon = 0, lat = 0;
    bool has_lon = false, has_lat = false;
    f32 width = 500;
    f32 turn = 0;
    f32 opacity = 0.6f;
    bool shown = true;
};

bool editor_load_files(const std::string& map_path, const std::string& cmp_path, std::string_view stem);
void builder_load_campaign(const Campaign& c);
Ed_Ref_File editor_ref_parse(std::string_view text);
void editor_ref_restore(std::string_view stem);
// Appends the dismissed cut-bridge points of a ".warn" text.
void editor_warn_parse(std::string_view text, std::vector<std::pair<f64, f64>>* out);
void editor_warn_restore(std::string_view stem);
