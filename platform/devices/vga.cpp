// The card's memory, modes and registers. The DAC and the composed picture
// are in vga_dac.cpp, the video BIOS in vga_int10.cpp, the state in
// vga_state.cpp.
#include "platform/devices/vga.h"

#include <algorithm>
#include <cstring>

#include "platform/ports.h"

namespace pc {

namespace {

struct CardName {
  VideoCard card;
  const char* name;
};
// Both lookups below scan this table, so a card needs exactly one row here to be set by name and
// printed again.
constexpr CardName kCardNames[] = {
    {VideoCard::Vga, "vga"},
    {VideoCard::Svga, "svga"},
    {VideoCard::Trident256k, "trident-256k"},
    {VideoCard::Trident512k, "trident-512k"},
    {VideoCard::Trident768k, "trident-768k"},
    {VideoCard::Trident1m, "trident-1m"},
    {VideoCard::TridentBad, "trident-bad"},
};

// The standard EGA/VGA attribute palette of the 16-colour modes: colour 6 is
// shown through DAC entry 14h (brown), colours 8-15 through 38h-3Fh.
constexpr std::uint8_t kDefaultPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                              0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// Only the low three bits of n count. Bits shifted out on the right come back on the left: 0x81
// rotated by 1 gives 0xC0.
std::uint8_t rotate_right(std::uint8_t v, int n) {
  n &= 7;
  if (n == 0) return v;
  return static_cast<std::uint8_t>((v >> n) | (v << (8 - n)));
}

}  // namespace

// The match is exact, including case. On false, card keeps the value the caller had in it.
bool parse_video_card(const std::string& name, VideoCard& card) {
  for (const auto& c : kCardNames) {
    if (name == c.name) {
      card = c.card;
      return true;
    }
  }
  return false;
}

const char* video_card_name(VideoCard card) {
  for (const auto& c : kCardNames)
    if (c.card == card) return c.name;
  return "vga";
}

Vga::Vga() { reset(); }

// The handlers capture this, so the card must stay at the same address for as long as the ports
// can call them.
void Vga::attach(Ports& ports) {
  auto reader = [this](std::uint16_t port) { return in(port); };
  auto writer = [this](std::uint16_t port, std::uint8_t v) { out(port, v); };
  for (std::uint16_t p = 0x3C0; p <= 0x3CF; ++p) ports.claim(p, reader, writer);
  ports.claim(0x3D4, reader, writer);
  ports.claim(0x3D5, reader, writer);
  ports.claim(0x3DA, reader, writer);
}

// This also puts the card type back to plain VGA, so a configured card has to be set again
// afterwards. The set_mode call comes last because it loads the registers and rebuilds the
// pointers into planes_, which the assign may have moved.
void Vga::reset() {
  card_ = VideoCard::Vga;
  planes_.assign(4 * kPlaneSize, 0);
  linear_.clear();
  latch_ = {};
  latch_off_ = kNoLatchOff;
  dac_pending_ = {};
  seq_index_ = gc_index_ = attr_index_ = crtc_index_ = 0;
  attr_flip_data_ = false;
  crtc_ = {};
  misc_output_ = 0x63;
  status_toggle_ = 0;
  set_mode(0x03);
}

// This only records the type. The 256-colour memory takes the new card's size at the next set of
// such a mode.
void Vga::set_card(VideoCard card) { card_ = card; }

bool Vga::is_trident() const {
  return card_ != VideoCard::Vga && card_ != VideoCard::Svga;
}

std::uint8_t Vga::trident_memory_code() const {
  switch (card_) {
    case VideoCard::Trident256k: return 1;
    case VideoCard::Trident512k: return 2;
    case VideoCard::Trident768k: return 3;
    case VideoCard::Trident1m: return 4;
    default: return 0;
  }
}

// TridentBad has its own case because its memory code is 0, which the default formula would turn
// into no memory at all. For the other Tridents the code counts 256K units: code 3 gives 786432
// bytes.
std::uint32_t Vga::memory_bytes() const {
  switch (card_) {
    case VideoCard::Vga: return 256 * 1024;
    case VideoCard::Svga: return 1024 * 1024;
    case VideoCard::TridentBad: return 64 * 1024;
    default: return trident_memory_code() * 256u * 1024u;
  }
}

// The register holds the plain bank number, since out() has already undone the inversion of bit 1.
int Vga::bank() const { return seq_[0x0E] & 0x0F; }

void Vga::clear_memory() {
  std::fill(planes_.begin(), planes_.end(), 0);
  std::fill(linear_.begin(), linear_.end(), 0);
}

// Callers must run update_paths() afterwards, because the shortcuts derived from seq_ and gc_ are
// not refreshed here. The latches are dropped too, so nothing read in the old mode reaches a write
// in the new one.
void Vga::load_registers_for(Kind kind) {
  seq_ = {};
  seq_[0] = 0x03;
  seq_[1] = 0x01;
  seq_[2] = 0x0F;
  seq_[4] = kind == Kind::Linear256 ? 0x0E : kind == Kind::Planar16 ? 0x06 : 0x02;
  seq_[0x0E] = 0;  // bank 0
  gc_ = {};
  gc_[5] = kind == Kind::Linear256 ? 0x40 : kind == Kind::Planar16 ? 0x00 : 0x10;
  gc_[6] = kind == Kind::Text ? 0x0E : 0x05;
  gc_[7] = 0x0F;
  gc_[8] = 0xFF;
  attr_ = {};
  for (int i = 0; i < 16; ++i)
    attr_[i] = kind == Kind::Linear256 ? static_cast<std::uint8_t>(i) : kDefaultPalette[i];
  attr_[0x10] = kind == Kind::Linear256 ? 0x41 : kind == Kind::Planar16 ? 0x01 : 0x0C;
  attr_[0x12] = 0x0F;
  // Bit 5 of the attribute index is the VGA's palette address source bit, which is set for normal
  // display.
  attr_index_ = 0x20;
  attr_flip_data_ = false;
  pel_mask_ = 0xFF;
  dac_read_index_ = dac_read_comp_ = dac_write_index_ = dac_write_comp_ = 0;
  dac_state_ = 0;
  latch_ = {};
  latch_off_ = kNoLatchOff;
  if (kind == Kind::Linear256) load_dac_256();
  else load_dac_16();
}

// Bit 7 of the mode asks for memory to be kept: 0x93 sets mode 0x13 without clearing. An unknown
// mode returns false before any member has changed.
bool Vga::set_mode(std::uint8_t mode) {
  bool keep = (mode & 0x80) != 0;
  std::uint8_t m = mode & 0x7F;
  Kind kind;
  int w, h;
  switch (m) {
    case 0x03: kind = Kind::Text; w = 640; h = 400; break;
    case 0x0E: kind = Kind::Planar16; w = 640; h = 200; break;
    case 0x10: kind = Kind::Planar16; w = 640; h = 350; break;
    case 0x12: kind = Kind::Planar16; w = 640; h = 480; break;
    case 0x13: kind = Kind::Linear256; w = 320; h = 200; break;
    default: return false;
  }
  kind_ = kind;
  mode_ = m;
  width_ = w;
  height_ = h;
  // resize keeps the bytes already there, which the keep bit relies on. It must come before
  // update_paths(), which compares the bank with the size of linear_.
  if (kind == Kind::Linear256) linear_.resize(memory_bytes(), 0);
  load_registers_for(kind);
  if (!keep) clear_memory();
  update_paths();
  return true;
}

bool Vga::set_linear_mode(int width, int height) {
  if (!has_svga_modes() || width <= 0 || height <= 0) return false;
  // One byte per pixel has to fit in the card's memory: 640x480 needs 307200 bytes, too many for
  // 256K (262144) but not for 512K.
  if (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) > memory_bytes())
    return false;
  struct Extended {
    int w, h;
    std::uint8_t mode;
  };
  // Mode numbers of the card's own 256-colour modes, as AH=0Fh reports them.
  static constexpr Extended kModes[] = {{320, 200, 0x13}, {640, 400, 0x70}, {640, 350, 0x71},
                                        {640, 480, 0x72}, {800, 600, 0x73}, {1024, 768, 0x74}};
  // A size that fits but is not in the table is still set, and reports this number.
  std::uint8_t number = 0x7F;
  for (const auto& e : kModes)
    if (e.w == width && e.h == height) number = e.mode;
  kind_ = Kind::Linear256;
  mode_ = number;
  width_ = width;
  height_ = height;
  linear_.assign(memory_bytes(), 0);
  load_registers_for(Kind::Linear256);
  clear_memory();
  update_paths();
  return true;
}

// ---- Memory through the window ----

void Vga::point_paths() {
  // A null pointer means that no single plane serves the access: read mode 1 for reads, several
  // planes or a write that needs the full logic for writes. Both point into planes_, so they must
  // be set again whenever its storage moves.
  read_at_ = read_plane_ >= 0 ? planes_.data() + static_cast<std::uint32_t>(read_plane_) * kPlaneSize : nullptr;
  write_at_ = plain_plane_ >= 0 ? planes_.data() + static_cast<std::uint32_t>(plain_plane_) * kPlaneSize : nullptr;
}

// Works out from the registers which window accesses can be plain copies. It has to run after each
// change of the mode, the size of linear_, or a sequencer or graphics register; otherwise the
// block and window functions go on using the old plane or bank.
void Vga::update_paths() {
  at_call_end_ = false;
  read_plane_ = -1;
  plain_map_ = 0;
  plain_plane_ = -1;
  window_plain_ = false;
  if (kind_ == Kind::Planar16) {
    if ((gc_[5] & 0x08) == 0) read_plane_ = gc_[4] & 3;
    const std::uint8_t map = seq_[2] & 0x0F;
    // Write mode 0, no rotation, replace, every bit, no set/reset on the
    // enabled planes: the byte itself lands in each of them.
    if ((gc_[5] & 3) == 0 && (gc_[3] & 0x1F) == 0 && gc_[8] == 0xFF && (gc_[1] & map) == 0) plain_map_ = map;
    // Only a map with a single bit names a plane: map 4 gives plane 2, while map 0x0F leaves -1.
    for (int p = 0; p < 4; ++p)
      if (plain_map_ == 1 << p) plain_plane_ = p;
  } else if (kind_ == Kind::Linear256) {
    const std::uint32_t base = static_cast<std::uint32_t>(bank()) * 0x10000u;
    // The whole 64K bank must lie in memory. With 256K, bank 3 ends exactly at the limit and is
    // plain; bank 4 takes the slow path, which checks each address.
    if (base + 0x10000u <= linear_.size()) {
      window_plain_ = true;
      window_base_ = base;
    }
  }
  point_paths();
}

// After a fast read only the offset is kept in latch_off_, and the latch bytes are fetched from
// the planes when needed. That holds only while those bytes are unchanged, so a write over that
// offset must call take_latches() first.
std::array<std::uint8_t, 4> Vga::latches() const {
  if (latch_off_ == kNoLatchOff) return latch_;
  std::array<std::uint8_t, 4> l;
  for (std::uint32_t p = 0; p < 4; ++p) l[p] = planes_[p * kPlaneSize + latch_off_];
  return l;
}

void Vga::take_latches() {
  latch_ = latches();
  latch_off_ = kNoLatchOff;
}

std::uint8_t Vga::planar_read(std::uint16_t off) {
  latch_off_ = kNoLatchOff;
  for (int p = 0; p < 4; ++p) latch_[p] = planes_[p * kPlaneSize + off];
  if ((gc_[5] & 0x08) == 0) return latch_[gc_[4] & 3];
  // Read mode 1: colour compare over the planes colour don't care selects.
  std::uint8_t result = 0xFF;
  for (int p = 0; p < 4; ++p) {
    // A plane whose bit is clear in register 7 does not take part. With register 2 at 5 and
    // register 7 at 0x0F, a result bit is 1 where the pixel has colour 5; with register 7 at 0,
    // the result is 0xFF.
    if ((gc_[7] >> p & 1) == 0) continue;
    std::uint8_t want = (gc_[2] >> p & 1) ? 0xFF : 0x00;
    result &= static_cast<std::uint8_t>(~(latch_[p] ^ want));
  }
  return result;
}

void Vga::planar_write(std::uint16_t off, std::uint8_t v) {
  // The latches must be fixed before the loop changes a plane, as the pending offset may be the
  // very byte being written.
  take_latches();
  const int write_mode = gc_[5] & 3;
  const std::uint8_t rotated = rotate_right(v, gc_[3] & 7);
  const int function = (gc_[3] >> 3) & 3;
  const std::uint8_t map = seq_[2] & 0x0F;
  // In write mode 3 the rotated byte narrows the bit mask, and the data come from set/reset alone.
  const std::uint8_t mask = write_mode == 3 ? static_cast<std::uint8_t>(rotated & gc_[8]) : gc_[8];
  for (int p = 0; p < 4; ++p) {
    if ((map >> p & 1) == 0) continue;
    std::uint8_t& cell = planes_[p * kPlaneSize + off];
    // Write mode 1 copies the latches as they are, ignoring v, the bit mask and the function.
    if (write_mode == 1) {
      cell = latch_[p];
      continue;
    }
    std::uint8_t data;
    const std::uint8_t set_reset = (gc_[0] >> p & 1) ? 0xFF : 0x00;
    switch (write_mode) {
      case 0: data = (gc_[1] >> p & 1) ? set_reset : rotated; break;
      case 2: data = (v >> p & 1) ? 0xFF : 0x00; break;
      default: data = set_reset; break;
    }
    switch (function) {
      case 1: data &= latch_[p]; break;
      case 2: data |= latch_[p]; break;
      case 3: data ^= latch_[p]; break;
      default: break;
    }
    // Bits outside the mask come from the latch, not from the byte in memory, so a program reads
    // the byte first to preserve them. Data 0xFF, mask 0x0F and latch 0xA0 give 0xAF.
    cell = static_cast<std::uint8_t>((data & mask) | (latch_[p] & ~mask));
  }
}

std::uint8_t Vga::read_window_slow(std::uint16_t off) {
  switch (kind_) {
    case Kind::Planar16: return planar_read(off);
    case Kind::Linear256: {
      std::uint32_t addr = static_cast<std::uint32_t>(bank()) * 0x10000u + off;
      return addr < linear_.size() ? linear_[addr] : 0xFF;
    }
    default: return 0xFF;
  }
}

void Vga::write_window_slow(std::uint16_t off, std::uint8_t v) {
  if (plain_map_ != 0) {
    if (latch_off_ == off) take_latches();
    for (std::uint32_t p = 0; p < 4; ++p)
      if (plain_map_ >> p & 1) planes_[p * kPlaneSize + off] = v;
    return;
  }
  switch (kind_) {
    case Kind::Planar16: planar_write(off, v); return;
    case Kind::Linear256: {
      std::uint32_t addr = static_cast<std::uint32_t>(bank()) * 0x10000u + off;
      if (addr < linear_.size()) linear_[addr] = v;
      return;
    }
    default: return;
  }
}

// off + len must stay inside the 64K window: the copies do not wrap, whereas the byte loop does.
void Vga::read_window_block(std::uint16_t off, std::uint8_t* dst, std::uint32_t len) {
  if (len == 0) return;
  if (read_plane_ >= 0) {
    std::memcpy(dst, planes_.data() + static_cast<std::uint32_t>(read_plane_) * kPlaneSize + off, len);
    // Leaves the latches as single reads would, at the last byte: offset 0x100 and length 0x50
    // give 0x14F.
    latch_off_ = off + len - 1;
    return;
  }
  if (window_plain_) {
    std::memcpy(dst, linear_.data() + window_base_ + off, len);
    return;
  }
  for (std::uint32_t i = 0; i < len; ++i) dst[i] = read_window_slow(static_cast<std::uint16_t>(off + i));
}

void Vga::write_window_block(std::uint16_t off, const std::uint8_t* src, std::uint32_t len) {
  if (len == 0) return;
  if (plain_map_ != 0) {
    // One unsigned comparison tests both ends of the range. An offset below off wraps to a huge
    // value and fails: 0xFF - 0x100 is not less than 0x50.
    if (latch_off_ != kNoLatchOff && latch_off_ - off < len) take_latches();
    for (std::uint32_t p = 0; p < 4; ++p)
      if (plain_map_ >> p & 1) std::memmove(planes_.data() + p * kPlaneSize + off, src, len);
    return;
  }
  if (window_plain_) {
    std::memmove(linear_.data() + window_base_ + off, src, len);
    return;
  }
  for (std::uint32_t i = 0; i < len; ++i) write_window_slow(static_cast<std::uint16_t>(off + i), src[i]);
}

// Sets in one step the state a planar drawing call ends with. The latches arrive packed, plane 0
// in the lowest byte, and are stored before the early return because they can differ even when the
// registers do not.
void Vga::end_planar_call(bool read, std::uint32_t latches) {
  if (read) {
    for (int p = 0; p < 4; ++p) latch_[p] = static_cast<std::uint8_t>(latches >> (8 * p));
    latch_off_ = kNoLatchOff;
  }
  // The flag says that the registers still stand as the last such call left them. Register data
  // and index writes clear it, as both indexes belong to that state.
  if (at_call_end_) return;
  for (int i : {0, 1, 3, 4, 5}) gc_[i] = 0x00;
  gc_[8] = 0xFF;
  seq_[2] = 0x0F;
  gc_index_ = 8;
  seq_index_ = 2;
  // As update_paths() finds them for these registers.
  read_plane_ = 0;
  plain_map_ = 0x0F;
  plain_plane_ = -1;
  window_plain_ = false;
  point_paths();
  at_call_end_ = true;
}

// bank is the plain number, without the inversion a program applies at the port. The update moves
// the window to that bank.
void Vga::end_linear_call(int bank) {
  // What writing (bank XOR 2) to the inverted bank register stores.
  seq_[0x0E] = static_cast<std::uint8_t>(bank & 0x0F);
  seq_index_ = 0x0E;
  update_paths();
}

// Unlike planar_read(), this leaves the latches alone, so looking at the memory does not disturb a
// program's next write.
std::uint8_t Vga::plane_byte(int plane, std::uint32_t off) const {
  if (off >= kPlaneSize) return 0;
  return planes_[(plane & 3) * kPlaneSize + off];
}

std::uint8_t Vga::linear_byte(std::uint32_t addr) const {
  return addr < linear_.size() ? linear_[addr] : 0;
}

std::uint8_t Vga::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  if (kind_ == Kind::Linear256)
    return linear_byte(static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width_) +
                       static_cast<std::uint32_t>(x));
  if (kind_ != Kind::Planar16) return 0;
  // For x 10, y 1 at width 640, the offset is 80 + 1 = 81 and the bit is 5; plane p then supplies
  // bit p of the colour.
  std::uint32_t off = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width_ / 8) +
                      static_cast<std::uint32_t>(x >> 3);
  int bit = 7 - (x & 7);
  std::uint8_t c = 0;
  for (int p = 0; p < 4; ++p) c |= static_cast<std::uint8_t>((planes_[p * kPlaneSize + off] >> bit & 1) << p);
  return c;
}

// ---- Ports ----

std::uint8_t Vga::in(std::uint16_t port) {
  switch (port) {
    case 0x3C0: return attr_index_;
    case 0x3C1: return attr_[(attr_index_ & 0x1F) % kAttrRegs];
    case 0x3C4: return seq_index_;
    case 0x3C5:
      // The bank register reads back as stored: after a write of 0x02 it gives 0.
      return seq_[seq_index_];
    case 0x3C6: return pel_mask_;
    case 0x3C7: return dac_state_;
    case 0x3C8: return dac_write_index_;
    case 0x3C9: return dac_read();
    case 0x3CC: return misc_output_;
    case 0x3CE: return gc_index_;
    case 0x3CF: return gc_[gc_index_];
    case 0x3D4: return crtc_index_;
    case 0x3D5: return crtc_index_ < crtc_.size() ? crtc_[crtc_index_] : 0xFF;
    case 0x3DA:
      // Reading the input status resets the attribute flip-flop; the retrace
      // bits toggle so that a wait for the retrace ends.
      attr_flip_data_ = false;
      // Bits 0 and 3 flip together, so successive reads alternate between 0x09 and 0x00, and loops
      // waiting for either level finish.
      status_toggle_ ^= 0x09;
      return status_toggle_;
    default: return 0xFF;
  }
}

void Vga::out(std::uint16_t port, std::uint8_t v) {
  switch (port) {
    case 0x3C0: attr_write(v); return;
    case 0x3C2: misc_output_ = v; return;
    case 0x3C4:
      seq_index_ = v & 0x0F;
      at_call_end_ = false;
      return;
    case 0x3C5:
      // The Trident bank register takes its bit 1 inverted.
      if (seq_index_ == 0x0E) seq_[0x0E] = static_cast<std::uint8_t>(v ^ 0x02);
      else seq_[seq_index_] = v;
      update_paths();
      return;
    case 0x3C6: pel_mask_ = v; return;
    case 0x3C7:
      dac_read_index_ = v;
      dac_read_comp_ = 0;
      dac_state_ = 3;
      return;
    case 0x3C8:
      dac_write_index_ = v;
      dac_write_comp_ = 0;
      dac_state_ = 0;
      return;
    case 0x3C9: dac_write(v); return;
    case 0x3CE:
      gc_index_ = v & 0x0F;
      at_call_end_ = false;
      return;
    case 0x3CF:
      gc_[gc_index_] = v;
      update_paths();
      return;
    case 0x3D4: crtc_index_ = v; return;
    case 0x3D5:
      // Writes to an index beyond the array are dropped, and in() answers 0xFF for it.
      if (crtc_index_ < crtc_.size()) crtc_[crtc_index_] = v;
      return;
    default: return;
  }
}

// One port takes index and data in turn. A read of 3DAh makes the next write an index, so a
// program reads it first to know where it stands.
void Vga::attr_write(std::uint8_t v) {
  if (!attr_flip_data_) {
    attr_index_ = v & 0x3F;
  } else {
    std::uint8_t index = attr_index_ & 0x1F;
    // The sixteen palette entries hold six bits, the registers after them a full byte. An index
    // past the last register is ignored, but the flip-flop still turns.
    if (index < kAttrRegs) attr_[index] = index < 16 ? (v & 0x3F) : v;
  }
  attr_flip_data_ = !attr_flip_data_;
}

}  // namespace pc
