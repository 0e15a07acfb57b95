/*
 * Checks the services a program reaches below the keyboard: software interrupts with and without a
 * hook, memory through segment:offset addresses, and I/O ports. Memory comes in three kinds here,
 * the BIOS data area, host buffers registered for a time, and segments claimed with a reader and a
 * writer; the rest reads as FFh. Hooks, claims and buffers refer to local variables of the tests,
 * so a test gives them back before those variables end.
 */
#include <unistd.h>

#include <array>
#include <memory>
#include <vector>

#include "tests/platform/bios_fixture.h"

namespace pc::bios_test {
namespace {

using BiosServices = FreshMachine;

// The values all differ, so a swapped register shows. The cflag of 7 disagrees with bit 0 of the
// flags word, which is clear; the hook test uses this to tell which of the two a handler receives.
REGS sample_regs() {
  REGS r{};
  r.x = WORDREGS{0x1234, 0x2345, 0x3456, 0x4567, 0x5678, 0x6789, 7, 0x0202};
  return r;
}

// Compares the word registers, which cover the byte registers too, as those share their storage.
bool same(const REGS& a, const REGS& b) {
  return a.x.ax == b.x.ax && a.x.bx == b.x.bx && a.x.cx == b.x.cx && a.x.dx == b.x.dx &&
         a.x.si == b.x.si && a.x.di == b.x.di && a.x.cflag == b.x.cflag && a.x.flags == b.x.flags;
}

TEST_F(BiosServices, UnhookedVectorChangesNothing) {
  REGS in = sample_regs();
  REGS out{};
  SREGS seg{0x1111, 0x2222, 0x3333, 0x4444};
  // The call returns AX, which is unchanged because nothing handles vector 60h.
  EXPECT_EQ(int86x(0x60, &in, &out, &seg), 0x1234);
  EXPECT_TRUE(same(in, out));
  EXPECT_EQ(seg.es, 0x1111);
  EXPECT_EQ(seg.ds, 0x4444);
}

TEST_F(BiosServices, HookedVectorGetsAndReturnsRegistersAndCarry) {
  REGS seen{};
  set_interrupt_handler(0x61, [&](REGS& r, SREGS& s) {
    seen = r;
    r.x.ax = 0xFFFF;
    r.x.cflag = 1;
    s.es = 0xBEEF;
  });
  REGS in = sample_regs();
  REGS out{};
  SREGS seg{};
  EXPECT_EQ(int86x(0x61, &in, &out, &seg), 0xFFFF);
  EXPECT_EQ(seen.x.dx, 0x4567);
  EXPECT_EQ(seen.x.cflag, 0) << "carry comes from the caller's flags";
  EXPECT_EQ(out.x.cflag, 1);
  // The handler's carry goes into bit 0 of the caller's flags: 0x0202 becomes 0x0203.
  EXPECT_EQ(out.x.flags, 0x0203);
  EXPECT_EQ(seg.es, 0xBEEF);

  // The handler refers to seen, so it is removed while that variable still exists.
  set_interrupt_handler(0x61, nullptr);
  EXPECT_EQ(int86(0x61, &in, &out), 0x1234);
}

TEST_F(BiosServices, HookReplacesBuiltInKeyboardUntilCleared) {
  machine().bda.ring_push(0x1E61);
  set_interrupt_handler(0x16, [](REGS& r, SREGS&) { r.x.ax = 0x4242; });
  // The hook answers without touching the ring, so the key pushed above is still there once the
  // hook is cleared.
  EXPECT_EQ(bioskey(0), 0x4242);
  set_interrupt_handler(0x16, nullptr);
  EXPECT_EQ(bioskey(0), 0x1E61);
}

TEST_F(BiosServices, Int18EndsTheRunAfterLoggingWhatIsPending) {
  // The port writes load timer channel 2 with 0x03E8 = 1000 and open the speaker gate; 1193182 /
  // 1000 gives the 1193 Hz in the pattern, and delay(7) its length. Neither the text nor the tone
  // is finished when INT 18h comes, yet both must be logged before it.
  EXPECT_EXIT(
      {
        machine().transcript.capture(false);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        machine().write_stdout("no system", 9);  // no line end yet
        outportb(0x43, 0xB6);
        outportb(0x42, 0xE8);
        outportb(0x42, 0x03);
        outportb(0x61, 3);
        delay(7);
        REGS r{};
        int86(0x18, &r, &r);
      },
      [](int) { return true; }, "text no system.*tone 1000 1193 7.*int18");
}

TEST_F(BiosServices, DataAreaAnswersUnderEveryAliasOfItsAddress) {
  machine().bda.set_word(0x6C, 0x1234);
  EXPECT_EQ(peek(0x40, 0x6C), 0x1234);
  // 0040:006C, 0000:046C and 0041:005C are all linear address 0x46C, as the segment counts 16
  // bytes.
  EXPECT_EQ(peek(0x0000, 0x046C), 0x1234);
  EXPECT_EQ(peekb(0x0041, 0x005C), 0x34);
  // Linear 0x417 is the byte of shift flags, with right Shift in bit 0.
  pokeb(0x0000, 0x0417, 0x01);
  EXPECT_TRUE(machine().bda.right_shift());
  // 0040:0100 is past the data area.
  EXPECT_EQ(peekb(0x40, 0x100), 0xFF);
}

TEST_F(BiosServices, UnmappedMemoryReadsFFAndIgnoresWrites) {
  pokeb(0x5000, 0x10, 0x12);
  EXPECT_EQ(peek(0x5000, 0x10), 0xFFFF);
  EXPECT_FALSE(memory_mapped(MK_FP(0x5000, 0), 1));
}

// A buffer registered for the length of a test.
struct Registered {
  // ptr is 0 when the registration is refused. The destructor gives the place back, so a temporary
  // holds its buffer only to the end of its statement.
  Registered(void* p, std::uint32_t size) : ptr(register_buffer(p, size)) {}
  ~Registered() { unregister_buffer(ptr); }
  FarPtr ptr;
};

TEST_F(BiosServices, RegisteredBuffersResolveWithinTheirBounds) {
  std::array<std::uint8_t, 40> a{};
  std::array<std::uint8_t, 8> b{};
  // Held by pointer so that the test can release this buffer early, while the other stays
  // registered.
  auto ra = std::make_unique<Registered>(a.data(), 40);
  Registered rb(b.data(), 8);
  FarPtr pa = ra->ptr, pb = rb.ptr;
  ASSERT_NE(pa, 0u);
  ASSERT_NE(pb, 0u);
  EXPECT_GE(linear(pb), linear(pa) + a.size()) << "buffers do not overlap";

  // A range counts as inside only if it fits whole: 10 + 31 is 41, one byte past the end of 40.
  struct Case {
    std::uint32_t offset, len;
    bool inside;
  } cases[] = {{0, 40, true}, {39, 1, true}, {10, 31, false}, {40, 1, false}, {0, 41, false}};
  for (const Case& c : cases) {
    FarPtr p = pa + c.offset;
    void* host = resolve_buffer(p, c.len);
    EXPECT_EQ(host != nullptr, c.inside) << c.offset << "+" << c.len;
    if (host) {
      EXPECT_EQ(host, a.data() + c.offset);
    }
  }
  // Another segment:offset of the same bytes.
  EXPECT_EQ(resolve_buffer(MK_FP(FP_SEG(pa) + 1, 4), 4), a.data() + 20);

  // Relies on a registered buffer starting at offset 0 of its segment. The low byte is stored
  // first, so 5Ah lands at offset 2.
  poke(FP_SEG(pa), 2, 0xA55A);
  EXPECT_EQ(a[2], 0x5A);
  EXPECT_EQ(a[3], 0xA5);
  b[7] = 0x77;
  EXPECT_EQ(peekb(FP_SEG(pb), 7), 0x77);

  ra.reset();
  EXPECT_EQ(resolve_buffer(pa, 1), nullptr);
  EXPECT_EQ(resolve_buffer(pb, 8), b.data());
  std::array<std::uint8_t, 16> c{};
  Registered rc(c.data(), 16);
  EXPECT_EQ(rc.ptr, pa) << "a freed place is used again";
}

TEST_F(BiosServices, BufferRegistrationRefusesWhatCannotBePlaced) {
  std::uint8_t byte = 0;
  EXPECT_EQ(Registered(nullptr, 16).ptr, 0u);
  EXPECT_EQ(Registered(&byte, 0).ptr, 0u);
  // 0x50000 bytes are 320 KB. Two such buffers would need all 640 KB of conventional memory, part
  // of which the BIOS data area already takes.
  std::vector<std::uint8_t> big(0x50000);
  Registered first(big.data(), 0x50000);
  ASSERT_NE(first.ptr, 0u);
  EXPECT_EQ(Registered(big.data(), 0x50000).ptr, 0u) << "conventional memory is full";
}

TEST_F(BiosServices, ClaimedSegmentGoesThroughItsReaderAndWriter) {
  std::vector<std::uint8_t> mem(0x100, 0);
  // The reader adds 1 to the stored byte, so a read that went past it would return the wrong
  // value.
  claim_memory(
      0xC800, 0x100, [&](std::uint32_t off) { return static_cast<std::uint8_t>(mem[off] + 1); },
      [&](std::uint32_t off, std::uint8_t v) { mem[off] = v; });
  pokeb(0xC800, 0x10, 0x41);
  EXPECT_EQ(mem[0x10], 0x41);
  EXPECT_EQ(peekb(0xC800, 0x10), 0x42);

  const std::uint8_t src[4] = {1, 2, 3, 4};
  // 0xFC + 4 ends exactly at the claim's size of 0x100, while 0xFD + 4 runs one byte over.
  EXPECT_TRUE(memory_write_block(MK_FP(0xC800, 0xFC), src, 4));
  EXPECT_FALSE(memory_write_block(MK_FP(0xC800, 0xFD), src, 4)) << "runs past the claim";
  // A refused block must write nothing: a partial copy from 0xFD would have left 3 here.
  EXPECT_EQ(mem[0xFF], 4);
  std::uint8_t dst[2] = {};
  EXPECT_TRUE(memory_read_block(MK_FP(0xC80F, 0xE), dst, 2));  // C800:00FE
  EXPECT_EQ(dst[0], 4);
  EXPECT_EQ(dst[1], 5);

  // Ends the claim before mem goes out of scope, as both functions refer to it.
  release_memory(0xC800);
  EXPECT_EQ(peekb(0xC800, 0x10), 0xFF);
}

TEST_F(BiosServices, PortsReachTheMachine) {
  std::vector<std::uint8_t> written;
  // A port no device of the machine decodes, given back afterwards.
  machine().ports.claim(
      0x300, [](std::uint16_t) { return std::uint8_t{0x5A}; },
      [&](std::uint16_t, std::uint8_t v) { written.push_back(v); });
  outportb(0x300, 7);
  EXPECT_EQ(written, std::vector<std::uint8_t>{7});
  EXPECT_EQ(inportb(0x300), 0x5A);
  // Null functions give the port up, so it reads FFh again and nothing refers to the local vector
  // any more.
  machine().ports.claim(0x300, nullptr, nullptr);
  EXPECT_EQ(inportb(0x300), 0xFF);
}

}  // namespace
}  // namespace pc::bios_test
