// Opening the shared data files of the install folder and reading their
// fixed-size records at computed offsets, byte for byte.
#pragma once
#include "platform/dos.h"

// Sets the file's DOS attributes to 0 (the install folder's files may be
// read-only or hidden) and opens it as a binary stream; mode is "rb" or
// "r+b". Null when the file does not open.
pc::Stream* open_shared_file(const char* path, const char* mode);

// The size of the stream's file in bytes, or -1; the position is kept.
long stream_size(pc::Stream* stream);

// Reads or writes len bytes at offset; 1 when all of them moved.
int read_at(pc::Stream* stream, long offset, void* bytes, unsigned len);
int write_at(pc::Stream* stream, long offset, const void* bytes, unsigned len);
