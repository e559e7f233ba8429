#pragma once

class Connection;

// Long reads on connections of their own (the damage check of an opened budget) give way to the program's
// writes: the budget keeps a rollback journal, so a reader holding the file would make a write fail with
// "database is locked". A write that finds the file locked asks the readers to stop and waits a moment for
// them; a reader stops when asked and tries again later.
void AskReadersToYield();
bool ReadersAskedToYield();
void ClearReadersYield();

// Makes the connection's statements stop with an interruption once readers are asked to yield.
void StopWhenAskedToYield(Connection& connection);
