// The build's version text, as the session log, the debug dump, the bug
// report, the usage records and the performance report write it: the build
// stamp's commit when the build has one, else the commit the working copy's
// .git names.
// Entry points: sesslog_git_version, sesslog_git_version_from.
#pragma once
#include <string>
#include <string_view>

// The stamp's 8 characters after "git:" kept to letters, digits and dots;
// else the commit read from <root>/.git (only a "refs/..." name made of
// letters, digits and "/-_." without ".." is followed); else "nogit". At
// most 15 characters.
std::string sesslog_git_version_from(std::string_view stamp, const std::string& root);
// The same for this build's stamp and the working folder.
std::string sesslog_git_version();
