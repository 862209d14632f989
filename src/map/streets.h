// Street names as players type them against names as mapped: both are brought
// to one normal form (lower-case ASCII words, street words abbreviated,
// saints, compass points and ordinals unified, filler words dropped), scored
// against each other, and the closest names offered when a street is not
// found. The edit distance also serves the town search; the display form
// turns a mapped name into characters the game's fonts show.
//
// Entry points: street_normalize, street_match, words_match, edit_distance,
// suggest, street_display, fold_latin.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

// The ASCII letters of a Latin code point ("" for marks that vanish, " " for
// anything else).
std::string_view fold_latin(u32 code_point);
std::string street_normalize(std::string_view text);
// 0 = no match, 100 = the same normal form (table in streets.cpp).
i64 street_match(std::string_view query, std::string_view candidate);
// 0: some query word has no match; 1: all matched, some loosely; 2: all exactly.
int words_match(std::span<const std::string_view> query, std::span<const std::string_view> candidate);
// Optimal-string-alignment distance over bytes; 99 when the lengths differ by more than 8.
i64 edit_distance(std::string_view a, std::string_view b);
// Appends up to three display names close to the query to *list (none it already holds).
void suggest(std::span<const std::string> names, std::span<const std::string> norms, std::string_view query,
             std::span<const i64> scores, std::vector<std::string>* list);
std::string street_display(std::string_view name);
