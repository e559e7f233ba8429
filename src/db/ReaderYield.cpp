#include "db/ReaderYield.h"

#include <sqlite3.h>

#include <atomic>

namespace {

std::atomic<bool> g_yieldAsked{false};

// About four seconds in steps of ten milliseconds.
constexpr int kLockWaits = 400;
constexpr int kLockWaitMs = 10;
// How many engine steps a reader runs between looks at the request.
constexpr int kStepsBetweenLooks = 10000;

int waitForLock(void*, int count) {
    AskReadersToYield();
    if (count >= kLockWaits)
        return 0;
    sqlite3_sleep(kLockWaitMs);
    return 1;
}

int stopWhenAsked(void*) {
    return ReadersAskedToYield() ? 1 : 0;
}

} // namespace

void AskReadersToYield() {
    g_yieldAsked.store(true);
}

bool ReadersAskedToYield() {
    return g_yieldAsked.load();
}

void ClearReadersYield() {
    g_yieldAsked.store(false);
}

void WaitForLocks(sqlite3* db) {
    sqlite3_busy_handler(db, waitForLock, nullptr);
}

void StopWhenAskedToYield(sqlite3* db) {
    sqlite3_progress_handler(db, kStepsBetweenLooks, stopWhenAsked, nullptr);
}
