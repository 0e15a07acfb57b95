// Files the installer writes whole or reads back: a new file written under
// a scratch name in the install folder and renamed into place, so that a cut
// never leaves it part-written; a file's size, two files compared, a text
// looked for in a file, to know whether a copy it ran is whole and whether a
// start file already carries its hook.
#pragma once

// The size of a file in bytes; -1 when it does not open.
long file_size(const char* path);

// 1 when both files open and have the same size: a copy counts as whole.
int same_size(const char* a, const char* b);

// 1 when both files open and hold the same bytes.
int same_bytes(const char* a, const char* b);

// 1 when the file holds the text, letter case aside.
int file_holds(const char* path, const char* text);

// Writes the bytes to the scratch file c:\kobatre\vudnew, emptying an earlier
// one; 1 when the file holds them all.
int write_scratch_file(const void* bytes, unsigned len);
// Renames the scratch file to path, which must not exist; 1 when renamed.
int move_scratch_file(const char* path);
