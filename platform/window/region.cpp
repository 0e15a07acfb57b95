/*
 * Maps the region's file into a process and passes input events and screen frames through it
 * without locks. Mapping::create sizes the file and constructs the object; Mapping::open, for the
 * other processes, checks size, magic and version before handing it out. Events go through a ring
 * whose head and tail are running counts, reduced to a slot only on access; frames are guarded by
 * frame_seq. In both, a release store publishes the data and an acquire load on the other side
 * makes it visible.
 */
#include "platform/window/region.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstring>
#include <new>

namespace pc::window {

namespace {

Region* map_file(int fd, std::string& error) {
  void* p = ::mmap(nullptr, sizeof(Region), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    error = std::string("cannot map the window's shared memory: ") + std::strerror(errno);
    return nullptr;
  }
  return static_cast<Region*>(p);
}

}  // namespace

std::unique_ptr<Mapping> Mapping::create(const std::string& dir, std::string& path,
                                         std::string& error) {
  std::string templ = (dir.empty() ? std::string("/tmp") : dir) + "/kpc-window-XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable, NUL-terminated buffer.
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = "cannot make the window's shared memory in " + dir + ": " + std::strerror(errno);
    return nullptr;
  }
  path = name.data();
  // A new file is empty, and touching a mapped page beyond the end of its file raises SIGBUS.
  if (::ftruncate(fd, static_cast<off_t>(sizeof(Region))) != 0) {
    error = "cannot size the window's shared memory " + path + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return nullptr;
  }
  Region* r = map_file(fd, error);
  ::close(fd);
  if (!r) {
    ::unlink(path.c_str());
    return nullptr;
  }
  // The file is all zeros; the object begins its life here, in the process
  // that made it, and the others map it as it is.
  r = new (r) Region;
  r->magic = Region::kMagic;
  r->version = Region::kVersion;
  return std::unique_ptr<Mapping>(new Mapping(r));
}

std::unique_ptr<Mapping> Mapping::open(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the window's shared memory " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  // Checked before mapping, because even reading magic from too short a file could fault.
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Region))) {
    error = "the window's shared memory " + path + " is too small";
    ::close(fd);
    return nullptr;
  }
  Region* r = map_file(fd, error);
  ::close(fd);
  if (!r) return nullptr;
  if (r->magic != Region::kMagic || r->version != Region::kVersion) {
    ::munmap(r, sizeof(Region));
    error = path + " is not the shared memory of a window of this build";
    return nullptr;
  }
  return std::unique_ptr<Mapping>(new Mapping(r));
}

Mapping::~Mapping() { ::munmap(region_, sizeof(Region)); }

bool push_event(Region& r, const Event& e) {
  const std::uint32_t tail = r.event_tail.load(std::memory_order_relaxed);
  const std::uint32_t head = r.event_head.load(std::memory_order_acquire);
  // Unsigned subtraction stays right when the counts wrap past 2^32. With tail 1030 and head 10,
  // 1020 events wait and the next goes into slot 1030 % 1024 = 6.
  if (tail - head >= kEventSlots) return false;
  r.events[tail % kEventSlots] = e;
  // Release order makes the event's contents visible before the count that announces it.
  r.event_tail.store(tail + 1, std::memory_order_release);
  return true;
}

std::uint32_t events_waiting(const Region& r) {
  return r.event_tail.load(std::memory_order_acquire) - r.event_head.load(std::memory_order_acquire);
}

std::optional<Event> peek_event(const Region& r, std::uint32_t ahead) {
  const std::uint32_t head = r.event_head.load(std::memory_order_relaxed);
  const std::uint32_t tail = r.event_tail.load(std::memory_order_acquire);
  // A damaged count (more than the ring holds) is taken as an empty ring.
  if (tail - head > kEventSlots || tail - head <= ahead) return std::nullopt;
  // With head 5 and tail 7, ahead 0 and 1 give the events in slots 5 and 6, and ahead 2 gives
  // nothing.
  return r.events[(head + ahead) % kEventSlots];
}

void pop_event(Region& r) {
  const std::uint32_t head = r.event_head.load(std::memory_order_relaxed);
  // Moving head past tail would make the difference wrap to a huge count, which peek_event takes
  // for an empty ring.
  if (head != r.event_tail.load(std::memory_order_acquire))
    r.event_head.store(head + 1, std::memory_order_release);
}

void write_frame(Region& r, const std::vector<std::uint32_t>& rgb, int w, int h) {
  if (w <= 0 || h <= 0 || rgb.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    return;
  const int fw = std::min(w, kMaxFrameWidth), fh = std::min(h, kMaxFrameHeight);
  const std::uint32_t seq = r.frame_seq.load(std::memory_order_relaxed);
  // The count goes from 4 to 5 here and to 6 at the end. If a writer stopped halfway and left 5,
  // the OR keeps it odd and the next frame still ends on 6.
  r.frame_seq.store(seq | 1, std::memory_order_relaxed);
  // Keeps the writes below from becoming visible ahead of the odd count.
  std::atomic_thread_fence(std::memory_order_release);
  r.frame_width = static_cast<std::uint32_t>(fw);
  r.frame_height = static_cast<std::uint32_t>(fh);
  // Rows are packed at the cut width: for a frame 1280 wide, row 1 is read from index 1280 and
  // stored at 1024.
  for (int y = 0; y < fh; ++y)
    std::memcpy(&r.pixels[static_cast<std::size_t>(y) * fw], &rgb[static_cast<std::size_t>(y) * w],
                static_cast<std::size_t>(fw) * sizeof(std::uint32_t));
  r.frame_seq.store((seq | 1) + 1, std::memory_order_release);
}

bool read_frame(const Region& r, std::uint32_t& seen, std::vector<std::uint32_t>& rgb, int& w,
                int& h) {
  const std::uint32_t seq = r.frame_seq.load(std::memory_order_acquire);
  // Zero means that no frame has been written yet.
  if (seq == seen || (seq & 1) != 0 || seq == 0) return false;
  // The size may be changing while it is read; the limits keep the copy inside pixels, and the
  // check of the count below discards a mixed result.
  const int fw = static_cast<int>(std::min<std::uint32_t>(r.frame_width, kMaxFrameWidth));
  const int fh = static_cast<int>(std::min<std::uint32_t>(r.frame_height, kMaxFrameHeight));
  if (fw <= 0 || fh <= 0) return false;
  // Copied aside first, so that the caller's frame, size and seen stay as they were when the copy
  // is discarded.
  std::vector<std::uint32_t> copy(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh));
  std::memcpy(copy.data(), r.pixels, copy.size() * sizeof(std::uint32_t));
  std::atomic_thread_fence(std::memory_order_acquire);
  if (r.frame_seq.load(std::memory_order_relaxed) != seq) return false;  // written meanwhile
  rgb.swap(copy);
  w = fw;
  h = fh;
  seen = seq;
  return true;
}

std::int64_t wall_ns() {
  struct timespec t {};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void sleep_ns(std::int64_t ns) {
  if (ns <= 0) return;
  struct timespec t {};
  t.tv_sec = static_cast<time_t>(ns / 1000000000);
  t.tv_nsec = static_cast<long>(ns % 1000000000);
  // nanosleep leaves the remaining time in t, so a signal does not shorten the sleep.
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

}  // namespace pc::window
