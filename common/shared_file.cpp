/*
 * Gives the record files all-or-nothing reads and writes on top of DOS streams; each transfer
 * seeks first, so callers need not track the position.
 */
#include "common/shared_file.h"

pc::Stream* open_shared_file(const char* path, const char* mode) {
  if (!path || !*path || !mode) return nullptr;
  pc::_dos_setfileattr(path, 0);  // a missing file shows at the open
  return pc::fopen(path, mode);
}

long stream_size(pc::Stream* stream) {
  if (!stream) return -1;
  const long here = pc::ftell(stream);
  if (here < 0 || pc::fseek(stream, 0, 2) != 0) return -1;
  const long size = pc::ftell(stream);
  pc::fseek(stream, here, 0);
  return size;
}

int read_at(pc::Stream* stream, long offset, void* bytes, unsigned len) {
  if (!stream || offset < 0 || pc::fseek(stream, offset, 0) != 0) return 0;
  return pc::fread(bytes, 1, len, stream) == len ? 1 : 0;
}

int write_at(pc::Stream* stream, long offset, const void* bytes, unsigned len) {
  if (!stream || offset < 0 || pc::fseek(stream, offset, 0) != 0) return 0;
  if (pc::fwrite(bytes, 1, len, stream) != len) return 0;
  // Flushed at once, so that a write error shows in this result and a read may follow on the same
  // stream.
  return pc::fflush(stream) == 0 ? 1 : 0;
}
