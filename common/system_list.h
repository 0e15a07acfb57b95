// The system list win_str: the header at offset 0 and one entry per system at
// 48 + 14 * (position - 1), read and written through a binary stream that the
// caller opens (open_shared_file) and closes.
//
// A header is trusted only as far as the file bears it out: a system_count
// outside 1 to 9, or above the whole entries the file holds, reads as the
// number of whole entries present, at most 9.
#pragma once
#include "common/records.h"
#include "platform/dos.h"

// Reads the 48-byte header at offset 0 and leaves the stream at offset 48.
// 0 when the file is shorter than a header.
int read_system_list_header(pc::Stream* list, SystemListHeader& header);
// Writes all 48 bytes of the header at offset 0.
int write_system_list_header(pc::Stream* list, const SystemListHeader& header);

// The fields of the header a writer may change alone.
enum SystemListField : unsigned {
  kFieldCurrentSystem = 1u << 0,
  kFieldPendingSetup = 1u << 1,  // all 15 bytes, as header holds them
};
// Reads the 48 bytes at offset 0 anew, puts in the fields named from header,
// and writes the 48 bytes back: every other byte stays as the file holds it
// (a system_count out of range included). 1 when written.
int write_system_list_fields(pc::Stream* list, const SystemListHeader& header, unsigned fields);

// The entry at a list position 1 to 9. Writing at system_count + 1 appends.
int read_system_entry(pc::Stream* list, int position, SystemEntry& entry);
int write_system_entry(pc::Stream* list, int position, const SystemEntry& entry);

// The list position of the first of count entries whose number is number;
// 0 when none has it.
int find_system_position(pc::Stream* list, int count, int number);

// One pending registry set-up: the byte of pending_setup that holds its
// digit, the system number the digit names, and the list position of the
// entry it belongs to.
struct PendingSetup {
  int index;
  int number;
  int position;
};

// The pending set-ups of a header whose system_count has been read with
// read_system_list_header, in the order of their digits. With n bytes before
// the first NUL (at most 15), byte i belongs to the entry at position
// system_count - n + i + 1; a byte that is no digit 1 to 9, or that would
// belong before the first entry, is passed over. Returns how many were found.
int pending_setups(const SystemListHeader& header, PendingSetup (&out)[kPendingSetupSize]);

// Makes pending_setup hold only the set-ups still to be done: of its bytes
// before the first NUL, the digits whose done[i] is 0 and that pending_setups
// finds stay, in order, at the front, and the rest of those bytes become 0, so
// that the digits left still belong to the last entries. Bytes after the
// first NUL are left as they are.
void keep_pending_setups(SystemListHeader& header, const bool (&done)[kPendingSetupSize]);

// Appends the digit of a system number 1 to 9 to pending_setup; 0 when the
// number is outside 1 to 9 or the field is full.
int append_pending_setup(SystemListHeader& header, int number);
