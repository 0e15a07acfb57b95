// A change of the system list that goes with changes of other files marks
// itself in win_str, in one record after the entries the header counts (which
// every reader passes over), so that a change cut off by a power failure is
// ended by the next run:
// - a new system: its entry, written there before the first copy of its
//   files; the header counts it once every copy is made;
// - a removal: the removed entry with is_public kRemovalMark and, in its name
//   field, the countdown to leave, written after the records before anything
//   else but user2 changes, and again after them in the write that takes the
//   removed record out of the list (system_removal.h).
// The record is cut off once the change is finished.
#pragma once

#include <cstdint>

#include "common/records.h"
#include "platform/dos.h"

constexpr std::int16_t kRemovalMark = -1;

// What a removal leaves of the countdown, held in the name field of its mark:
// byte 0 the action, bytes 1 to 4 the setting to write.
enum class CountdownAction : std::uint8_t { Keep = 0, Delete = 1, Write = 2 };
void put_countdown_action(SystemEntry& mark, CountdownAction action, const AutoBootSetting& setting);

// The mark of a change at the end of the counted entries of an open win_str;
// 0 when the file holds no whole record there.
int read_change_mark(pc::Stream* list, const SystemListHeader& header, SystemEntry& mark);

// Cuts win_str after the entries the header counts: the mark goes.
void cut_list_after(int count);

// Ends the change a mark stands for, with win_str closed and `listed` the
// numbers (bit d) of the entries counted now: a removal's accounts (user2
// takes the place of user) and countdown; then the stored files and the
// folder of the mark's number go, unless an entry carries it or it is live;
// then the mark. 1 when everything went; 0 when something is left, the mark
// with it, for the next run.
int finish_change(const SystemEntry& mark, unsigned listed, int current_system, int count);

// At the program's start: ends a change a power failure cut off, if win_str
// holds a mark; a removal whose system is still listed is taken up again.
void finish_unfinished_change();
