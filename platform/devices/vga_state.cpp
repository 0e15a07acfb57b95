// The card's state across the programs of a machine run: the setting, the
// mode, every register as one blob (byte by byte, in a fixed order) and the
// memory the mode uses (each plane, or the linear memory) without its trailing
// zero bytes.
#include <algorithm>

#include "platform/devices/vga.h"
#include "platform/state_file.h"

namespace pc {

namespace {

// Turns a card into named entries of a state file and back. save() writes the setting and the
// mode, packs the registers through ByteWriter and stores the memory blobs; load() takes them in
// dependency order: card, mode, registers, then memory. Setting the mode first gives defaults that
// stay when the register blob is refused. The blob has no field names or lengths, so a change to
// the order or to an array's size needs a new version number here.
constexpr std::uint8_t kRegsVersion = 1;

class ByteWriter {
 public:
  void put(std::uint8_t v) { bytes.push_back(v); }
  template <std::size_t N>
  void put(const std::array<std::uint8_t, N>& a) {
    for (std::uint8_t v : a) bytes.push_back(v);
  }
  std::vector<std::uint8_t> bytes;
};

// Holds a reference, so the vector must outlive the reader. A get that fails leaves its target and
// the position as they were.
class ByteReader {
 public:
  explicit ByteReader(const std::vector<std::uint8_t>& b) : bytes_(b) {}
  bool get(std::uint8_t& v) {
    if (pos_ >= bytes_.size()) return false;
    v = bytes_[pos_++];
    return true;
  }
  template <std::size_t N>
  bool get(std::array<std::uint8_t, N>& a) {
    // pos_ never passes the size, so the unsigned subtraction cannot wrap.
    if (bytes_.size() - pos_ < N) return false;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), N, a.begin());
    pos_ += N;
    return true;
  }
  bool at_end() const { return pos_ == bytes_.size(); }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_ = 0;
};

std::vector<std::uint8_t> trimmed(const std::vector<std::uint8_t>& mem) {
  // The reverse iterator's base() is one past the last non-zero byte: 5 0 7 0 0 keeps 5 0 7, and
  // memory of zeros only gives an empty blob.
  auto last = std::find_if(mem.rbegin(), mem.rend(), [](std::uint8_t b) { return b != 0; });
  return std::vector<std::uint8_t>(mem.begin(), last.base());
}

void restore_memory(std::vector<std::uint8_t>& mem, std::size_t size, const std::vector<std::uint8_t>& blob) {
  // Zeroing first puts back the tail that trimmed() cut; a blob longer than size is cut to it.
  mem.assign(size, 0);
  std::copy_n(blob.begin(), std::min(size, blob.size()), mem.begin());
}

}  // namespace

void Vga::save(StateFile& s) const {
  s.put("vga.card", video_card_name(card_));
  // Stored as a number, so the order of the enumerators in Kind is part of the format.
  s.put_int("vga.kind", static_cast<int>(kind_));
  s.put_int("vga.mode", mode_);
  s.put_int("vga.width", width_);
  s.put_int("vga.height", height_);
  ByteWriter w;
  w.put(kRegsVersion);
  w.put(seq_);
  w.put(seq_index_);
  w.put(gc_);
  w.put(gc_index_);
  w.put(attr_);
  w.put(attr_index_);
  w.put(attr_flip_data_ ? 1 : 0);
  w.put(dac_);
  w.put(pel_mask_);
  w.put(dac_read_index_);
  w.put(dac_read_comp_);
  w.put(dac_write_index_);
  w.put(dac_write_comp_);
  w.put(dac_pending_);
  w.put(dac_state_);
  w.put(misc_output_);
  w.put(crtc_);
  w.put(crtc_index_);
  // Through latches(), not latch_: the bytes of the last window read may still be waiting in the
  // planes.
  w.put(latches());
  w.put(status_toggle_);
  s.put_blob("vga.regs", w.bytes);
  if (kind_ == Kind::Planar16) {
    for (int p = 0; p < 4; ++p) {
      const auto begin = planes_.begin() + static_cast<std::ptrdiff_t>(p) * kPlaneSize;
      s.put_blob("vga.plane" + std::to_string(p), trimmed(std::vector<std::uint8_t>(begin, begin + kPlaneSize)));
    }
  }
  if (kind_ == Kind::Linear256) s.put_blob("vga.linear", trimmed(linear_));
}

void Vga::load(const StateFile& s) {
  reset();
  VideoCard card = VideoCard::Vga;
  // Before the mode, since set_linear_mode() and memory_bytes() depend on the card.
  if (parse_video_card(s.get("vga.card", "vga"), card)) card_ = card;
  const long long kind = s.get_int("vga.kind", 0);
  const long long width = s.get_int("vga.width", 640), height = s.get_int("vga.height", 400);
  const std::uint8_t mode = static_cast<std::uint8_t>(s.get_int("vga.mode", 3));
  if (kind == static_cast<int>(Kind::Planar16)) {
    if (!set_mode(mode) || kind_ != Kind::Planar16) return;
  } else if (kind == static_cast<int>(Kind::Linear256) && mode == 0x13) {
    // 13h goes through set_mode() because a plain VGA has it too, while set_linear_mode() refuses
    // that card.
    if (!set_mode(mode)) return;
  } else if (kind == static_cast<int>(Kind::Linear256)) {
    // The bounds are checked on the long long values, before the casts to int could change them.
    if (width < 1 || height < 1 || width > 2048 || height > 2048 ||
        !set_linear_mode(static_cast<int>(width), static_cast<int>(height)))
      return;
    // set_linear_mode() is given no mode number; int 10h AH=0Fh reports this one.
    mode_ = mode;
  } else {
    return;  // text mode, as reset() left it
  }

  // Registers: all of them or none (a damaged blob keeps the mode's defaults).
  const std::vector<std::uint8_t> blob = s.get_blob("vga.regs");
  ByteReader r(blob);
  std::uint8_t version = 0, flip = 0;
  // Read into a copy, so a blob that fails halfway changes nothing in the card.
  Vga t = *this;
  // && reads from left to right, which must be the order of save(); at_end() also refuses a blob
  // with bytes left over.
  bool ok = r.get(version) && version == kRegsVersion && r.get(t.seq_) && r.get(t.seq_index_) &&
            r.get(t.gc_) && r.get(t.gc_index_) && r.get(t.attr_) && r.get(t.attr_index_) &&
            r.get(flip) && r.get(t.dac_) && r.get(t.pel_mask_) && r.get(t.dac_read_index_) &&
            r.get(t.dac_read_comp_) && r.get(t.dac_write_index_) && r.get(t.dac_write_comp_) &&
            r.get(t.dac_pending_) && r.get(t.dac_state_) && r.get(t.misc_output_) &&
            r.get(t.crtc_) && r.get(t.crtc_index_) && r.get(t.latch_) && r.get(t.status_toggle_) &&
            r.at_end();
  // These values index arrays: a dac_write_comp_ of 3 would make dac_write() store past the three
  // bytes of dac_pending_.
  if (ok && t.seq_index_ < 16 && t.gc_index_ < 16 && t.dac_read_comp_ < 3 && t.dac_write_comp_ < 3) {
    t.attr_flip_data_ = flip != 0;
    *this = std::move(t);
  }
  // Memory comes back even when the registers were refused.
  if (kind_ == Kind::Planar16) {
    for (int p = 0; p < 4; ++p) {
      std::vector<std::uint8_t> plane;
      restore_memory(plane, kPlaneSize, s.get_blob("vga.plane" + std::to_string(p)));
      std::copy(plane.begin(), plane.end(), planes_.begin() + static_cast<std::ptrdiff_t>(p) * kPlaneSize);
    }
  } else {
    restore_memory(linear_, memory_bytes(), s.get_blob("vga.linear"));
  }
  // Last, as the move from the copy and the refill of linear_ can replace the buffers; read_at_
  // and write_at_ must point into the present planes and follow the loaded registers.
  update_paths();
}

}  // namespace pc
