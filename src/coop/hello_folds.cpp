#include "coop/hello_folds.h"

#include <string>
#include <vector>

#include "coop/coop_log.h"

namespace {

struct Hello_Fold {
    std::string address;   // "" for the shared count of the addresses past the table
    i64 unwritten = 0;     // failures counted since the last line about this address
    i64 total = 0;         // failures in all
    f64 counting_since = 0; // when the first unwritten failure came
    std::string last_why;  // how the last one failed
};

struct Hello_Folds {
    std::vector<Hello_Fold> folds;
    bool told = false;     // the host was told of a refused HELLO
    f64 told_at = 0;
};
Hello_Folds hello_folds;

const char* shown(const Hello_Fold& f) {
    return f.address.empty() ? "further addresses" : f.address.c_str();
}

Hello_Fold* fold_find(std::string_view address) {
    for (Hello_Fold& f : hello_folds.folds)
        if (!f.address.empty() && f.address == address) return &f;
    return nullptr;
}

void fold_write(Hello_Fold* f, f64 now) {
    coop_log("%s: %lld more failed greetings in %.0f s (%lld in all; the last: %s)", shown(*f),
             (long long)f->unwritten, now - f->counting_since, (long long)f->total, f->last_why.c_str());
    f->unwritten = 0;
}

}  // namespace

void hello_failed(std::string_view address, std::string_view why, f64 now) {
    std::vector<Hello_Fold>& folds = hello_folds.folds;
    // An address the table has no room for, or one we cannot name, shares the last count.
    if (address.empty()) address = "an unknown address";
    Hello_Fold* f = fold_find(address);
    if (!f && folds.size() >= HELLO_FOLD_ADDRESSES) {
        if (folds.back().address.empty()) {
            f = &folds.back();
        } else {
            folds.push_back({});
            f = &folds.back();
            coop_log("failed greetings from more than %zu addresses: the rest are counted together",
                     HELLO_FOLD_ADDRESSES);
        }
    }
    if (!f) {
        folds.emplace_back();
        f = &folds.back();
        f->address.assign(address);
        f->total = 1;
        f->last_why.assign(why);
        coop_log("a connection from %s failed to greet: %.*s (further failures from there are counted)",
                 f->address.c_str(), (int)why.size(), why.data());
        return;
    }
    if (f->unwritten == 0) f->counting_since = now;
    f->unwritten++;
    f->total++;
    f->last_why.assign(why);
}

bool hello_address_failed(std::string_view address) {
    if (address.empty()) address = "an unknown address";
    // Past the table every address counts as one that failed: its lines are held back too.
    return fold_find(address) || (!hello_folds.folds.empty() && hello_folds.folds.back().address.empty());
}

void hello_folds_write(f64 now, bool all) {
    for (Hello_Fold& f : hello_folds.folds)
        if (f.unwritten > 0 && (all || now - f.counting_since >= HELLO_FOLD_SECONDS)) fold_write(&f, now);
}

bool hello_flash_due(f64 now) {
    Hello_Folds& h = hello_folds;
    if (h.told && now - h.told_at < HELLO_FOLD_SECONDS) return false;
    h.told = true;
    h.told_at = now;
    return true;
}

void hello_folds_reset() { hello_folds = Hello_Folds{}; }
