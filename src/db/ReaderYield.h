#pragma once

// Long reads on connections of their own (the damage check of an opened budget) give way to the program's
// writes: the budget keeps a rollback journal, so a reader holding the file would make a write fail with
// "database is locked". A write that finds the file locked asks the readers to stop and waits a moment for
// them; a reader stops when asked and tries again later.
void AskReadersToYield();
bool ReadersAskedToYield();
void ClearReadersYield();

struct sqlite3;
// Makes the connection wait up to a few seconds for a lock, asking this program's readers to yield meanwhile.
void WaitForLocks(sqlite3* db);
// Makes the connection's statements stop with an interruption once readers are asked to yield.
void StopWhenAskedToYield(sqlite3* db);
