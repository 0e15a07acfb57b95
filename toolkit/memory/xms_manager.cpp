/*
 * Talks to the XMS driver through its far entry point, which the constructor finds through
 * interrupt 2Fh, and keeps a table of the blocks it allocated. Plain requests go through call()
 * and block moves through move(); both store the driver's BL in last_error when AX comes back 0.
 * The copy functions give a host buffer a far address for the length of the call, then meet in
 * transfer(), which checks the handle against the table and treats an odd last byte apart. The
 * destructor hands back the blocks still in the table.
 */
#include "toolkit/memory/xms_manager.h"

#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/far_call.h"
#include "platform/memory_map.h"

namespace {

// Also recorded when a far call cannot be made or a buffer cannot be registered, so those failures
// leave a non-zero code too.
constexpr std::uint8_t kNotImplemented = 0x80;
constexpr std::uint8_t kBadSourceOffset = 0xA4;
constexpr std::uint8_t kBadDestOffset = 0xA6;

struct ErrorText {
  std::uint8_t code;
  const char* text;
};

// The driver's error codes as XMS names them; 91h carries the text of a
// request below the HMA minimum, FFh is the manager's own full table.
constexpr ErrorText kErrorTexts[] = {
    {0x80, "function not implemented"},
    {0x81, "VDISK device detected"},
    {0x82, "A20 error occurred"},
    {0x8E, "general driver error"},
    {0x8F, "unrecoverable driver error"},
    {0x90, "HMA does not exist"},
    {0x91, "request below the HMA minimum size"},
    {0x93, "HMA not allocated"},
    {0x94, "A20 line still enabled"},
    {0xA0, "all extended memory is allocated"},
    {0xA1, "all extended memory handles are in use"},
    {0xA2, "invalid handle"},
    {0xA3, "invalid source handle"},
    {0xA4, "invalid source offset"},
    {0xA5, "invalid destination handle"},
    {0xA6, "invalid destination offset"},
    {0xA7, "invalid length"},
    {0xA8, "move has an invalid overlap"},
    {0xA9, "parity error occurred"},
    {0xAA, "block is not locked"},
    {0xAB, "block is locked"},
    {0xAC, "block lock count overflow"},
    {0xAD, "lock failed"},
    {0xB0, "only a smaller UMB is available"},
    {0xB1, "no UMB is available"},
    {0xB2, "invalid UMB segment number"},
    {0xFF, "no more handles available"},
};

char shared_error_text[80];

void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The far pointer of the byte `delta` bytes after p, normalised.
pc::FarPtr advance(pc::FarPtr p, std::uint32_t delta) {
  // Going through the linear address carries an offset overflow into the segment and leaves an
  // offset of 0 to 15: A000:FFFF plus 1 is linear B0000h, so B000:0000.
  const std::uint32_t lin = pc::linear(p) + delta;
  return pc::MK_FP(static_cast<std::uint16_t>(lin >> 4), static_cast<std::uint16_t>(lin & 0x0F));
}

// A host buffer registered for the span of one call.
class Registered {
 public:
  Registered(void* p, std::uint32_t size) : at_(pc::register_buffer(p, size)) {}
  ~Registered() {
    if (at_ != 0) pc::unregister_buffer(at_);
  }
  // A copy would unregister the same address a second time.
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;
  pc::FarPtr at() const { return at_; }

 private:
  pc::FarPtr at_;
};

}  // namespace

// Asks for the driver with AX=4300h, where AL=80h means present, then for its entry point with
// 4310h, returned in ES:BX. Without a driver it returns early with entry and usable still 0, and
// call() and move() then fail on the zero entry.
XmsManager::XmsManager() {
  std::memset(blocks, 0, sizeof blocks);
  std::memset(version_text, 0, sizeof version_text);

  pc::REGS r{};
  pc::SREGS s{};
  r.x.ax = 0x4300;
  pc::int86x(0x2F, &r, &r, &s);
  if (r.h.al != 0x80) return;

  r = pc::REGS{};
  s = pc::SREGS{};
  r.x.ax = 0x4310;
  pc::int86x(0x2F, &r, &r, &s);
  entry = pc::MK_FP(s.es, r.x.bx);
  usable = 1;

  r = pc::REGS{};
  s = pc::SREGS{};
  r.h.ah = 0x00;
  if (!pc::call_far(entry, r, s)) r.x.ax = r.x.bx = 0;
  version = r.x.ax;
  revision = r.x.bx;
  std::snprintf(version_text, sizeof version_text, "XMS version %2d.%02d; driver version %2d.%02d ",
                version >> 8, version & 0xFF, revision >> 8, revision & 0xFF);

  // A test as well as a first reading of free_kb: an error here, such as A0h when all extended
  // memory is taken, makes the manager unusable from the start.
  query_free();
  if (last_error != 0) usable = 0;
}

// Goes straight to the driver, because free_block() would shift the table under the loop.
XmsManager::~XmsManager() {
  std::uint16_t ax = 0, dx = 0;
  for (int i = 0; i < block_count; ++i) {
    if (blocks[i].handle != 0) call(0x0A, blocks[i].handle, ax, dx);
  }
  block_count = 0;
}

// BL is an error code only when AX is 0, so a success leaves the earlier last_error standing.
// dx_out carries the new handle for function 09h.
bool XmsManager::call(std::uint8_t function, std::uint16_t dx_in, std::uint16_t& ax_out,
                      std::uint16_t& dx_out) {
  pc::REGS r{};
  pc::SREGS s{};
  r.h.ah = function;
  r.x.dx = dx_in;
  // Without a driver there is nobody to answer: the call fails and leaves
  // last_error alone.
  if (entry == 0) {
    ax_out = dx_out = 0;
    return false;
  }
  if (!pc::call_far(entry, r, s)) {
    r.x.ax = 0;
    r.h.bl = kNotImplemented;
  }
  ax_out = r.x.ax;
  dx_out = r.x.dx;
  if (r.x.ax == 0) {
    last_error = r.h.bl;
    return false;
  }
  return true;
}

std::uint16_t XmsManager::query_free() {
  std::uint16_t ax = 0, dx = 0;
  if (call(0x08, 0, ax, dx)) free_kb = ax;
  return ax;
}

std::int16_t XmsManager::fail(std::uint8_t code) {
  last_error = code;
  usable = 0;
  return 0;
}

// The table is checked before the driver is asked: a block with no entry to hold it could not be
// found by transfer() or freed by the destructor.
std::uint16_t XmsManager::alloc_kb(std::uint16_t kb) {
  if (block_count >= kTableSize) return static_cast<std::uint16_t>(fail(kTableFull));
  std::uint16_t ax = 0, dx = 0;
  if (!call(0x09, kb, ax, dx)) {
    usable = 0;
    return 0;
  }
  blocks[block_count].handle = dx;
  blocks[block_count].kb = kb;
  ++block_count;
  return dx;
}

// Handle 0 is refused before the search because a move reads it as conventional memory.
int XmsManager::find(std::uint16_t handle) const {
  if (handle == 0) return -1;
  for (int i = 0; i < block_count; ++i) {
    if (blocks[i].handle == handle) return i;
  }
  return -1;
}

std::uint16_t XmsManager::block_kb(std::uint16_t handle) const {
  const int i = find(handle);
  return i < 0 ? 0 : blocks[i].kb;
}

void XmsManager::free_block(std::uint16_t* handle) {
  if (handle == nullptr) return;
  const int i = find(*handle);
  if (i < 0) {
    last_error = kBadHandle;
    return;
  }
  // The driver's answer to the free is not looked at.
  const std::uint8_t error_before = last_error;
  std::uint16_t ax = 0, dx = 0;
  call(0x0A, *handle, ax, dx);
  // Puts back the earlier code, so a refused free does not show up as the last error.
  last_error = error_before;
  // Closes the gap so that the entries in use stay at 0 to block_count - 1, the range find() and
  // the destructor walk. Freeing the second of three moves the third down to index 1 and clears
  // index 2.
  for (int j = i; j + 1 < block_count; ++j) blocks[j] = blocks[j + 1];
  --block_count;
  blocks[block_count] = XmsHandleEntry{0, 0};
  *handle = 0;
}

// The 16-byte record holds length, source handle, source offset, destination handle and
// destination offset at 0, 4, 6, 10 and 12, low bytes first. With handle 0 the driver takes the
// offset as a segment:offset address, which is why transfer() passes far pointers there.
bool XmsManager::move(std::uint32_t length, std::uint16_t src_handle, std::uint32_t src_offset,
                      std::uint16_t dst_handle, std::uint32_t dst_offset) {
  std::uint8_t st[16];
  put32(st, length);
  put16(st + 4, src_handle);
  put32(st + 6, src_offset);
  put16(st + 10, dst_handle);
  put32(st + 12, dst_offset);
  Registered at(st, sizeof st);
  if (at.at() == 0) {
    last_error = kNotImplemented;
    return false;
  }
  pc::REGS r{};
  pc::SREGS s{};
  r.h.ah = 0x0B;
  r.x.si = pc::FP_OFF(at.at());
  s.ds = pc::FP_SEG(at.at());
  if (entry == 0 || !pc::call_far(entry, r, s)) {
    r.x.ax = 0;
    r.h.bl = kNotImplemented;
  }
  if (r.x.ax == 0) {
    last_error = r.h.bl;
    return false;
  }
  return true;
}

// For a length of 5, four bytes go in one direct move and the fifth through the bounce buffer.
// Steps done before a failure are not undone, so a result of 0 may leave part of the data copied.
std::int16_t XmsManager::transfer(bool to_xms, pc::FarPtr conventional, std::uint16_t handle,
                                  std::uint32_t length, std::uint32_t offset) {
  const int i = find(handle);
  if (i < 0) return fail(kBadHandle);

  const std::uint32_t even = length & ~1u;
  // A length of 1 has no even part and skips this move; a length of 0 still makes an empty one,
  // which the driver answers.
  if (even != 0 || length == 0) {
    const bool ok = to_xms ? move(even, 0, conventional, handle, offset)
                           : move(even, handle, offset, 0, conventional);
    if (!ok) return fail(last_error);
  }
  if ((length & 1) == 0) return 1;

  // The last byte goes through a two-byte window of the block that stays
  // inside it, and a bounce buffer; the caller's side moves one byte.
  const std::uint32_t tail = offset + length - 1;
  const std::uint32_t size = static_cast<std::uint32_t>(blocks[i].kb) * 1024u;
  if (tail >= size) return fail(to_xms ? kBadDestOffset : kBadSourceOffset);
  // The window starts at the tail, or one byte earlier at the very end of the block: in a 1 KB
  // block, tail 1022 gives window 1022 and bounce[0], tail 1023 gives window 1022 and bounce[1].
  const std::uint32_t window = tail + 2 <= size ? tail : tail - 1;
  const pc::FarPtr tail_at = advance(conventional, length - 1);
  std::uint8_t bounce[2] = {0, 0};
  Registered b(bounce, sizeof bounce);
  if (b.at() == 0) return fail(kNotImplemented);
  // Needed when storing as well: the window's other byte must go back unchanged beside the new
  // one.
  if (!move(2, handle, window, 0, b.at())) return fail(last_error);
  std::uint8_t& byte = bounce[tail - window];
  if (to_xms) {
    if (!pc::memory_read_block(tail_at, &byte, 1)) return fail(kBadSourceOffset);
    if (!move(2, 0, b.at(), handle, window)) return fail(last_error);
  } else {
    if (!pc::memory_write_block(tail_at, &byte, 1)) return fail(kBadDestOffset);
  }
  return 1;
}

std::int16_t XmsManager::copy_to_xms(pc::FarPtr source, std::uint16_t handle,
                                     std::uint32_t length, std::uint32_t offset) {
  return transfer(true, source, handle, length, offset);
}

std::int16_t XmsManager::copy_from_xms(pc::FarPtr destination, std::uint16_t handle,
                                       std::uint32_t length, std::uint32_t offset) {
  return transfer(false, destination, handle, length, offset);
}

std::int16_t XmsManager::copy_to_xms(const void* source, std::uint16_t handle,
                                     std::uint32_t length, std::uint32_t offset) {
  // Nothing is registered for a length of 0, so source is not used; transfer() still checks the
  // handle.
  if (length == 0) return transfer(true, 0, handle, 0, offset);
  Registered at(const_cast<void*>(source), length);
  if (at.at() == 0) return find(handle) < 0 ? fail(kBadHandle) : fail(kBadSourceOffset);
  return transfer(true, at.at(), handle, length, offset);
}

std::int16_t XmsManager::copy_from_xms(void* destination, std::uint16_t handle,
                                       std::uint32_t length, std::uint32_t offset) {
  if (length == 0) return transfer(false, 0, handle, 0, offset);
  Registered at(destination, length);
  if (at.at() == 0) return find(handle) < 0 ? fail(kBadHandle) : fail(kBadDestOffset);
  return transfer(false, at.at(), handle, length, offset);
}

// An unusable manager with no error code is the state the constructor leaves when it finds no
// driver, hence the separate text.
const char* XmsManager::error_text() {
  std::snprintf(shared_error_text, sizeof shared_error_text, "XMS memory error: ");
  const char* text = "no error has occurred";
  if (usable == 0 && last_error == 0) {
    text = "no XMS manager is installed";
  } else {
    for (const ErrorText& e : kErrorTexts) {
      if (e.code == last_error) text = e.text;
    }
  }
  const std::size_t used = std::strlen(shared_error_text);
  std::snprintf(shared_error_text + used, sizeof shared_error_text - used, "%s", text);
  return shared_error_text;
}
