#include "db/ReaderYield.h"

#include "db/Connection.h"

#include <atomic>

namespace {

std::atomic<bool> g_yieldAsked{false};

// How many engine steps a reader runs between looks at the request.
constexpr int kStepsBetweenLooks = 10000;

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

void StopWhenAskedToYield(Connection& connection) {
    connection.setProgressHandler(kStepsBetweenLooks, [] { return !ReadersAskedToYield(); });
}
