// Removing a system from the list, with everything that names it by list
// position or by number:
// - win_str: the record goes, later records move up one place, the count
//   drops by one; a pending set-up digit of the removed system is dropped,
//   so the digits left still belong to the last records in order;
// - user: in every account's allowed systems the removed position goes and
//   the later ones drop by one;
// - delay: a countdown for the removed system is deleted, one for a later
//   position moves down with it;
// - the stored system files vud*<d> and the folder C:\KOBATRE\WIN98<d>, so
//   the number is free again.
// The live system and the last one left are not removed.
//
// The steps, each one write, rename or delete, so that a power failure
// between two of them leaves what the next run finishes (unfinished_change.h)
// and nobody meanwhile may start a system he may not start: the accounts with
// the position dropped are written whole to user2; the mark of the removal
// goes after the records of win_str; the accounts keep only the positions
// before the removed one, and a countdown on it or a later one starts
// nothing, which is true under the old list and the new one alike; win_str is
// rewritten without the record, the mark after the others; then user2 takes
// the place of user, the countdown is left as it must be, the files go, and
// the mark is cut off. A full disk before the list is rewritten changes
// nothing.
#pragma once

#include "common/records.h"

enum class RemovalResult {
  Removed,         // records rewritten and every file of the number gone
  FilesLeft,       // records rewritten; some file or the folder is left
  LiveSystem,      // refused: the position holds the live system
  LastSystem,      // refused: the only system of the list
  NoSuchSystem,    // refused: no record at the position
  ListUnreadable,  // win_str missing or shorter than its header
  WriteFailed,     // a file could not be rewritten; all are as they were
};

// The new allowed-systems list of an account once the system at position
// `removed` of `count` is gone: that position dropped, positions after it
// down by one; a shortened list gets its 0 word, the words after it stay.
void drop_allowed_position(AccountEntry& account, int removed, int count);

// pending_setup once the record at `removed` of the header's system_count
// has gone (the count itself unchanged).
void drop_pending_position(SystemListHeader& header, int removed);

// Removes the system at a list position of win_str (which must be closed).
RemovalResult remove_system(int position);

// Takes up a removal whose mark a power failure left while the marked system,
// at a list position, was still listed.
RemovalResult resume_removal(const SystemEntry& mark, int position);
