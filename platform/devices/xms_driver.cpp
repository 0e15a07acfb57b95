/*
 * Emulates extended memory as a map from handle to block, where a block holds both its place in a
 * linear run of KB and its own bytes. Requests arrive through call(), which dispatches on AH and
 * leaves results or an error in the registers. Allocation and the free-memory query derive the
 * gaps from the blocks at each request, so there is no free list to keep in step. The bytes are
 * found by handle alone; start_kb matters only for placement and the size limit.
 */
#include "platform/devices/xms_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/charset.h"
#include "platform/machine.h"
#include "platform/memory_map.h"
#include "platform/state_file.h"

namespace pc {

namespace {

constexpr std::uint8_t kNotImplemented = 0x80;
constexpr std::uint8_t kNoMemory = 0xA0;
constexpr std::uint8_t kNoHandles = 0xA1;
constexpr std::uint8_t kBadHandle = 0xA2;
constexpr std::uint8_t kBadSourceHandle = 0xA3;
constexpr std::uint8_t kBadSourceOffset = 0xA4;
constexpr std::uint8_t kBadDestHandle = 0xA5;
constexpr std::uint8_t kBadDestOffset = 0xA6;
constexpr std::uint8_t kBadLength = 0xA7;

std::uint32_t le32(const std::uint8_t* p) {
  // Each byte is widened before its shift, since p[3] << 24 on a promoted int could reach the sign
  // bit.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Touches AX and BL only, so a caller that must report something in DX sets it itself.
void fail(REGS& r, std::uint8_t code) {
  r.x.ax = 0;
  r.h.bl = code;
}

}  // namespace

XmsDriver::XmsDriver() { reset(); }

void XmsDriver::reset() {
  total_kb_ = kDefaultKb;
  blocks_.clear();
}

// Blocks were placed against the old size, so none survives a change, not even a growth.
void XmsDriver::set_total_kb(std::uint16_t kb) {
  total_kb_ = kb;
  blocks_.clear();
}

void XmsDriver::int2f(REGS& r, SREGS& s) {
  // With a size of 0 the registers come back untouched, so the installation check never yields
  // AL=80h.
  if (!installed()) return;
  if (r.x.ax == 0x4300) {
    r.h.al = 0x80;
  } else if (r.x.ax == 0x4310) {
    s.es = FP_SEG(kEntry);
    r.x.bx = FP_OFF(kEntry);
  }
}

void XmsDriver::call(REGS& r, SREGS& s) {
  if (!installed()) return;
  switch (r.h.ah) {
    case 0x00:
      r.x.ax = kVersion;
      r.x.bx = kRevision;
      r.x.dx = 0;
      return;
    case 0x08:
      query_free(r);
      return;
    case 0x09:
      allocate(r);
      return;
    case 0x0A:
      free_block(r);
      return;
    case 0x0B:
      move(r, s);
      return;
    default:
      fail(r, kNotImplemented);
      return;
  }
}

// First fit over blocks sorted by start. With blocks at 0-64 and 128-192, a request for 64 KB
// stops at the second block and returns 64; one for 65 KB passes on to 192 and needs room after
// it. A request for 0 KB succeeds even when memory is full. On failure start is left unchanged.
bool XmsDriver::find_gap(std::uint16_t kb, std::uint32_t& start) const {
  // Blocks by their place in memory; empty blocks take no room.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> used;
  for (const auto& [h, b] : blocks_) {
    if (b.kb != 0) used.emplace_back(b.start_kb, b.start_kb + b.kb);
  }
  std::sort(used.begin(), used.end());
  std::uint32_t at = 0;
  for (const auto& [from, to] : used) {
    if (from >= at && from - at >= kb) break;
    at = std::max(at, to);
  }
  if (at > total_kb_ || total_kb_ - at < kb) return false;
  start = at;
  return true;
}

// Same sweep as find_gap, keeping the widest gap. With 256 KB and one block at 64-128, the gaps
// are 64 and 128 KB, so this gives 128 while free_kb gives 192.
std::uint16_t XmsDriver::largest_free_kb() const {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> used;
  for (const auto& [h, b] : blocks_) {
    if (b.kb != 0) used.emplace_back(b.start_kb, b.start_kb + b.kb);
  }
  std::sort(used.begin(), used.end());
  std::uint32_t at = 0, largest = 0;
  for (const auto& [from, to] : used) {
    if (from > at) largest = std::max(largest, from - at);
    at = std::max(at, to);
  }
  if (total_kb_ > at) largest = std::max<std::uint32_t>(largest, total_kb_ - at);
  return static_cast<std::uint16_t>(largest);
}

std::uint32_t XmsDriver::free_kb() const {
  std::uint32_t used = 0;
  for (const auto& [h, b] : blocks_) used += b.kb;
  return used >= total_kb_ ? 0 : total_kb_ - used;
}

void XmsDriver::query_free(REGS& r) const {
  std::uint32_t total = free_kb();
  if (total == 0) {
    r.x.dx = 0;
    fail(r, kNoMemory);
    return;
  }
  r.x.ax = largest_free_kb();
  r.x.dx = static_cast<std::uint16_t>(total);
  r.h.bl = 0;
}

void XmsDriver::allocate(REGS& r) {
  std::uint16_t kb = r.x.dx;
  std::uint16_t handle = 0;
  // Takes the lowest unused handle. Numbering starts at 1 because move() reads handle 0 as
  // conventional memory, which also lets 0 mean none found here.
  for (std::uint16_t h = 1; h <= kHandles; ++h) {
    if (blocks_.count(h) == 0) {
      handle = h;
      break;
    }
  }
  if (handle == 0) return fail(r, kNoHandles);
  std::uint32_t start = 0;
  if (!find_gap(kb, start)) return fail(r, kNoMemory);
  // The entry is created only after both checks have passed, so a refused request leaves the map
  // as it was.
  Block& b = blocks_[handle];
  b.start_kb = start;
  b.kb = kb;
  b.bytes.assign(static_cast<std::size_t>(kb) * 1024, 0);
  b.owner = machine().program_path;
  b.ended = false;
  r.x.ax = 1;
  r.x.dx = handle;
}

void XmsDriver::free_block(REGS& r) {
  if (blocks_.erase(r.x.dx) == 0) return fail(r, kBadHandle);
  r.x.ax = 1;
}

void XmsDriver::move(REGS& r, const SREGS& s) {
  // The structure as the driver reads it: memory that nothing maps reads FFh.
  std::uint8_t st[16];
  const FarPtr at = MK_FP(s.ds, r.x.si);
  // Sixteen bytes from SI=FFF0h end exactly at FFFFh. Beyond that the structure wraps within its
  // segment, which the byte loop follows: with SI=FFF8h, byte 8 comes from offset 0.
  if (r.x.si > 0xFFF0 || !memory_read_block(at, st, sizeof st)) {
    for (std::uint16_t i = 0; i < 16; ++i) st[i] = memory_read(MK_FP(s.ds, static_cast<std::uint16_t>(r.x.si + i)));
  }
  const std::uint32_t len = le32(st);
  const std::uint16_t src_handle = le16(st + 4);
  const std::uint32_t src_off = le32(st + 6);
  const std::uint16_t dst_handle = le16(st + 10);
  const std::uint32_t dst_off = le32(st + 12);

  if (len & 1) return fail(r, kBadLength);

  // One side of the move: its block (null for conventional memory) after
  // the handle and range checks; false with the error set otherwise.
  auto side = [&](std::uint16_t handle, std::uint32_t off, std::uint8_t bad_handle,
                  std::uint8_t bad_off, Block*& block) {
    block = nullptr;
    if (handle != 0) {
      auto it = blocks_.find(handle);
      if (it == blocks_.end()) {
        fail(r, bad_handle);
        return false;
      }
      block = &it->second;
      // Summed in 64 bits: offset FFFFFFF0h plus length 20h would wrap to 10h in 32 bits and pass
      // the check.
      if (static_cast<std::uint64_t>(off) + len > block->bytes.size()) {
        fail(r, bad_off);
        return false;
      }
      return true;
    }
    // A zero length skips the mapping check, so any conventional address is accepted for it.
    if (len != 0 && !memory_mapped(off, len)) {
      fail(r, bad_off);
      return false;
    }
    return true;
  };
  Block* src = nullptr;
  Block* dst = nullptr;
  // Both sides are checked before a byte is copied, so a refused move changes no memory.
  if (!side(src_handle, src_off, kBadSourceHandle, kBadSourceOffset, src)) return;
  if (!side(dst_handle, dst_off, kBadDestHandle, kBadDestOffset, dst)) return;

  if (len != 0) {
    if (src && dst) {
      // Both handles may name the same block, so the ranges can overlap and memcpy would not do.
      std::memmove(dst->bytes.data() + dst_off, src->bytes.data() + src_off, len);
    } else if (src) {
      memory_write_block(dst_off, src->bytes.data() + src_off, len);
    } else if (dst) {
      memory_read_block(src_off, dst->bytes.data() + dst_off, len);
    } else {
      // Two far pointers can reach the same bytes, so the whole source is read before anything is
      // written.
      std::vector<std::uint8_t> buf(len);
      memory_read_block(src_off, buf.data(), len);
      memory_write_block(dst_off, buf.data(), len);
    }
  }
  r.x.ax = 1;
}

std::vector<XmsDriver::BlockInfo> XmsDriver::blocks() const {
  std::vector<BlockInfo> out;
  for (const auto& [h, b] : blocks_) out.push_back({h, b.kb});
  return out;
}

// The pointer stays good while other blocks come and go, since map nodes do not move; freeing this
// block or clearing the map ends it.
const std::vector<std::uint8_t>* XmsDriver::block_bytes(std::uint16_t handle) const {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? nullptr : &it->second.bytes;
}

// Blocks are matched by path, so this marks those left by earlier runs of the same program too.
void XmsDriver::program_ended(const std::string& program_path) {
  for (auto& [h, b] : blocks_)
    if (b.owner == program_path) b.ended = true;
}

std::vector<std::string> XmsDriver::leftover_lines() const {
  std::vector<std::string> out;
  for (const auto& [h, b] : blocks_) {
    std::string line = "xms " + std::to_string(h) + " " + std::to_string(b.kb);
    if (b.owner.empty())
      line += " left allocated";
    else
      line += (b.ended ? " left allocated by " : " held by ") + gb2312_to_utf8(b.owner);
    out.push_back(line);
  }
  return out;
}

void XmsDriver::save(StateFile& s) const {
  s.put_int("xms.total", total_kb_);
  for (const auto& [h, b] : blocks_) {
    s.put("xms.block", std::to_string(h) + " " + std::to_string(b.start_kb) + " " +
                           std::to_string(b.kb));
    // The bytes and the owner go under keys carrying the handle, which is how load() pairs them
    // with their xms.block line.
    s.put_blob("xms.bytes." + std::to_string(h), b.bytes);
    if (!b.owner.empty()) s.put("xms.owner." + std::to_string(h), b.owner);
    s.put_int("xms.ended." + std::to_string(h), b.ended ? 1 : 0);
  }
}

void XmsDriver::load(const StateFile& s) {
  blocks_.clear();
  long long total = s.get_int("xms.total", kDefaultKb);
  // The total must be set before the blocks are read, because each entry is checked against it.
  total_kb_ = static_cast<std::uint16_t>(std::clamp<long long>(total, 0, 0xFFFF));
  for (const std::string& line : s.get_all("xms.block")) {
    unsigned long h = 0, start = 0, kb = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "1 0 64 x" converts four items and is skipped, "1 0 64"
    // converts three and is kept.
    if (std::sscanf(line.c_str(), "%lu %lu %lu %c", &h, &start, &kb, &extra) != 3) continue;
    // A damaged entry is dropped rather than trusted.
    if (h == 0 || h > kHandles || kb > 0xFFFF || start + kb > total_kb_) continue;
    Block& b = blocks_[static_cast<std::uint16_t>(h)];
    b.start_kb = static_cast<std::uint32_t>(start);
    b.kb = static_cast<std::uint16_t>(kb);
    b.bytes = s.get_blob("xms.bytes." + std::to_string(h));
    // Forces the size to match kb whatever the blob held, because move() checks ranges against
    // bytes.size().
    b.bytes.resize(static_cast<std::size_t>(kb) * 1024, 0);
    b.owner = s.get("xms.owner." + std::to_string(h));
    b.ended = s.get_int("xms.ended." + std::to_string(h)) != 0;
  }
}

}  // namespace pc
