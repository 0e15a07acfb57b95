#include "setup/whole_files.h"

#include <cstring>

#include "platform/dos.h"

namespace {

char lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

const char* const kScratchPath = "c:\\kobatre\\vudnew";

}  // namespace

long file_size(const char* path) {
  const int handle = pc::dos_open(path, pc::O_RDONLY);
  if (handle < 0) return -1;
  const long size = pc::dos_lseek(handle, 0, 2);
  pc::dos_close(handle);
  return size;
}

int same_size(const char* a, const char* b) {
  const long size = file_size(a);
  return size >= 0 && size == file_size(b) ? 1 : 0;
}

int same_bytes(const char* a, const char* b) {
  if (!same_size(a, b)) return 0;
  pc::Stream* first = pc::fopen(a, "rb");
  pc::Stream* second = pc::fopen(b, "rb");
  int same = first && second ? 1 : 0;
  while (same) {
    const int c = pc::fgetc(first);
    if (c != pc::fgetc(second)) same = 0;
    if (c < 0) break;
  }
  if (first) pc::fclose(first);
  if (second) pc::fclose(second);
  return same;
}

int file_holds(const char* path, const char* text) {
  const std::size_t n = std::strlen(text);
  pc::Stream* in = pc::fopen(path, "rb");
  if (!in) return 0;
  // The last n bytes read, oldest first, compared after every byte.
  char window[128] = {};
  if (n == 0 || n > sizeof window) {
    pc::fclose(in);
    return n == 0 ? 1 : 0;
  }
  std::size_t got = 0;
  int found = 0;
  for (int c; !found && (c = pc::fgetc(in)) >= 0;) {
    std::memmove(window, window + 1, n - 1);
    window[n - 1] = lower(c);
    if (++got < n) continue;
    found = 1;
    for (std::size_t i = 0; i < n && found; ++i)
      if (window[i] != lower(static_cast<unsigned char>(text[i]))) found = 0;
  }
  pc::fclose(in);
  return found;
}

int write_scratch_file(const void* bytes, unsigned len) {
  pc::Stream* out = pc::fopen(kScratchPath, "wb");
  if (!out) return 0;
  const std::size_t put = pc::fwrite(bytes, 1, len, out);
  pc::fclose(out);
  return put == len && file_size(kScratchPath) == static_cast<long>(len) ? 1 : 0;
}

int move_scratch_file(const char* path) { return pc::rename(kScratchPath, path) == 0 ? 1 : 0; }
