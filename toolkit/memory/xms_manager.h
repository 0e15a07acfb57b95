// The toolkit's way into extended memory: finds the XMS driver through the
// multiplex interrupt, allocates blocks in kilobytes, moves bytes between
// conventional memory and its blocks, and keeps a table of the blocks it
// allocated so that it frees them all when it is destroyed.
//
// Results are 1 or 0, handles are never 0. A failed allocation or move, or a
// move naming a handle that is not in the table, makes the manager unusable
// for good; last_error keeps the code (the driver's BL, 0xA2 for a handle not
// in the table, 0xFF for a full table).
//
// Moves take the conventional side as a real-mode far pointer (video memory
// at A000h, or a buffer registered in platform/memory_map.h), or as a host
// buffer, which the manager registers for the length of the move only. An odd
// length moves its last byte through a two-byte buffer of the manager's own,
// so the caller's side is never touched past its length.
#pragma once
#include <cstdint>

#include "platform/far_ptr.h"

struct XmsHandleEntry {
  std::uint16_t handle;
  std::uint16_t kb;
};

class XmsManager {
 public:
  static constexpr int kTableSize = 128;
  static constexpr std::uint8_t kBadHandle = 0xA2;
  static constexpr std::uint8_t kTableFull = 0xFF;

  XmsManager();
  ~XmsManager();
  XmsManager(const XmsManager&) = delete;
  XmsManager& operator=(const XmsManager&) = delete;

  // Function 08h: the largest free block in KB, stored in free_kb; on 0 the
  // driver's code goes to last_error.
  std::uint16_t query_free();
  // Function 09h: the new handle, entered in the table; 0 on failure.
  std::uint16_t alloc_kb(std::uint16_t kb);
  // Frees the block whose handle *handle holds and sets *handle to 0; a
  // handle not in the table only records 0xA2.
  void free_block(std::uint16_t* handle);

  std::int16_t copy_to_xms(pc::FarPtr source, std::uint16_t handle, std::uint32_t length,
                           std::uint32_t offset);
  std::int16_t copy_from_xms(pc::FarPtr destination, std::uint16_t handle, std::uint32_t length,
                             std::uint32_t offset);
  std::int16_t copy_to_xms(const void* source, std::uint16_t handle, std::uint32_t length,
                           std::uint32_t offset);
  std::int16_t copy_from_xms(void* destination, std::uint16_t handle, std::uint32_t length,
                             std::uint32_t offset);

  // The description of the last error, in one buffer shared by all managers.
  const char* error_text();

  // The size in KB of a block in the table; 0 when it is not there.
  std::uint16_t block_kb(std::uint16_t handle) const;

  pc::FarPtr entry = 0;
  std::uint16_t free_kb = 0;
  std::int16_t usable = 0;
  std::uint8_t last_error = 0;
  std::int16_t block_count = 0;
  XmsHandleEntry blocks[kTableSize];
  std::uint16_t version = 0;
  std::uint16_t revision = 0;
  char version_text[60];

 private:
  // A driver call with the function in AH: true when AX comes back non-zero;
  // otherwise BL goes to last_error.
  bool call(std::uint8_t function, std::uint16_t dx, std::uint16_t& ax_out,
            std::uint16_t& dx_out);
  int find(std::uint16_t handle) const;
  // Function 0Bh with an even length; false, with last_error, on failure.
  bool move(std::uint32_t length, std::uint16_t src_handle, std::uint32_t src_offset,
            std::uint16_t dst_handle, std::uint32_t dst_offset);
  // A move to or from the block; to_xms tells the direction.
  std::int16_t transfer(bool to_xms, pc::FarPtr conventional, std::uint16_t handle,
                        std::uint32_t length, std::uint32_t offset);
  std::int16_t fail(std::uint8_t code);
};
