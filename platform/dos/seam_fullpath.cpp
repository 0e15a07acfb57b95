// The run time's full-path service on the machine's file system.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/dos/seam_error.h"
#include "platform/machine.h"

namespace pc {

// Copies the full DOS path of a name into the caller's buffer or a new one, returning null and
// recording a DOS error if the path fails or does not fit.
char* _fullpath(char* buf, const char* path, int len) {
  if (path == nullptr || *path == '\0') {
    seam::fail(dos::kPathNotFound);
    return nullptr;
  }
  int err = dos::kOk;
  const std::string full = machine().fs.full_path(path, &err);
  if (err != dos::kOk || full.empty()) {
    seam::fail(err != dos::kOk ? err : dos::kPathNotFound);
    return nullptr;
  }
  // The terminating zero counts: "C:\GAMES" needs a len of 9.
  if (len <= 0 || full.size() + 1 > static_cast<std::size_t>(len)) {
    seam::fail(dos::kPathNotFound);
    return nullptr;
  }
  // The new block has len bytes, and the caller must free it.
  if (buf == nullptr) buf = static_cast<char*>(std::malloc(static_cast<std::size_t>(len)));
  if (buf == nullptr) return nullptr;
  std::memcpy(buf, full.c_str(), full.size() + 1);
  return buf;
}

}  // namespace pc
