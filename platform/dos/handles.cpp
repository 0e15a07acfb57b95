// The handle table: 0 stdin, 1 stdout, 2 stderr (both to the machine's
// standard output), 3 aux and 4 prn (writes vanish), files from 5 on, 20
// handles in all as DOS gives a program. Files are host descriptors; the file
// position is kept here.
//
// Codes decided where DOS leaves room:
// - a folder, or a path naming a folder, does not open or create: 5;
// - the disk-full fault: create fails with 5 (as DOS does when it finds no
//   room for the entry), write writes nothing and fails with 27h; a
//   zero-length write (which sets the file's end at the position) still works;
// - a host write error other than a full disk is 1Dh, a host read error 5;
// - a seek with an unknown origin is 1, one before the start or past 4 GB
//   is 19h and leaves the position;
// - NUL, PRN, AUX, LPT1-3 and COM1-4 open in any folder as a device whose
//   writes vanish and reads give nothing; CON writes to standard output;
// - a read of stdin gives nothing (end of input).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/fs_impl.h"
#include "platform/dos/short_names.h"
#include "platform/faults.h"
#include "platform/machine.h"

namespace pc::dos {

int FileSystem::Impl::alloc_handle() const {
  for (int h = kFirstFileHandle; h < kHandleCount; ++h)
    if (files[static_cast<std::size_t>(h)].kind == OpenFile::Kind::Free) return h;
  return -1;
}

OpenFile::Kind FileSystem::Impl::device_kind(const std::string& piece) {
  std::string base = dos_upper(piece.substr(0, piece.find('.')));
  if (base == "CON") return OpenFile::Kind::Con;
  static const char* const kSilent[] = {"NUL", "PRN", "AUX", "LPT1", "LPT2", "LPT3",
                                        "COM1", "COM2", "COM3", "COM4"};
  for (const char* n : kSilent)
    if (base == n) return OpenFile::Kind::Nul;
  return OpenFile::Kind::Free;
}

int FileSystem::Impl::open_device(OpenFile::Kind kind, int& handle) {
  int h = alloc_handle();
  if (h < 0) return kTooManyOpen;
  OpenFile& f = files[static_cast<std::size_t>(h)];
  f = OpenFile();
  f.kind = kind;
  f.access = Access::ReadWrite;
  handle = h;
  return kOk;
}

OpenFile* FileSystem::Impl::file(int handle) {
  if (handle < kFirstFileHandle || handle >= kHandleCount) return nullptr;
  OpenFile& f = files[static_cast<std::size_t>(handle)];
  return f.kind == OpenFile::Kind::Free ? nullptr : &f;
}

int FileSystem::open(const std::string& path, Access access, int& handle) {
  handle = -1;
  Target t;
  if (int err = impl_->resolve(current_drive_, path, t)) {
    // A drive without a diskette: DOS's critical error, which the machine
    // answers with Fail.
    if (err == kNotReady) {
      char letter = path.size() >= 2 && path[1] == ':' ? path[0] : current_drive_;
      if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
      return machine().floppy.critical_error(letter);
    }
    return err;
  }
  if (OpenFile::Kind k = Impl::device_kind(t.piece); k != OpenFile::Kind::Free)
    return impl_->open_device(k, handle);
  if (t.piece.empty()) return kAccessDenied;
  if (!t.node) return kFileNotFound;
  if (t.node->dir) return kAccessDenied;
  std::vector<std::string> names = t.names();
  if (access != Access::Read && (impl_->attr_of(t.drive, names, false) & kReadOnly)) return kAccessDenied;
  int h = impl_->alloc_handle();
  if (h < 0) return kTooManyOpen;
  int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  int fd = ::open(impl_->host_of(t.drive, names).c_str(), flags | O_CLOEXEC);
  if (fd < 0) return kAccessDenied;
  OpenFile& f = impl_->files[static_cast<std::size_t>(h)];
  f = OpenFile();
  f.kind = OpenFile::Kind::File;
  f.fd = fd;
  f.access = access;
  handle = h;
  return kOk;
}

int FileSystem::create(const std::string& path, std::uint8_t attr, int& handle) {
  return impl_->create(current_drive_, faults_, path, attr, false, handle);
}

int FileSystem::create_long(const std::string& path, std::uint8_t attr, int& handle) {
  return impl_->create(current_drive_, faults_, path, attr, true, handle);
}

int FileSystem::Impl::create(char current_drive, Faults* faults, const std::string& path,
                             std::uint8_t attr, bool long_name, int& handle) {
  handle = -1;
  Target t;
  if (int err = resolve(current_drive, path, t)) return err;
  if (OpenFile::Kind k = device_kind(t.piece); k != OpenFile::Kind::Free) return open_device(k, handle);
  if (faults && faults->disk_full) return kAccessDenied;
  if (t.piece.empty()) return kAccessDenied;
  std::string name;
  if (long_name) {
    if (int err = new_long_name(t, name)) return err;
  }
  std::vector<std::string> names = t.dir;
  if (t.node) {
    if (t.node->dir) return kAccessDenied;
    names.push_back(t.node->host);
    if (attr_of(t.drive, names, false) & kReadOnly) return kAccessDenied;
  } else {
    if (!long_name) {
      if (int err = new_host_name(t.piece, name)) return err;
    }
    names.push_back(name);
  }
  int h = alloc_handle();
  if (h < 0) return kTooManyOpen;
  if (faults) faults->before_drive_change();
  int fd = ::open(host_of(t.drive, names).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return kAccessDenied;
  SideTable& table = drive(t.drive).table;
  std::string key = key_of(names);
  if (!t.node) table.erase_tree(key);  // what a file of this name left behind
  // Only read-only, hidden and system come from the caller; DOS adds archive.
  std::uint8_t a = static_cast<std::uint8_t>((attr & (kReadOnly | kHidden | kSystem)) | kArchive);
  table.set_attr(key, a == kArchive ? std::nullopt : std::optional<std::uint8_t>(a));
  if (long_name && !t.node) alias_new_names(t.drive, t.dir);
  OpenFile& f = files[static_cast<std::size_t>(h)];
  f = OpenFile();
  f.kind = OpenFile::Kind::File;
  f.fd = fd;
  f.access = Access::ReadWrite;  // even for a file made read-only
  handle = h;
  return kOk;
}

int FileSystem::read(int handle, void* buf, std::uint32_t len, std::uint32_t& got) {
  got = 0;
  if (handle >= 0 && handle < kFirstFileHandle) return kOk;
  OpenFile* f = impl_->file(handle);
  if (!f) return kInvalidHandle;
  if (f->kind != OpenFile::Kind::File) return kOk;
  if (f->access == Access::Write) return kAccessDenied;
  char* p = static_cast<char*>(buf);
  while (got < len) {
    ssize_t n = ::pread(f->fd, p + got, len - got, static_cast<off_t>(f->pos) + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kAccessDenied;
    if (n == 0) break;
    got += static_cast<std::uint32_t>(n);
  }
  f->pos += got;
  return kOk;
}

int FileSystem::write(int handle, const void* buf, std::uint32_t len, std::uint32_t& put) {
  put = 0;
  if (handle >= 0 && handle < kFirstFileHandle) {
    if (handle <= 2) machine().write_stdout(static_cast<const char*>(buf), len);
    put = len;
    return kOk;
  }
  OpenFile* f = impl_->file(handle);
  if (!f) return kInvalidHandle;
  if (f->kind == OpenFile::Kind::Con) machine().write_stdout(static_cast<const char*>(buf), len);
  if (f->kind != OpenFile::Kind::File) {
    put = len;
    return kOk;
  }
  if (f->access == Access::Read) return kAccessDenied;
  if (len == 0) {
    // DOS: writing nothing sets the end of the file at the position.
    if (faults_) faults_->before_drive_change();
    return ::ftruncate(f->fd, static_cast<off_t>(f->pos)) == 0 ? kOk : kWriteFault;
  }
  if (faults_ && faults_->disk_full) return kDiskFull;
  if (static_cast<std::uint64_t>(f->pos) + len > 0xFFFFFFFFull) return kDiskFull;
  std::uint32_t fits = len;
  if (faults_ && faults_->disk_free >= 0) {
    struct stat st {};
    const std::uint64_t size = ::fstat(f->fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    fits = faults_->bytes_that_fit(size, f->pos, len);
    if (fits == 0) return kDiskFull;
  }
  if (faults_) faults_->before_drive_change();
  const char* p = static_cast<const char*>(buf);
  while (put < fits) {
    ssize_t n = ::pwrite(f->fd, p + put, fits - put, static_cast<off_t>(f->pos) + put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      f->pos += put;
      return n < 0 && errno != ENOSPC ? kWriteFault : kDiskFull;
    }
    put += static_cast<std::uint32_t>(n);
  }
  f->pos += put;
  return put < len ? kDiskFull : kOk;
}

int FileSystem::seek(int handle, std::int64_t offset, int whence, std::uint32_t& pos) {
  pos = 0;
  if (handle >= 0 && handle < kFirstFileHandle) return kOk;
  OpenFile* f = impl_->file(handle);
  if (!f) return kInvalidHandle;
  if (f->kind != OpenFile::Kind::File) return kOk;
  std::int64_t base = 0;
  switch (whence) {
    case 0:
      break;
    case 1:
      base = f->pos;
      break;
    case 2: {
      struct stat st;
      if (::fstat(f->fd, &st) != 0) return kAccessDenied;
      base = st.st_size;
      break;
    }
    default:
      pos = f->pos;
      return kInvalidFunction;
  }
  std::int64_t target = base + offset;
  if (target < 0 || target > 0xFFFFFFFFLL) {
    pos = f->pos;
    return kSeekError;
  }
  f->pos = static_cast<std::uint32_t>(target);
  pos = f->pos;
  return kOk;
}

int FileSystem::close(int handle) {
  if (handle >= 0 && handle < kFirstFileHandle) return kOk;
  OpenFile* f = impl_->file(handle);
  if (!f) return kInvalidHandle;
  if (f->fd >= 0) ::close(f->fd);
  *f = OpenFile();
  return kOk;
}

void FileSystem::close_all() {
  for (int h = kFirstFileHandle; h < kHandleCount; ++h) close(h);
}

bool FileSystem::handle_is_device(int handle) const {
  if (handle >= 0 && handle < kFirstFileHandle) return true;
  if (handle < kFirstFileHandle || handle >= kHandleCount) return false;
  OpenFile::Kind k = impl_->files[static_cast<std::size_t>(handle)].kind;
  return k == OpenFile::Kind::Nul || k == OpenFile::Kind::Con;
}

}  // namespace pc::dos
