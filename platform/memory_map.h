// Real-mode memory as far pointers reach it. An address is resolved by its
// linear address (segment * 16 + offset), so 0040:0017 and 0000:0417 are the
// same byte, as on the PC:
// - 0040:0000-00FF is the BIOS data area (machine().bda);
// - a device claims a range that starts at a segment (video memory at A000h)
//   with a reader and a writer;
// - the program's own buffers are registered here and get addresses of their
//   own in conventional memory (1000:0000 up to 9000:FFFF), so that a driver
//   call that takes a far pointer (cursor masks, a move structure's handle-0
//   side) finds the host bytes behind it.
// Memory that nothing maps reads FFh and ignores writes.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/far_ptr.h"

namespace pc {

// offset: bytes from the start of the claimed range.
using MemoryReader = std::function<std::uint8_t(std::uint32_t offset)>;
using MemoryWriter = std::function<void(std::uint32_t offset, std::uint8_t value)>;
// A run of len bytes from offset at once, as len single accesses in turn.
using MemoryBlockReader = std::function<void(std::uint32_t offset, std::uint8_t* dst, std::uint32_t len)>;
using MemoryBlockWriter = std::function<void(std::uint32_t offset, const std::uint8_t* src, std::uint32_t len)>;

// Claims size bytes from segment:0000 (a claim at the same segment replaces the
// earlier one; a null reader reads FFh, a null writer ignores writes). Block
// copies go through the block reader and writer when the claim has them, byte
// by byte through the reader and writer otherwise.
void claim_memory(std::uint16_t segment, std::uint32_t size, MemoryReader reader,
                  MemoryWriter writer, MemoryBlockReader block_reader = nullptr,
                  MemoryBlockWriter block_writer = nullptr);
void release_memory(std::uint16_t segment);

class Vga;
// Claims the card's 64 KB window at segment: bytes and blocks go to the
// card's window accesses, a byte straight to the card, with no call through
// a reader or a writer.
void claim_video_window(std::uint16_t segment, Vga& vga);

// Registers a buffer of the program and returns its real-mode address
// (segment:0000); 0 when p is null, size is 0 or conventional memory is full.
FarPtr register_buffer(void* p, std::uint32_t size);
// Forgets the buffer registered at that address; other addresses are ignored.
void unregister_buffer(FarPtr p);
// The host bytes of [p, p + len) when the whole range lies inside one
// registered buffer; null otherwise.
void* resolve_buffer(FarPtr p, std::uint32_t len);

// Removes every claim and buffer (the BIOS data area stays mapped).
void clear_memory_map();

// True when every byte of [p, p + len) is mapped: the BIOS data area, one
// claimed range or one registered buffer.
bool memory_mapped(FarPtr p, std::uint32_t len);

// Byte access through the map.
std::uint8_t memory_read(FarPtr p);
void memory_write(FarPtr p, std::uint8_t value);
// Block copies; false, with nothing copied, when the range is not mapped.
bool memory_read_block(FarPtr p, void* dst, std::uint32_t len);
bool memory_write_block(FarPtr p, const void* src, std::uint32_t len);

}  // namespace pc
