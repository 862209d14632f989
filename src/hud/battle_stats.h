// Number texts the battle statistics and the end screen share.
// Entry point: commas_into.
#pragma once
#include <span>
#include <string_view>

#include "core/base.h"

// Writes value with thousands commas ("-1,000") into out; what does not fit
// is dropped. Returns what was written.
std::string_view commas_into(std::span<char> out, i64 value);
