// The account file user: 50-byte records with no header, the administrator
// first; a partial record at the end is ignored. Records are read and written
// in the stored form; toggle_account_passwords turns a password round in
// memory.
//
// An account is removed through the copy user2: every other record is copied
// there, then user is deleted and user2 renamed to user. A lone user2 (the
// removal was cut short after the delete) is taken as user before the
// accounts are next read.
#pragma once
#include "common/records.h"
#include "platform/dos.h"

// Renames a lone user2 to user; 1 when user is there afterwards.
int recover_account_file();

// Opens user as a binary stream ("rb" or "r+b") after recover_account_file,
// with its attributes set to 0. Null when there is no account file.
pc::Stream* open_account_file(const char* mode);

// Whole records in the file.
int account_count(pc::Stream* accounts);

// The record at index 1 to account_count, unpacked and bounded.
int read_account(pc::Stream* accounts, int index, AccountEntry& account);
// Rewrites the record at an index in place; index account_count + 1 appends.
int write_account(pc::Stream* accounts, int index, const AccountEntry& account);

// Removes the record at index 2 to account_count (the administrator stays)
// through user2; the other records keep their bytes and their order. The
// account file must be closed. 0, with user unchanged, when the copy could not
// be written whole.
int remove_account(int index);
