// The extended-memory driver. Int 2Fh AX=4300h answers AL=80h when it is
// installed and 4310h gives its entry in ES:BX, a far pointer that call_far
// (far_call.h) runs. Through the entry, with the function in AH:
//   00h  version: AX 0300h (3.00), BX the driver revision, DX 0 (no HMA)
//   08h  free memory: AX the largest free block in KB, DX all free KB, BL 0;
//        nothing free: AX 0, DX 0, BL A0h
//   09h  allocate DX KB: AX 1, DX the handle; AX 0 and BL A0h (no block that
//        large is free) or A1h (no handle left)
//   0Ah  free the block of handle DX: AX 1; AX 0, BL A2h for a bad handle
//   0Bh  move, with the 16-byte structure at DS:SI: length (32 bits), source
//        handle, source offset (32 bits), destination handle, destination
//        offset (32 bits). Handle 0 takes the offset as a segment:offset far
//        pointer into conventional memory as the memory map resolves it (the
//        VGA window at A000h through the planes, the BIOS data area, a buffer
//        the program registered). Errors in BL, checked in this order: A7h odd
//        length, A3h bad source handle, A4h source range not in the block or
//        not mapped, A5h bad destination handle, A6h destination range.
//        Overlapping ranges move as if through a buffer.
//   else AX 0, BL 80h (not implemented).
// Extended memory is one run of KB; blocks take the lowest gap that holds
// them, so freeing a block between two others leaves a hole. Blocks and their
// bytes are machine state: what a program leaves allocated stays allocated
// for the rest of the machine run. Each block remembers the program that
// allocated it (the machine's running program) and whether that program has
// ended, so the end of a run can tell a block left behind from one still held.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/bios.h"

namespace pc {

class StateFile;

class XmsDriver {
 public:
  static constexpr std::uint16_t kDefaultKb = 15360;  // a 16 MB PC
  static constexpr int kHandles = 255;
  static constexpr std::uint16_t kVersion = 0x0300;
  static constexpr std::uint16_t kRevision = 0x0395;
  // Where the entry lives; a far call there reaches call().
  static constexpr FarPtr kEntry = MK_FP(0xFE00, 0x0000);

  XmsDriver();

  // A fresh driver of the default size, nothing allocated.
  void reset();
  // The size of extended memory; 0 means no driver. Frees every block.
  void set_total_kb(std::uint16_t kb);
  std::uint16_t total_kb() const { return total_kb_; }
  bool installed() const { return total_kb_ != 0; }

  // Int 2Fh: AX 4300h and 4310h; other functions of the multiplex interrupt
  // are not this driver's and change nothing.
  void int2f(REGS& regs, SREGS& sregs);
  // The driver entry.
  void call(REGS& regs, SREGS& sregs);

  struct BlockInfo {
    std::uint16_t handle;
    std::uint16_t kb;
  };
  std::vector<BlockInfo> blocks() const;  // by handle
  // The bytes of a block (tests); null for a bad handle.
  const std::vector<std::uint8_t>* block_bytes(std::uint16_t handle) const;
  // A program has ended: the blocks it allocated are left behind.
  void program_ended(const std::string& program_path);
  // For the end of a machine run, one line a block, UTF-8:
  // "xms HANDLE KB left allocated by PATH" for a block of a program that has
  // ended, "xms HANDLE KB held by PATH" for one of a program still running,
  // "xms HANDLE KB left allocated" when no program allocated it.
  std::vector<std::string> leftover_lines() const;

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  struct Block {
    std::uint32_t start_kb = 0;
    std::uint16_t kb = 0;
    std::vector<std::uint8_t> bytes;
    std::string owner;    // the DOS path of the program that allocated it; "" for none
    bool ended = false;   // that program has ended
  };

  std::uint16_t largest_free_kb() const;
  std::uint32_t free_kb() const;
  // Lowest start of a gap of kb KB; false when none.
  bool find_gap(std::uint16_t kb, std::uint32_t& start) const;
  void query_free(REGS& r) const;
  void allocate(REGS& r);
  void free_block(REGS& r);
  void move(REGS& r, const SREGS& s);

  std::uint16_t total_kb_ = kDefaultKb;
  std::map<std::uint16_t, Block> blocks_;
};

}  // namespace pc
