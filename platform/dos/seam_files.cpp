// The run time's file handles, attributes and names on the machine's file
// system.
#include <climits>
#include <cstdarg>
#include <string>

#include "platform/dos.h"
#include "platform/dos/seam_error.h"
#include "platform/machine.h"

namespace pc {

namespace {

// Gives the run time its file calls by handle and by path on the machine's file system. They check
// their arguments, pass the work to fs() and on failure leave the DOS code in g_doserrno, where
// doserrno reads it. Most then return -1, while the _dos_ attribute pair returns the code itself.
// Success does not clear the old code, so it means something only right after a failure.
int g_doserrno = 0;

// A DOS path from the caller; null is a path that does not exist.
bool have(const char* path) { return path != nullptr && *path != '\0'; }

dos::FileSystem& fs() { return machine().fs; }

// 0, or -1 with the error recorded.
int result(int err) { return err == dos::kOk ? 0 : seam::fail(err); }

}  // namespace

int seam::fail(int code) {
  g_doserrno = code;
  return -1;
}

int doserrno() { return g_doserrno; }

int dos_open(const char* path, int access) {
  if (!have(path)) return seam::fail(dos::kPathNotFound);
  dos::Access a;
  // The mask leaves 0 to 3; the value that matches no access mode ends in the default branch.
  switch (access & 3) {  // the sharing and inheritance bits do not matter here
    case O_RDONLY: a = dos::Access::Read; break;
    case O_WRONLY: a = dos::Access::Write; break;
    case O_RDWR: a = dos::Access::ReadWrite; break;
    default: return seam::fail(0x0C);  // invalid access code
  }
  int handle = -1;
  int err = fs().open(path, a, handle);
  return err ? seam::fail(err) : handle;
}

int dos_creat(const char* path, std::uint8_t attrib) {
  if (!have(path)) return seam::fail(dos::kPathNotFound);
  int handle = -1;
  int err = fs().create(path, attrib, handle);
  return err ? seam::fail(err) : handle;
}

int dos_read(int handle, void* buf, unsigned len) {
  if (!buf && len) return seam::fail(dos::kInvalidHandle);
  std::uint32_t got = 0;
  // The count goes back as an int, so a longer request is cut to INT_MAX and the caller sees a
  // short read.
  int err = fs().read(handle, buf, len > INT_MAX ? INT_MAX : len, got);
  return err ? seam::fail(err) : static_cast<int>(got);
}

int dos_write(int handle, const void* buf, unsigned len) {
  // Null with length 0 goes through, since a zero-length write sets the file's end at the
  // position.
  if (!buf && len) return seam::fail(dos::kInvalidHandle);
  std::uint32_t put = 0;
  int err = fs().write(handle, buf, len > INT_MAX ? INT_MAX : len, put);
  return err ? seam::fail(err) : static_cast<int>(put);
}

long dos_lseek(int handle, long offset, int whence) {
  std::uint32_t pos = 0;
  int err = fs().seek(handle, offset, whence, pos);
  return err ? seam::fail(err) : static_cast<long>(pos);
}

int dos_close(int handle) { return result(fs().close(handle)); }

int _chmod(const char* path, int func, ...) {
  if (!have(path)) return seam::fail(dos::kFileNotFound);
  // The extra argument is read only for func 1, as a caller asking for the attributes need not
  // pass one. Both ways end in get_attr, so a set returns what the file then has.
  if (func == 1) {
    va_list args;
    va_start(args, func);
    int attrib = va_arg(args, int);
    va_end(args);
    // Tested before the cast, which would turn 0x120 into 0x20.
    if (attrib < 0 || attrib > 0xFF) return seam::fail(dos::kAccessDenied);
    if (int err = fs().set_attr(path, static_cast<std::uint8_t>(attrib))) return seam::fail(err);
  } else if (func != 0) {
    return seam::fail(0x01);  // invalid function
  }
  std::uint8_t attr = 0;
  int err = fs().get_attr(path, attr);
  return err ? seam::fail(err) : attr;
}

int _dos_getfileattr(const char* path, unsigned* attrib) {
  std::uint8_t attr = 0;
  int err = !have(path) || !attrib ? dos::kFileNotFound : fs().get_attr(path, attr);
  if (err) {
    // Called only to record the code; its -1 is dropped.
    seam::fail(err);
    return err;
  }
  *attrib = attr;
  return 0;
}

int _dos_setfileattr(const char* path, unsigned attrib) {
  int err = !have(path)     ? dos::kFileNotFound
            : attrib > 0xFF ? dos::kAccessDenied
                            : fs().set_attr(path, static_cast<std::uint8_t>(attrib));
  if (err) seam::fail(err);
  return err;
}

// An empty source counts as a missing file, an empty target as a missing path.
int rename(const char* from, const char* to) {
  if (!have(from)) return seam::fail(dos::kFileNotFound);
  if (!have(to)) return seam::fail(dos::kPathNotFound);
  return result(fs().rename(from, to));
}

int unlink(const char* path) {
  if (!have(path)) return seam::fail(dos::kFileNotFound);
  return result(fs().remove_file(path));
}

int remove(const char* path) { return unlink(path); }

}  // namespace pc
