// Saved plans as the install reads them: after a stage start's install the
// frame lays the plan saved under the fresh-load key, and after a place load
// the plan saved under the place's name. The plan file and the board it is
// laid on come with the plans: until then laying a plan sets the map key only.
// Entry points: set_fresh_load_key, fresh_load_key, load_prep_from_disk,
// sanitize_key.
#pragma once
#include <string>
#include <string_view>

// Keeps the key whose plan the frame lays after the next install.
void set_fresh_load_key(std::string_view key);
// The kept key; empty when none.
const std::string& fresh_load_key();
// Lays the kept key's plan (load_prep_from_disk) and drops the key; nothing without one.
void fresh_load_lay();
// Makes the key the current map key and lays the plan saved for it.
void load_prep_from_disk(std::string_view key);

// A map key made safe as a file name: every byte that is not an ASCII letter,
// a digit, "_" or "-" becomes "_", and an empty key becomes "_". Keys that
// needed no change keep their names; when a byte was replaced, "-" and eight
// hex digits of a hash of the raw key follow, so that "a b" and "a_b", or two
// non-Latin names of one length, never share a file. Every per-map save path
// (plans, progress, flags, outbreak seeds) goes through it.
std::string sanitize_key(std::string_view key);
