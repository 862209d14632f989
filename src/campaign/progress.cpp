#include "campaign/progress.h"

Progress progress_current;
std::vector<Progress> menu_progress;

void progress_load(Progress* p, const std::string& key) {
    *p = Progress{};
    p->key = key;
}

Stage_Result& progress_stage(Progress* p, i64 index) {
    size_t i = index < 0 ? 0 : (size_t)index;
    if (p->stages.size() <= i) p->stages.resize(i + 1);
    return p->stages[i];
}

bool progress_any_played(i64 entry) {
    if (entry < 0 || entry >= (i64)menu_progress.size()) return false;
    for (const Stage_Result& r : menu_progress[(size_t)entry].stages)
        if (r.played) return true;
    return false;
}
