/*
 * Drives the XMS driver as a DOS program would: the entry address comes from int 2Fh, and requests
 * then go to it by far call with registers loaded. The fixture fetches that address once, so
 * allocation, moves and queries share it, and a handle from an allocation feeds the later moves
 * and frees. Results are checked through returned registers and, where contents matter, through
 * the machine's block bytes or video planes. Expected sizes follow from the 1024 KB set before a
 * test starts, except where a test sets its own size.
 */
#include <array>
#include <vector>

#include "tests/platform/drivers_fixture.h"

namespace pc::drivers_test {
namespace {

class XmsTest : public DriversTest {
 protected:
  void SetUp() override {
    DriversTest::SetUp();
    machine().xms.set_total_kb(1024);
    REGS r{};
    r.x.ax = 0x4310;
    SREGS s{};
    int86x(0x2F, &r, &r, &s);
    entry_ = MK_FP(s.es, r.x.bx);
  }

  // The register set is both input and output: AH and DX go in, and the caller reads AX, BL or DX
  // from the returned copy.
  REGS xms(std::uint8_t function, std::uint16_t dx = 0) {
    REGS r{};
    r.h.ah = function;
    r.x.dx = dx;
    EXPECT_TRUE(call_far(entry_, r));
    return r;
  }
  // Only for allocations that must succeed; refusals are tested through xms(0x09, ...) so that BL
  // can be read.
  std::uint16_t alloc(std::uint16_t kb) {
    REGS r = xms(0x09, kb);
    EXPECT_EQ(r.x.ax, 1) << "allocating " << kb << " KB";
    return r.x.dx;
  }

  // Handle 0 means conventional memory, and the offset beside it is then a far pointer; with
  // another handle it is a byte offset into that block.
  struct Move {
    std::uint32_t length;
    std::uint16_t src_handle;
    std::uint32_t src_offset;
    std::uint16_t dst_handle;
    std::uint32_t dst_offset;
  };
  // Function 0Bh with the structure in a registered buffer, laid out byte by
  // byte as the driver reads it.
  REGS move(const Move& m) {
    // The fields sit at 0, 4, 6, 10 and 12 with no gaps, 16 bytes in all. Copying Move itself
    // would bring in the compiler's padding.
    std::array<std::uint8_t, 16> st{};
    auto put32 = [&](int at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) st[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](int at, std::uint16_t v) {
      st[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v);
      st[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>(v >> 8);
    };
    put32(0, m.length);
    put16(4, m.src_handle);
    put32(6, m.src_offset);
    put16(10, m.dst_handle);
    put32(12, m.dst_offset);
    FarPtr at = register_buffer(st.data(), st.size());
    REGS r{};
    r.h.ah = 0x0B;
    r.x.si = FP_OFF(at);
    // No case expects 55h, so an error code found in BL afterwards was put there by the call.
    r.h.bl = 0x55;
    SREGS s{};
    s.ds = FP_SEG(at);
    EXPECT_TRUE(call_far(entry_, r, s));
    unregister_buffer(at);
    return r;
  }

  FarPtr entry_ = 0;
};

TEST_F(XmsTest, PresenceAndVersion) {
  REGS r{};
  r.x.ax = 0x4300;
  int86(0x2F, &r, &r);
  EXPECT_EQ(r.h.al, 0x80);
  r = xms(0x00);
  EXPECT_EQ(r.x.ax, 0x0300);

  machine().xms.set_total_kb(0);  // no driver
  r.x.ax = 0x4300;
  int86(0x2F, &r, &r);
  EXPECT_EQ(r.h.al, 0x00);
  r.x.ax = 0x4310;
  // A marker value: with no driver, the request for the entry address must leave BX and ES as they
  // were.
  r.x.bx = 0x1234;
  SREGS s{};
  int86x(0x2F, &r, &r, &s);
  EXPECT_EQ(r.x.bx, 0x1234);
  EXPECT_EQ(s.es, 0);
}

TEST_F(XmsTest, AllocateFreeAndQueryWithHoles) {
  // Laid end to end, the blocks take 0-100, 100-300 and 300-400 KB, which leaves 1024 - 400 = 624
  // free.
  const std::uint16_t a = alloc(100), b = alloc(200), c = alloc(100);
  EXPECT_NE(a, 0);
  EXPECT_NE(b, a);
  REGS r = xms(0x08);
  EXPECT_EQ(r.x.ax, 624);
  EXPECT_EQ(r.x.dx, 624);
  EXPECT_EQ(xms(0x0A, b).x.ax, 1);
  r = xms(0x08);
  EXPECT_EQ(r.x.ax, 624) << "the largest free block, not the sum";
  EXPECT_EQ(r.x.dx, 824);

  // 700 KB is less than the 824 free in total, but the two free pieces are 624 and 200, so it must
  // be refused.
  r = xms(0x09, 700);
  EXPECT_EQ(r.x.ax, 0);
  EXPECT_EQ(r.h.bl, 0xA0);
  alloc(150);  // goes into the hole
  EXPECT_EQ(xms(0x08).x.ax, 624);

  r = xms(0x0A, 0x7777);
  EXPECT_EQ(r.x.ax, 0);
  EXPECT_EQ(r.h.bl, 0xA2);

  // These fill the tail and the last 50 KB of the hole (200 - 150), so nothing is free until c is
  // given back.
  alloc(624);
  alloc(50);
  r = xms(0x08);
  EXPECT_EQ(r.x.ax, 0);
  EXPECT_EQ(r.h.bl, 0xA0);
  EXPECT_EQ(xms(0x09, 1).h.bl, 0xA0);
  EXPECT_EQ(xms(0x09, 0).x.ax, 1) << "an empty block takes no memory";
  EXPECT_EQ(xms(0x0A, c).x.ax, 1);
  EXPECT_EQ(xms(0x08).x.ax, 100);
  r = xms(0x07);
  EXPECT_EQ(r.x.ax, 0);
  EXPECT_EQ(r.h.bl, 0x80);
}

TEST_F(XmsTest, MovesBetweenABlockAndProgramMemory) {
  const std::uint16_t h = alloc(4);
  std::vector<std::uint8_t> out(64), back(64, 0);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 1);
  FarPtr src = register_buffer(out.data(), 64), dst = register_buffer(back.data(), 64);
  machine().bda.set_word(0x6C, 0xBEEF);

  EXPECT_EQ(move({64, 0, src, h, 1000}).x.ax, 1);
  // The data starts at 1000 in the block, so reading from 1016 yields bytes 16 to 47 of out.
  EXPECT_EQ(move({32, h, 1016, 0, dst}).x.ax, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.begin() + 32),
            std::vector<std::uint8_t>(out.begin() + 16, out.begin() + 48));
  EXPECT_EQ(back[32], 0) << "no more than the length";

  // The BIOS data area is conventional memory too.
  EXPECT_EQ(move({2, 0, MK_FP(0x0040, 0x006C), h, 0}).x.ax, 1);
  EXPECT_EQ(move({2, h, 0, 0, dst + 40}).x.ax, 1);
  EXPECT_EQ(back[40], 0xEF);
  EXPECT_EQ(back[41], 0xBE);

  // The small block makes the limits easy to hit: 1022 + 4 passes its 1024 bytes, while 1020 + 4
  // ends exactly there.
  const std::uint16_t other = alloc(1);
  const std::uint16_t bad = 0x4444;
  struct Case {
    const char* what;
    Move m;
    std::uint8_t error;  // 0: the move succeeds
  } cases[] = {
      {"odd length", {33, 0, src, h, 0}, 0xA7},
      {"bad source handle", {2, bad, 0, h, 0}, 0xA3},
      {"bad destination handle", {2, h, 0, bad, 0}, 0xA5},
      {"source past the block", {4, other, 1022, h, 0}, 0xA4},
      {"destination past the block", {4, h, 0, other, 1022}, 0xA6},
      {"source not mapped", {2, 0, MK_FP(0x0800, 0), h, 0}, 0xA4},
      {"destination not mapped", {2, h, 0, 0, MK_FP(0x0800, 0)}, 0xA6},
      {"source past the buffer", {66, 0, src, h, 0}, 0xA4},
      {"destination past the buffer", {64, h, 0, 0, dst + 2}, 0xA6},
      {"up to the block's end", {4, h, 4092, other, 1020}, 0},
      {"nothing at all", {0, 0, MK_FP(0x0800, 0), h, 0}, 0},
      {"block to block", {64, h, 1000, other, 0}, 0},
  };
  // The cases share both blocks. The last one leaves the pattern at the start of other for the
  // check after the loop, and none before it disturbs the source at 1000.
  for (const Case& c : cases) {
    REGS r = move(c.m);
    EXPECT_EQ(r.x.ax, c.error == 0 ? 1 : 0) << c.what;
    if (c.error) {
      EXPECT_EQ(r.h.bl, c.error) << c.what;
    }
  }
  const std::vector<std::uint8_t>* copied = machine().xms.block_bytes(other);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(copied->begin(), copied->begin() + 64), out);

  // An overlapping move within one block moves as if through a buffer.
  EXPECT_EQ(move({64, h, 1000, h, 1010}).x.ax, 1);
  // A plain upward byte copy would overwrite the source from 1010 on before reading it, repeating
  // the first 10 bytes; this read would show that.
  EXPECT_EQ(move({64, h, 1010, 0, dst}).x.ax, 1);
  EXPECT_EQ(back, out);
  unregister_buffer(src);
  unregister_buffer(dst);
}

TEST_F(XmsTest, PlanarScreenBandThroughTheCard) {
  set_mode(0x12);
  // A pattern of its own in each plane, written plane by plane.
  auto pattern = [](int p, std::uint16_t off) {
    // The plane number changes both factor and mask, so mixed-up planes show. For plane 1 at 800:
    // 3200 has low byte 80h, and 80h xor 55h is D5h.
    return static_cast<std::uint8_t>((off * (p + 3)) ^ (p * 0x55));
  };
  for (int p = 0; p < 4; ++p) {
    outportb(0x3C4, 2);
    outportb(0x3C5, static_cast<std::uint8_t>(1 << p));
    for (std::uint16_t off = 800; off < 1600; ++off) pokeb(0xA000, off, pattern(p, off));
  }
  const std::uint16_t h = alloc(4);
  for (int p = 0; p < 4; ++p) {
    // Reads pick their plane here, in the graphics controller, while writes use the sequencer's
    // map mask; saving and restoring therefore set different ports.
    outportb(0x3CE, 4);  // read map select
    outportb(0x3CF, static_cast<std::uint8_t>(p));
    ASSERT_EQ(move({800, 0, MK_FP(0xA000, 800), h, static_cast<std::uint32_t>(p * 800)}).x.ax, 1);
  }
  // The screen cleared, then each plane written back alone.
  outportb(0x3C4, 2);
  // Mask 0Fh clears four planes in one pass. Without the clearing, a restore that wrote nothing
  // would still pass.
  outportb(0x3C5, 0x0F);
  for (std::uint16_t off = 800; off < 1600; ++off) pokeb(0xA000, off, 0);
  for (int p = 0; p < 4; ++p) {
    outportb(0x3C4, 2);
    outportb(0x3C5, static_cast<std::uint8_t>(1 << p));
    ASSERT_EQ(move({800, h, static_cast<std::uint32_t>(p * 800), 0, MK_FP(0xA000, 800)}).x.ax, 1);
  }
  for (int p = 0; p < 4; ++p)
    for (std::uint16_t off = 800; off < 1600; ++off)
      ASSERT_EQ(machine().vga.plane_byte(p, off), pattern(p, off)) << p << " " << off;
}

TEST_F(XmsTest, BlocksStayAllocatedAcrossAHandOver) {
  const std::uint16_t a = alloc(10), b = alloc(3);
  std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
  FarPtr src = register_buffer(bytes.data(), 4);
  // Puts the four bytes at the very end of b, offset 3068, so a block cut short by the save would
  // be noticed.
  ASSERT_EQ(move({4, 0, src, b, 3 * 1024 - 4}).x.ax, 1);
  unregister_buffer(src);
  xms(0x0A, a);

  StateFile s;
  machine().save(s);
  machine().reset();
  machine().load(s);
  EXPECT_EQ(machine().xms.total_kb(), 1024);
  EXPECT_EQ(machine().xms.leftover_lines(),
            std::vector<std::string>{"xms " + std::to_string(b) + " 3 left allocated"});
  const std::vector<std::uint8_t>* kept = machine().xms.block_bytes(b);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(kept->end() - 4, kept->end()), bytes);
  // Its memory is still taken: the hole of the freed block comes first.
  EXPECT_EQ(xms(0x08).x.dx, 1021);
  // b still lies at 10-13 KB, so the largest piece is 1024 - 13 = 1011, while the total also
  // counts the 10 KB hole.
  EXPECT_EQ(xms(0x08).x.ax, 1011);
}

TEST_F(XmsTest, TheSizeIsAMachineSetting) {
  struct Case {
    std::vector<std::string> args;
    std::uint8_t presence;  // AL after int 2Fh AX=4300h
    std::uint16_t free_kb;
  } cases[] = {
      {{}, 0x80, XmsDriver::kDefaultKb},
      {{"--xms", "300"}, 0x80, 300},
      {{"--xms=65535"}, 0x80, 65535},
      {{"--xms", "0"}, 0x00, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(set_up(c.args, error)) << error;
    REGS r{};
    r.x.ax = 0x4300;
    int86(0x2F, &r, &r);
    EXPECT_EQ(r.h.al, c.presence);
    // With size 0 there is no driver to call, so the free memory is asked for only when presence
    // was reported.
    if (c.presence == 0x80) {
      EXPECT_EQ(xms(0x08).x.dx, c.free_kb);
    }
  }
  for (const char* bad : {"-1", "65536", "12k", ""}) {
    std::string error;
    EXPECT_FALSE(set_up({"--xms", bad}, error)) << bad;
    EXPECT_NE(error.find("--xms"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace pc::drivers_test
