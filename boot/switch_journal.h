// The record of a switch under way, c:\kobatre\switch.log, and what the next
// start does with it. The switch writes the record whole before its first
// change to the Windows folder and deletes it after the header names the new
// system; a record still there at a start means the switch was cut off (a
// reset, a power failure), and that start undoes it from the record, so that
// the old system is live again with its files and attributes as they were.
//
// The record is 12 bytes: the old system's number, the chosen system's
// number, then for the five system files in the order of kSystemFiles the
// attributes of the live file and of the chosen system's stored file before
// the switch, 0xFF where the file was not there. A record of any other size
// or with numbers outside 1 to 9 was cut off while being written, before any
// change of the switch: it is only deleted.
#pragma once
#include <cstdint>

#include "common/records.h"

constexpr const char* kSwitchJournalPath = "c:\\kobatre\\switch.log";
constexpr int kSwitchJournalSize = 2 + 2 * kSystemFileCount;
constexpr std::uint8_t kFileAbsent = 0xFF;

struct SwitchJournal {
  std::uint8_t live_number = 0;    // the system live before the switch
  std::uint8_t chosen_number = 0;  // the system the switch makes live
  std::uint8_t live_attr[kSystemFileCount] = {};    // of user.dat ... protocol.ini
  std::uint8_t stored_attr[kSystemFileCount] = {};  // of the chosen system's vuduser<N> ...
};

// The record of a switch from live to chosen, from the Windows folder as it is
// now (the current folder). 1 when the record was written whole; otherwise
// nothing of it is left.
int write_switch_journal(int live, int chosen);
int delete_switch_journal();
int switch_journal_present();

// At start-up: when a switch was cut off, undoes it (or, when the header
// already names the chosen system, only deletes the record). current_system
// is the header's as read. 1 when no switch is left under way; 0 when the
// record could not be dealt with and stays for the next start.
int finish_interrupted_switch(std::uint8_t current_system);
