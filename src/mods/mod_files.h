// The player's own mod files beyond reading them: the text of a new mod, the
// path of a published mod's Workshop record, opening a mod file in the
// system's editor, and the two read-only reports of the mods (the JSON
// fragment of bug reports and session logs, and the "mods" console row).
// Entry points: mod_template, mod_workshop_record_path, mods_open_file,
// mods_json, admin_mods.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

struct Admin_Args;

// The folder of the player's own mods.
constexpr const char* MODS_OWN_DIR = "steam_cloud/mods";

// The text of a new mod named `name` (already cleaned): a header comment, the
// [mutator] block, then every moddable key as a commented-out line with its
// stock value, range and note, one block per section. Reads the key
// documentation as it stands (mods_doc_load first).
std::string mod_template(std::string_view name);
// steam_cloud/mods/<stem>.workshop; empty for an invalid stem.
std::string mod_workshop_record_path(std::string_view stem);
// Opens a mod file (a path relative to the working folder, inside
// steam_cloud/mods) with the system's handler, started without a shell.
// False for a path outside that folder or when the opener cannot start.
bool mods_open_file(std::string_view rel);
// Appends "modded":<bool>,"mods":[...] (no braces): in modded play the
// enabled, readable mods with their applied settings, in applying order.
void mods_json(std::string* out);
// The "mods" console row: each enabled mod and the fate of its lines on the
// terminal, a one-line summary as the reply.
void admin_mods(const Admin_Args& args);
// The summary line itself (what admin_mods prints to the terminal goes to
// `terminal` when given, else to stdout).
std::string mods_report(std::string* terminal);
