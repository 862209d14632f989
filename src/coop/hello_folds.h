// Failed greetings at a hosting game, folded per address. A stranger that
// connects again and again (without the session code, without a HELLO, or
// into a full waiting room) writes one line on its first failure; its later
// failures are counted, and the counts are written once a minute and when the
// hosting ends. The host is told of a refused HELLO at most once a minute.
// Times are monotonic seconds, passed in by the caller.
// Entry points: hello_failed, hello_address_failed, hello_folds_write,
// hello_flash_due, hello_folds_reset.
#pragma once
#include <string_view>

#include "core/base.h"

constexpr f64 HELLO_FOLD_SECONDS = 60;       // counts are written, and the host told, at most this often
constexpr size_t HELLO_FOLD_ADDRESSES = 64;  // addresses counted apart; the rest share one count

// A connection from address failed to greet (why says how): its first failure
// is written to the co-op log, later ones are counted.
void hello_failed(std::string_view address, std::string_view why, f64 now);
// The address has failed to greet before.
bool hello_address_failed(std::string_view address);
// Writes the counts not written yet: those a minute old, or all of them (the
// hosting ends).
void hello_folds_write(f64 now, bool all);
// True when the host may be told of a refused HELLO now (then not again for a
// minute).
bool hello_flash_due(f64 now);
// Forgets every address and the last time the host was told (a new hosting).
void hello_folds_reset();
