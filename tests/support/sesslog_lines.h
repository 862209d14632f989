// A session log held in memory for tests: the record is opened without a
// file, so every line the writers add stays pending, and reads back as JSON.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "state/sesslog.h"

inline void sesslog_open_in_memory() {
    session_log = Session_Log{};
    session_log.open = true;
}

inline void sesslog_close_in_memory() { session_log = Session_Log{}; }

// The pending lines of one event name ("" for every line), oldest first.
inline std::vector<nlohmann::json> sesslog_pending(const std::string& ev = "") {
    std::vector<nlohmann::json> out;
    const std::string& text = session_log.pending;
    for (size_t at = 0; at < text.size();) {
        const size_t nl = text.find('\n', at);
        nlohmann::json line = nlohmann::json::parse(text.substr(at, nl - at));
        if (ev.empty() || line["ev"] == ev) out.push_back(std::move(line));
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}
