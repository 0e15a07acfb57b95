// Copies of the two hives a registry set-up imports into, kept in the install
// folder from before the import until the header records the set-up as done.
// The registry editor rewrites a hive whole, so a set-up cut off during an
// import (a reset, a power failure) can leave a hive empty or half written;
// the next start puts the hives back from their copies before the set-up is
// asked for again.
//
// The copies of system d are c:\kobatre\vudsys<d>.bak and vuduser<d>.bak, of
// the live hives (the first start) livesys.bak and liveuser.bak. A copy is
// written as c:\kobatre\hive.new and gets its name only when it is whole; it
// holds the hive's DOS attributes in its first byte and then the hive's bytes.
#pragma once
#include "common/records.h"

// Copies the hives of system digit (0: the live hives). 1 when both copies
// are whole under their names.
int back_up_hives(int digit);

// At start-up, before the set-up: the copies of a set-up that header still
// has to do are put back over their hives, and every copy is then deleted,
// with the script and the copy being written when a set-up was found cut off.
// 1 when every copy found was dealt with.
int restore_cut_off_setups(const SystemListHeader& header);

// After the header was written: deletes every copy.
void drop_hive_backups();
