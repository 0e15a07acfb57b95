#include "platform/memory_map.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/devices/vga.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr std::uint32_t kBdaStart = 0x400;
constexpr std::uint32_t kBdaSize = 0x100;
// Where registered buffers get their addresses: conventional memory above the
// first 64 KB, below video memory.
constexpr std::uint32_t kBuffersStart = 0x10000;
// Exclusive end: the last usable byte is 9FFFFh.
constexpr std::uint32_t kBuffersEnd = 0xA0000;

struct Claim {
  std::uint32_t size;
  MemoryReader reader;
  MemoryWriter writer;
  MemoryBlockReader block_reader;
  MemoryBlockWriter block_writer;
  Vga* vga = nullptr;  // a card's window: bytes go straight to it
};

struct Buffer {
  std::uint8_t* host;
  std::uint32_t size;
};

// One mapped range, found by an address inside it.
struct Region {
  enum class Kind { None, Bda, Claim, Buffer } kind = Kind::None;
  std::uint32_t start = 0;
  std::uint32_t size = 0;
  const Claim* claim = nullptr;
  std::uint8_t* host = nullptr;
};

struct MemoryMap {
  std::map<std::uint32_t, Claim> claims;    // by linear start
  std::map<std::uint32_t, Buffer> buffers;  // by linear start
};

// The claim the last access found and the addresses that find it (from
// `from`, `size` of them; 0: none), forgotten whenever a claim or a buffer
// comes or goes. Outside the map, so that a byte access reaches it at once.
struct LastClaim {
  std::uint32_t from = 0, size = 0;
  Vga* vga = nullptr;  // the claim's card, if it is a card's window
  Region region;
};
LastClaim last_claim;

// Built on first use and never destroyed, so it works while global objects are still being built
// or torn down.
MemoryMap& map() {
  static MemoryMap* m = new MemoryMap();
  return *m;
}

void map_changed() { last_claim.size = 0; }

Region look_up(std::uint32_t a) {
  Region r;
  if (a >= kBdaStart && a < kBdaStart + kBdaSize) {
    r.kind = Region::Kind::Bda;
    r.start = kBdaStart;
    r.size = kBdaSize;
    return r;
  }
  MemoryMap& m = map();
  auto c = m.claims.upper_bound(a);
  if (c != m.claims.begin()) {
    --c;
    if (a - c->first < c->second.size) {
      r.kind = Region::Kind::Claim;
      r.start = c->first;
      r.size = c->second.size;
      r.claim = &c->second;
      return r;
    }
  }
  auto b = m.buffers.upper_bound(a);
  if (b != m.buffers.begin()) {
    --b;
    if (a - b->first < b->second.size) {
      r.kind = Region::Kind::Buffer;
      r.start = b->first;
      r.size = b->second.size;
      r.host = b->second.host;
      return r;
    }
  }
  return r;
}

Region find_region(std::uint32_t a) {
  if (a - last_claim.from < last_claim.size) return last_claim.region;
  MemoryMap& m = map();
  const Region r = look_up(a);
  if (r.kind != Region::Kind::Claim) return r;
  // Kept for the addresses up to the next claim's start, outside the BIOS
  // data area: the same claim answers all of them.
  std::uint32_t end = r.start + r.size;
  auto next = m.claims.upper_bound(r.start);
  if (next != m.claims.end()) end = std::min(end, next->first);
  if (r.start >= kBdaStart + kBdaSize || end <= kBdaStart) {
    last_claim.region = r;
    last_claim.vga = r.claim->vga;
    last_claim.from = r.start;
    last_claim.size = end - r.start;
  }
  return r;
}

// The region holding all of [a, a + len), or one of kind None.
Region find_range(std::uint32_t a, std::uint32_t len) {
  Region r = find_region(a);
  if (r.kind == Region::Kind::None) return r;
  // Summed in 64 bits, because a + len can pass the 32-bit limit. From 4F0h, 10h bytes end exactly
  // at 500h and fit the BIOS data area; 11h bytes do not.
  if (static_cast<std::uint64_t>(a) + len > static_cast<std::uint64_t>(r.start) + r.size)
    return Region();
  return r;
}

// Unless the kind is None, a must lie inside r; the offset is not checked again here.
std::uint8_t read_in(const Region& r, std::uint32_t a) {
  std::uint32_t off = a - r.start;
  switch (r.kind) {
    case Region::Kind::Bda:
      return machine().bda.byte(static_cast<std::uint16_t>(off));
    case Region::Kind::Claim:
      return r.claim->reader ? r.claim->reader(off) : 0xFF;
    case Region::Kind::Buffer:
      return r.host[off];
    case Region::Kind::None:
      break;
  }
  return 0xFF;
}

void write_in(const Region& r, std::uint32_t a, std::uint8_t v) {
  std::uint32_t off = a - r.start;
  switch (r.kind) {
    case Region::Kind::Bda:
      machine().bda.set_byte(static_cast<std::uint16_t>(off), v);
      return;
    case Region::Kind::Claim:
      if (r.claim->writer) r.claim->writer(off, v);
      return;
    case Region::Kind::Buffer:
      r.host[off] = v;
      return;
    case Region::Kind::None:
      return;
  }
}

}  // namespace

void claim_memory(std::uint16_t segment, std::uint32_t size, MemoryReader reader,
                  MemoryWriter writer, MemoryBlockReader block_reader, MemoryBlockWriter block_writer) {
  map_changed();
  std::uint32_t start = static_cast<std::uint32_t>(segment) << 4;
  if (size == 0) {
    map().claims.erase(start);
    return;
  }
  map().claims[start] =
      Claim{size, std::move(reader), std::move(writer), std::move(block_reader), std::move(block_writer)};
}

void claim_video_window(std::uint16_t segment, Vga& vga) {
  claim_memory(
      segment, Vga::kPlaneSize,
      [&vga](std::uint32_t off) { return vga.read_window(static_cast<std::uint16_t>(off)); },
      [&vga](std::uint32_t off, std::uint8_t v) { vga.write_window(static_cast<std::uint16_t>(off), v); },
      [&vga](std::uint32_t off, std::uint8_t* dst, std::uint32_t len) {
        vga.read_window_block(static_cast<std::uint16_t>(off), dst, len);
      },
      [&vga](std::uint32_t off, const std::uint8_t* src, std::uint32_t len) {
        vga.write_window_block(static_cast<std::uint16_t>(off), src, len);
      });
  map().claims[static_cast<std::uint32_t>(segment) << 4].vga = &vga;
}

void release_memory(std::uint16_t segment) {
  map_changed();
  map().claims.erase(static_cast<std::uint32_t>(segment) << 4);
}

FarPtr register_buffer(void* p, std::uint32_t size) {
  if (p == nullptr || size == 0 || size > kBuffersEnd - kBuffersStart) return 0;
  std::uint32_t need = (size + 15u) & ~15u;
  // First fit between the buffers already placed, on paragraph boundaries.
  std::uint32_t at = kBuffersStart;
  auto& buffers = map().buffers;
  for (const auto& [start, b] : buffers) {
    if (start - at >= need) break;
    at = start + ((b.size + 15u) & ~15u);
  }
  if (at > kBuffersEnd || kBuffersEnd - at < need) return 0;
  map_changed();
  buffers[at] = Buffer{static_cast<std::uint8_t*>(p), size};
  return MK_FP(static_cast<std::uint16_t>(at >> 4), 0);
}

void unregister_buffer(FarPtr p) {
  map_changed();
  map().buffers.erase(linear(p));
}

void* resolve_buffer(FarPtr p, std::uint32_t len) {
  std::uint32_t a = linear(p);
  Region r = find_range(a, len);
  // Claims and the BIOS data area have no host pointer to give, so they yield null even though
  // they are mapped.
  if (r.kind != Region::Kind::Buffer) return nullptr;
  return r.host + (a - r.start);
}

void clear_memory_map() {
  map_changed();
  map().claims.clear();
  map().buffers.clear();
}

bool memory_mapped(FarPtr p, std::uint32_t len) {
  return find_range(linear(p), len).kind != Region::Kind::None;
}

namespace {

// A byte of a claim's reader or writer, or of a region found afresh: kept out
// of the byte accesses so that the card's window costs them no stack frame.
[[gnu::noinline]] std::uint8_t read_elsewhere(std::uint32_t a) {
  if (a - last_claim.from < last_claim.size) {
    const Claim& c = *last_claim.region.claim;
    return c.reader ? c.reader(a - last_claim.region.start) : 0xFF;
  }
  return read_in(find_region(a), a);
}

[[gnu::noinline]] void write_elsewhere(std::uint32_t a, std::uint8_t value) {
  if (a - last_claim.from < last_claim.size) {
    const Claim& c = *last_claim.region.claim;
    if (c.writer) c.writer(a - last_claim.region.start, value);
    return;
  }
  write_in(find_region(a), a, value);
}

}  // namespace

std::uint8_t memory_read(FarPtr p) {
  const std::uint32_t a = linear(p);
  if (a - last_claim.from < last_claim.size && last_claim.vga != nullptr)
    return last_claim.vga->read_window(static_cast<std::uint16_t>(a - last_claim.from));
  return read_elsewhere(a);
}

void memory_write(FarPtr p, std::uint8_t value) {
  const std::uint32_t a = linear(p);
  if (a - last_claim.from < last_claim.size && last_claim.vga != nullptr) {
    last_claim.vga->write_window(static_cast<std::uint16_t>(a - last_claim.from), value);
    return;
  }
  write_elsewhere(a, value);
}

bool memory_read_block(FarPtr p, void* dst, std::uint32_t len) {
  std::uint32_t a = linear(p);
  Region r = find_range(a, len);
  if (r.kind == Region::Kind::None) return false;
  auto* out = static_cast<std::uint8_t*>(dst);
  if (r.kind == Region::Kind::Buffer) {
    std::memmove(out, r.host + (a - r.start), len);
  } else if (r.kind == Region::Kind::Claim && r.claim->block_reader) {
    r.claim->block_reader(a - r.start, out, len);
  } else {
    for (std::uint32_t i = 0; i < len; ++i) out[i] = read_in(r, a + i);
  }
  return true;
}

bool memory_write_block(FarPtr p, const void* src, std::uint32_t len) {
  std::uint32_t a = linear(p);
  Region r = find_range(a, len);
  if (r.kind == Region::Kind::None) return false;
  const auto* in = static_cast<const std::uint8_t*>(src);
  if (r.kind == Region::Kind::Buffer) {
    std::memmove(r.host + (a - r.start), in, len);
  } else if (r.kind == Region::Kind::Claim && r.claim->block_writer) {
    r.claim->block_writer(a - r.start, in, len);
  } else {
    for (std::uint32_t i = 0; i < len; ++i) write_in(r, a + i, in[i]);
  }
  return true;
}

}  // namespace pc
