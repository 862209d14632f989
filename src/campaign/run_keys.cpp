#include "campaign/run_keys.h"
#include "campaign/progress.h"

std::string run_key_hardcore(std::string_view k) { return std::string(k) + " (hardcore)"; }
std::string run_key_ultra(std::string_view k) { return std::string(k) + " (ultra hardcore)"; }

void hardcore_settle_abandoned(Progress* p) {
    if (!p->hardcore_battle || p->key.empty()) return;
    // The run is lost for good: its files go and its record is read again, empty.
    std::string key = p->key;
    hardcore_forget(key);
    progress_load(p, key);
}
