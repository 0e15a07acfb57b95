// The video card. One class holds what a VGA (or a Super VGA built on one)
// keeps: the sequencer, graphics controller, attribute controller and DAC
// registers, four 64 KB planes for the 16-colour modes and a linear memory of
// one byte a pixel for the 256-colour modes, both seen through the 64 KB
// window at A000h, and the int 10h services the programs call.
//
// 16-colour modes (0Eh, 10h, 12h): a read of the window loads the four latches
// from the four planes and answers by the read mode (0: the plane of the read
// map select; 1: colour compare, where a bit is set when the pixel's colour
// matches the colour compare register in every plane that colour don't care
// selects). A write goes through the write mode (0-3), data rotate, set/reset,
// enable set/reset, the logical function (replace, AND, OR, XOR with the
// latches) and the bit mask into the planes that the map mask enables.
//
// 256-colour modes (13h and the Super VGA modes of the two drivers): the
// window shows 64 KB of the linear memory at bank * 65536; the bank is set
// through sequencer index 0Eh, which takes its bit 1 inverted: writing v
// selects bank (v XOR 2) AND 0Fh, and a read answers v XOR 2, so a value read
// and written back with its low 4 bits XOR 2 selects the same bank again.
// Reads and writes are plain bytes there.
//
// Text mode (03h) has no memory behind A000h: reads give FFh, writes vanish.
//
// The card keeps, beside its registers, which way a byte through the window
// takes in the state they are in: a read in read mode 0 is one plane's byte
// (the latches are taken from the planes only when a write or an inspection
// needs them), a write in write mode 0 with no rotation, set/reset, logical
// function or bit mask stores the byte into the enabled planes, and a window
// wholly inside the linear memory is plain memory; every other state goes
// through the whole pipeline above. Block reads and writes of the window do
// what the same bytes one after another do.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios.h"

namespace pc {

class Ports;
class StateFile;

// Which card the machine has: a machine setting.
enum class VideoCard {
  Vga,          // plain VGA: no 256-colour modes but 13h
  Svga,         // a Super VGA that is not a Trident card
  Trident256k,  // Trident cards with memory codes 1-4
  Trident512k,
  Trident768k,
  Trident1m,
  TridentBad,   // a Trident card answering a memory code outside 1-4
};

// Setting names: vga, svga, trident-256k, trident-512k, trident-768k,
// trident-1m, trident-bad. False for an unknown name.
bool parse_video_card(const std::string& name, VideoCard& card);
const char* video_card_name(VideoCard card);

class Vga;

// Serves int 10h with the card and maps its window at A000h (64 KB) into the
// memory map. The machine does it when it is built; a test that clears the
// interrupt table or the memory map does it again.
void wire_video(Vga& vga);

class Vga {
 public:
  enum class Kind { Text, Planar16, Linear256 };

  static constexpr std::uint32_t kPlaneSize = 0x10000;

  Vga();

  // Claims ports 3C0h-3CFh, 3D4h, 3D5h and 3DAh.
  void attach(Ports& ports);
  // Power-on state: a plain VGA in text mode 03h.
  void reset();

  void set_card(VideoCard card);
  VideoCard card() const { return card_; }
  bool is_trident() const;
  // A card on which the 256-colour Super VGA modes start.
  bool has_svga_modes() const { return card_ != VideoCard::Vga; }
  // The memory code a Trident card reports (AH of int 10h AX=12xxh BL=12h).
  std::uint8_t trident_memory_code() const;
  // Video memory of the card in bytes (the largest 256-colour mode must fit).
  std::uint32_t memory_bytes() const;

  // Mode set as int 10h AH=0 does it: 03h, 0Eh, 10h, 12h, 13h. Bit 7 of the
  // mode keeps video memory. False for a mode the card does not know.
  bool set_mode(std::uint8_t mode);
  // A 256-colour linear mode of the Super VGA drivers; false when the card
  // has no such modes or its memory is too small.
  bool set_linear_mode(int width, int height);
  std::uint8_t mode() const { return mode_; }
  Kind kind() const { return kind_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int bytes_per_row() const { return kind_ == Kind::Planar16 ? width_ / 8 : width_; }

  // The A000h window by offset.
  std::uint8_t read_window(std::uint16_t off) {
    if (read_at_ != nullptr) {
      latch_off_ = off;
      return read_at_[off];
    }
    if (window_plain_) return linear_[window_base_ + off];
    return read_window_slow(off);
  }
  void write_window(std::uint16_t off, std::uint8_t v) {
    if (write_at_ != nullptr && latch_off_ != off) {
      write_at_[off] = v;
      return;
    }
    if (window_plain_) {
      linear_[window_base_ + off] = v;
      return;
    }
    write_window_slow(off, v);
  }
  // len bytes of the window from off (off + len at most 64 KB), as that many
  // reads or writes one after another.
  void read_window_block(std::uint16_t off, std::uint8_t* dst, std::uint32_t len);
  void write_window_block(std::uint16_t off, const std::uint8_t* src, std::uint32_t len);

  // The graphics library's way to the memory: it draws straight into the
  // planes or the linear memory and then leaves the registers as its own
  // sequence of port writes and window accesses would have left them. The
  // latches are taken first, as the planes are about to change under them.
  std::uint8_t* plane_memory(int plane) {
    if (latch_off_ != kNoLatchOff) take_latches();
    return planes_.data() + static_cast<std::uint32_t>(plane & 3) * kPlaneSize;
  }
  std::uint8_t* linear_memory() { return linear_.data(); }
  std::uint32_t linear_size() const { return static_cast<std::uint32_t>(linear_.size()); }
  // A 16-colour call's end: write mode and read mode 0, no set/reset, replace,
  // read map 0, bit mask FFh, all planes enabled, the graphics controller's
  // index at 8 and the sequencer's at 2; when the call read the window, the
  // latches as its last read loaded them (plane p's in bits 8p-8p+7).
  void end_planar_call(bool read, std::uint32_t latches);
  // One pixel of a 16-colour mode as the graphics library's putpixel draws it
  // (x, y on the screen): the pixel's bit in each plane from the colour, the
  // latches holding the byte's planes as they were before, and the registers
  // as end_planar_call leaves them.
  void put_planar_pixel(int x, int y, std::uint8_t colour) {
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    const auto keep = static_cast<std::uint8_t>(~mask);
    std::uint8_t* cell = planes_.data() + static_cast<std::uint32_t>(y * (width_ >> 3) + (x >> 3));
    for (std::uint32_t p = 0; p < 4; ++p, cell += kPlaneSize) {
      const std::uint8_t old = *cell;
      latch_[p] = old;
      *cell = static_cast<std::uint8_t>((old & keep) | ((colour >> p & 1) ? mask : 0));
    }
    latch_off_ = kNoLatchOff;
    if (!at_call_end_) end_planar_call(false, 0);
  }
  // A 256-colour call that reached the memory: the bank of its last access
  // selected through the sequencer (index 0Eh).
  void end_linear_call(int bank);

  // Port I/O as the ports see it.
  std::uint8_t in(std::uint16_t port);
  void out(std::uint16_t port, std::uint8_t v);

  // Video BIOS (int 10h): AH=00h mode set, 0Fh get mode, 12h BL=11h/12h the
  // Trident queries, BL=36h refresh, 1Ah display combination. Anything else
  // leaves the registers as they are.
  void int10(REGS& r);

  // What a person sees, as 0xRRGGBB a pixel: video memory through the
  // attribute palette and the DAC, each 6-bit value scaled to v * 255 / 63.
  // Text mode and a screen with refresh off show 640x400 black.
  void compose(std::vector<std::uint32_t>& rgb, int& w, int& h) const;
  // The colour index of one pixel (planar: the 4-bit value of the planes;
  // linear: the byte), as BGI's getpixel sees it. 0 off the screen.
  std::uint8_t pixel(int x, int y) const;

  // Inspection.
  std::uint8_t plane_byte(int plane, std::uint32_t off) const;
  std::uint8_t linear_byte(std::uint32_t addr) const;
  std::uint8_t latch(int plane) const { return latches()[plane & 3]; }
  std::uint8_t seq_reg(int index) const { return seq_[index & 0x0F]; }
  std::uint8_t gc_reg(int index) const { return gc_[index & 0x0F]; }
  std::uint8_t attr_reg(int index) const { return attr_[index % kAttrRegs]; }
  // DAC entry component (0 red, 1 green, 2 blue), 6 bits.
  std::uint8_t dac(int index, int component) const { return dac_[(index & 0xFF) * 3 + component]; }
  int bank() const;
  bool refresh_on() const { return (seq_[1] & 0x20) == 0; }

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  static constexpr int kAttrRegs = 0x15;

  void load_registers_for(Kind kind);
  void load_dac_16();
  void load_dac_256();
  void clear_memory();
  std::uint8_t planar_read(std::uint16_t off);
  void planar_write(std::uint16_t off, std::uint8_t v);
  std::uint8_t read_window_slow(std::uint16_t off);
  // A plain write to several planes, or one through the pipeline.
  void write_window_slow(std::uint16_t off, std::uint8_t v);
  // The latches' values, and taking them into latch_ from the planes.
  std::array<std::uint8_t, 4> latches() const;
  void take_latches();
  // Works out the ways of a window byte from the registers.
  void update_paths();
  // read_at_ and write_at_ from read_plane_ and plain_plane_.
  void point_paths();
  void attr_write(std::uint8_t v);
  void dac_write(std::uint8_t v);
  std::uint8_t dac_read();
  std::uint32_t rgb_of_dac(int index) const;
  std::uint8_t dac_index_of(std::uint8_t colour) const;

  VideoCard card_ = VideoCard::Vga;
  Kind kind_ = Kind::Text;
  std::uint8_t mode_ = 0x03;
  int width_ = 640;
  int height_ = 400;

  std::vector<std::uint8_t> planes_;  // 4 * kPlaneSize in planar modes
  std::vector<std::uint8_t> linear_;  // memory_bytes() in linear modes
  std::array<std::uint8_t, 4> latch_{};
  // Offset whose plane bytes the latches hold, not yet taken (kNoLatchOff:
  // latch_ holds them).
  static constexpr std::uint32_t kNoLatchOff = 0xFFFFFFFFu;
  std::uint32_t latch_off_ = kNoLatchOff;
  // The ways of a window byte: the plane a read returns (-1: the pipeline),
  // the planes a plain write stores into (0: the pipeline) and the linear
  // window as plain memory from window_base_.
  int read_plane_ = -1;
  std::uint8_t plain_map_ = 0;
  int plain_plane_ = -1;  // the one plane of plain_map_, if it has one
  // The plane bytes of read_plane_ and of plain_plane_ (null: none); a copy
  // of the card points into the original's planes until update_paths().
  const std::uint8_t* read_at_ = nullptr;
  std::uint8_t* write_at_ = nullptr;
  bool window_plain_ = false;
  std::uint32_t window_base_ = 0;
  // The registers are as end_planar_call leaves them, untouched since.
  bool at_call_end_ = false;

  std::array<std::uint8_t, 16> seq_{};
  std::uint8_t seq_index_ = 0;
  std::array<std::uint8_t, 16> gc_{};
  std::uint8_t gc_index_ = 0;
  std::array<std::uint8_t, kAttrRegs> attr_{};
  std::uint8_t attr_index_ = 0;  // with the palette-address-source bit 20h
  bool attr_flip_data_ = false;  // the next 3C0h write is data
  std::array<std::uint8_t, 256 * 3> dac_{};
  std::uint8_t pel_mask_ = 0xFF;
  std::uint8_t dac_read_index_ = 0, dac_read_comp_ = 0;
  std::uint8_t dac_write_index_ = 0, dac_write_comp_ = 0;
  std::array<std::uint8_t, 3> dac_pending_{};
  std::uint8_t dac_state_ = 0;  // 3C7h read: 0 after a write index, 3 after a read index
  std::uint8_t misc_output_ = 0x63;
  std::array<std::uint8_t, 0x19> crtc_{};
  std::uint8_t crtc_index_ = 0;
  std::uint8_t status_toggle_ = 0;
};

}  // namespace pc
