// The graphics library's direct drawing against its port path: a long
// drawing sequence of what the toolkit draws (panels, text, images, XOR lines,
// fills, every write mode and putimage operation, the port writes and window
// copies the toolkit makes between calls) run once through the ports a pixel
// at a time and once straight into video memory must leave, after every step,
// the same planes or linear memory, the same registers and latches, and give
// the same answers to every read.
#include <functional>
#include <string>
#include <vector>

#include "platform/bgi/bgi_internal.h"
#include "platform/memory_map.h"
#include "platform/state_file.h"
#include "tests/platform/vga_fixture.h"

namespace pc::vga_test {
namespace {

// One drawing step: the name is what a failure prints, and run appends whatever it reads from the
// card to the vector it is given. Each step runs once per path, so it must do the same thing both
// times and keep no state of its own between calls.
struct Step {
  std::string name;
  std::function<void(std::vector<std::uint8_t>& reads)> run;
};

// The card's whole state: registers, latches, DAC and memory.
std::vector<std::uint8_t> card_state() {
  StateFile s;
  machine().vga.save(s);
  std::vector<std::uint8_t> all = s.get_blob("vga.regs");
  for (const char* key : {"vga.plane0", "vga.plane1", "vga.plane2", "vga.plane3", "vga.linear"}) {
    const std::vector<std::uint8_t> b = s.get_blob(key);
    all.push_back(0xEE);  // keeps a trimmed blob from running into the next
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

// Folds the bytes in order, xor then multiply modulo 2^64, so a byte's place counts as well as its
// value. A step then costs eight bytes to remember instead of a copy of the card's memory.
std::uint64_t fnv(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Runs one list of steps twice, through the ports and directly, and compares the two. run() makes
// a pass, expect_same() makes both and checks them, drawing() supplies the steps common to both
// colour depths, and each test appends its own before calling expect_same().
class BgiDirect : public VideoTest {
 protected:
  // The path switch is state outside the fixture, so it is put back here too: an exception thrown
  // by a step would skip the reset at the end of run() and leave later tests drawing through the
  // ports.
  void TearDown() override {
    bgi::draw_through_ports() = false;
    VideoTest::TearDown();
  }

  // The state after each step (hashed) and everything the steps read.
  struct Run {
    // after[i] belongs to steps[i]; reads is one stream over all the steps, with no marks between
    // them.
    std::vector<std::uint64_t> after;
    std::vector<std::uint8_t> reads;
  };

  // Makes one pass. The switch is set before start(), so the graphics start-up takes the chosen
  // path as well, and since both passes call fresh() and start() in the same order, the switch is
  // the only thing that differs between them.
  static Run run(const std::function<void()>& start, const std::vector<Step>& steps, bool ports) {
    fresh();
    bgi::draw_through_ports() = ports;
    start();
    Run r;
    for (const Step& s : steps) {
      s.run(r.reads);
      // Hashed after every step and not just at the end, because a later step that paints over the
      // same pixels could hide an earlier difference.
      r.after.push_back(fnv(card_state()));

    }
    bgi::draw_through_ports() = false;
    return r;
  }

  static void expect_same(const std::function<void()>& start, const std::vector<Step>& steps) {
    const Run reference = run(start, steps, true);
    const Run direct = run(start, steps, false);
    // Checked first because the loop below indexes both lists by step number. That loop stops at
    // the first differing step, since the steps after it would start from unequal cards and say
    // nothing new.
    ASSERT_EQ(direct.after.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
      ASSERT_EQ(direct.after[i], reference.after[i]) << "the card differs after step " << i << ": " << steps[i].name;
    // Reached only when the card agreed after every step, so a failure here means that a read gave
    // another answer from the same state.
    EXPECT_EQ(direct.reads, reference.reads);
  }

  // The card type is set before the driver starts, and initgraph needs the driver number that
  // installuserdriver returned. A failed ASSERT leaves only this function: the test is marked as
  // failed, but run() still goes on to its steps.
  static void start_svga256_800x600() {
    vga().set_card(VideoCard::Svga);
    std::int16_t driver = installuserdriver("SVGA256", nullptr), mode = 4;
    registerbgidriver(SVGA256_driver);
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
  }

  // Stores the word low byte first: 300, which is 0x012C, becomes 2C 01. Keeping both bytes lets a
  // wrong high byte show up too.
  static void keep(std::vector<std::uint8_t>& reads, std::uint16_t v) {
    reads.push_back(static_cast<std::uint8_t>(v));
    reads.push_back(static_cast<std::uint8_t>(v >> 8));
  }

  // The steps both colour depths share; colours are taken modulo the depth.
  static std::vector<Step> drawing(int colours) {
    // For example 26 gives colour 10 with 16 colours and stays 26 with 256. The steps capture c by
    // value because they run after drawing() has returned.
    const auto c = [colours](int v) { return static_cast<std::int16_t>(v % colours); };
    std::vector<Step> steps;
    steps.push_back({"panels", [c](auto&) {
                       setfillstyle(SOLID_FILL, c(7));
                       bar(0, 0, getmaxx(), getmaxy());
                       // Left edges advance by 37, so their place within a group of eight pixels
                       // runs 3, 0, 5, 2, 7, 4, 1, 6; the right edges advance by 41 and also meet
                       // all eight. With eight pixels to a byte in 16 colours, that tries every
                       // partial first and last byte.
                       for (int i = 0; i < 12; ++i) {
                         setfillstyle(i % 3 == 0 ? EMPTY_FILL : SOLID_FILL, c(9 + 17 * i));
                         bar(static_cast<std::int16_t>(3 + 37 * i), static_cast<std::int16_t>(5 + 11 * i),
                             static_cast<std::int16_t>(61 + 41 * i), static_cast<std::int16_t>(40 + 23 * i));
                         setcolor(c(15));
                         line(static_cast<std::int16_t>(3 + 37 * i), static_cast<std::int16_t>(5 + 11 * i),
                              static_cast<std::int16_t>(61 + 41 * i), static_cast<std::int16_t>(5 + 11 * i));
                         setcolor(c(8));
                         line(static_cast<std::int16_t>(61 + 41 * i), static_cast<std::int16_t>(5 + 11 * i),
                              static_cast<std::int16_t>(61 + 41 * i), static_cast<std::int16_t>(40 + 23 * i));
                         rectangle(static_cast<std::int16_t>(1 + 37 * i), static_cast<std::int16_t>(3 + 11 * i),
                                   static_cast<std::int16_t>(63 + 41 * i), static_cast<std::int16_t>(42 + 23 * i));
                       }
                     }});
    steps.push_back({"a clipped viewport cleared and filled past its edges", [c](auto&) {
                       setviewport(101, 77, 389, 301, 1);
                       clearviewport();
                       setfillstyle(SOLID_FILL, c(12));
                       // Both bars use coordinates relative to the viewport and should be cut at
                       // its border: this one to columns 101-151 over the full height, the next to
                       // columns 351-389.
                       bar(-20, -5, 50, 400);
                       bar(250, 10, 600, 20);
                       setviewport(0, 0, getmaxx(), getmaxy(), 1);
                     }});
    steps.push_back({"text, justified and clipped", [c](auto&) {
                       setcolor(c(14));
                       outtextxy(7, 9, "Kobatre ready");
                       settextjustify(CENTER_TEXT, CENTER_TEXT);
                       // The last three bytes lie outside printable ASCII. 0xDB is negative as a
                       // signed char, so the glyph lookup has to treat it as unsigned.
                       outtextxy(320, 240, "centred \x01\x02\xDB");
                       settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
                       outtextxy(static_cast<std::int16_t>(getmaxx()), static_cast<std::int16_t>(getmaxy()), "corner");
                       settextjustify(LEFT_TEXT, TOP_TEXT);
                       setviewport(200, 200, 260, 230, 1);
                       // Starts 3 pixels left of a viewport 61 pixels wide, and its 32 characters
                       // at 8 pixels each run far past the right edge.
                       outtextxy(-3, 2, "cut at both ends of the viewport");
                       setviewport(0, 0, getmaxx(), getmaxy(), 1);
                       outtextxy(-4, 100, "off the left");
                     }});
    steps.push_back({"lines of every style and width", [c](auto&) {
                       // The library uses this pattern only for USERBIT_LINE. Its bits read
                       // differently from left and from right, so a path that walks the pattern
                       // the wrong way round draws other pixels.
                       const std::uint16_t user = 0xB38F;
                       for (int style = SOLID_LINE; style <= USERBIT_LINE; ++style) {
                         for (int thick : {NORM_WIDTH, THICK_WIDTH}) {
                           setlinestyle(static_cast<std::int16_t>(style), user, static_cast<std::int16_t>(thick));
                           setcolor(c(1 + style * 2 + thick));
                           const int k = style * 2 + (thick == THICK_WIDTH ? 1 : 0);
                           line(static_cast<std::int16_t>(5 + 60 * k), 300, static_cast<std::int16_t>(50 + 61 * k), 470);
                           // Runs from right to left, unlike the other two lines, so the pattern
                           // has to start at the right-hand end.
                           line(static_cast<std::int16_t>(630 - 3 * k), static_cast<std::int16_t>(10 + 7 * k), 10,
                                static_cast<std::int16_t>(20 + 9 * k));
                           // On the 640-wide screen both ends are off the screen; on the 800-wide
                           // one only the left end is.
                           line(static_cast<std::int16_t>(-30 + k), static_cast<std::int16_t>(200 + k), 700,
                                static_cast<std::int16_t>(260 - 5 * k));
                         }
                       }
                       setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
                     }});
    steps.push_back({"glyph rows drawn as patterned lines", [c](auto&) {
                       setcolor(c(4));
                       for (int row = 0; row < 16; ++row) {
                         // Multiplication binds before the xor, and the cast keeps the low 16
                         // bits: row 0 gives 0x36D8, row 1 gives 0x4920 ^ 0x8001 = 0xC921.
                         setlinestyle(USERBIT_LINE, static_cast<std::uint16_t>(0x1248 * (row + 3) ^ 0x8001 * row),
                                      NORM_WIDTH);
                         // Columns 333 to 348 are 16 pixels, one for each pattern bit, and because
                         // 333 is not a multiple of 8 a row touches three video bytes.
                         line(333, static_cast<std::int16_t>(150 + row), 348, static_cast<std::int16_t>(150 + row));
                       }
                       setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
                     }});
    steps.push_back({"XOR lines and rectangles, some drawn twice", [c](auto&) {
                       setwritemode(XOR_PUT);
                       setcolor(c(15));
                       for (int i = 0; i < 6; ++i) {
                         rectangle(static_cast<std::int16_t>(20 + 9 * i), static_cast<std::int16_t>(30 + 13 * i),
                                   static_cast<std::int16_t>(300 + 5 * i), static_cast<std::int16_t>(200 - 3 * i));
                         line(static_cast<std::int16_t>(7 * i), 0, 639, static_cast<std::int16_t>(479 - 11 * i));
                       }
                       setlinestyle(DASHED_LINE, 0, THICK_WIDTH);
                       // Drawn twice with XOR, this rectangle cancels itself and leaves what was
                       // under it; the next one is drawn once and stays.
                       rectangle(100, 100, 140, 140);
                       rectangle(100, 100, 140, 140);
                       rectangle(101, 103, 171, 113);
                       setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
                       // The write mode and line style outlast the step, so both are put back
                       // before the next one draws.
                       setwritemode(COPY_PUT);
                     }});
    steps.push_back({"pixels put and read back", [c](auto& reads) {
                       // x runs from -5 to 644 and y from -5 to 484, so on 640x480 some pixels
                       // miss the screen on each side. The reads below reach out to -10, 649 and
                       // 489 in the same way.
                       for (int i = 0; i < 400; ++i)
                         putpixel(static_cast<std::int16_t>((i * 37) % 650 - 5), static_cast<std::int16_t>((i * 53) % 490 - 5),
                                  c(i * 5 + 1));
                       for (int i = 0; i < 300; ++i)
                         keep(reads, getpixel(static_cast<std::int16_t>((i * 41) % 660 - 10),
                                              static_cast<std::int16_t>((i * 29) % 500 - 10)));
                     }});
    steps.push_back({"images at every alignment and with every operation", [](auto& reads) {
                       std::vector<std::uint8_t> image(imagesize(13, 95, 170, 141));
                       getimage(13, 95, 170, 141, image.data());
                       reads.insert(reads.end(), image.begin(), image.end());
                       const std::int16_t ops[] = {COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT};
                       // The first image of each pair lands at 3, 89, 175, 261 and 347, never on a
                       // multiple of 8, the second at multiples of 8. As the second takes the
                       // operations in reverse order, each operation is tried both off and on a
                       // byte boundary.
                       for (int i = 0; i < 5; ++i) {
                         putimage(static_cast<std::int16_t>(3 + 85 * i + i), static_cast<std::int16_t>(310 + 7 * i),
                                  image.data(), ops[i]);
                         putimage(static_cast<std::int16_t>(8 * i), static_cast<std::int16_t>(150 + 9 * i), image.data(),
                                  ops[4 - i]);
                       }
                       // Reaching off the screen, and cut by a viewport.
                       putimage(560, 440, image.data(), COPY_PUT);
                       setviewport(250, 50, 301, 90, 1);
                       putimage(-17, -9, image.data(), XOR_PUT);
                       setviewport(0, 0, getmaxx(), getmaxy(), 1);
                       // Zeroed by the vector, so bytes that getimage might leave alone compare
                       // equal in both passes. The size matches the 41 by 4 area read next, which
                       // starts above and left of the screen.
                       std::vector<std::uint8_t> edge(imagesize(0, 0, 40, 3));
                       getimage(-20, -2, 20, 1, edge.data());
                       reads.insert(reads.end(), edge.begin(), edge.end());
                       std::vector<std::uint8_t> row(imagesize(0, 0, getmaxx(), 0));
                       for (int y = 0; y < 40; y += 3) {
                         getimage(0, static_cast<std::int16_t>(200 + y), getmaxx(), static_cast<std::int16_t>(200 + y),
                                  row.data());
                         putimage(0, static_cast<std::int16_t>(7 + y), row.data(), COPY_PUT);
                       }
                     }});
    return steps;
  }
};

TEST_F(BgiDirect, SixteenColoursMatchThePortPathStepByStep) {
  std::vector<Step> steps = drawing(16);
  // What the toolkit does to the card between library calls.
  steps.push_back({"a band saved plane by plane and put back, as windows do", [](auto& reads) {
                     // Four planes of 30 rows at 80 bytes each, one plane after another, 2400
                     // bytes apart.
                     std::vector<std::uint8_t> band(4 * 80 * 30);
                     // Read mode 0 returns the bytes of a single plane, the one that register 4
                     // selects in the loop.
                     gc(5, 0x00);
                     gc(8, 0xFF);
                     for (std::uint8_t p = 0; p < 4; ++p) {
                       gc(4, p);
                       memory_read_block(MK_FP(0xA000, 80 * 100), band.data() + p * 2400, 2400);
                     }
                     reads.insert(reads.end(), band.begin(), band.end());
                     setfillstyle(SOLID_FILL, 2);
                     bar(0, 100, 639, 129);
                     // With set/reset off, no logical function, write mode 0 and a full bit mask,
                     // the saved bytes reach memory unchanged.
                     gc(1, 0x00);
                     gc(3, 0x00);
                     gc(5, 0x00);
                     gc(8, 0xFF);
                     for (std::uint8_t p = 0; p < 4; ++p) {
                       seq(2, static_cast<std::uint8_t>(1 << p));
                       // The extra 800 bytes put the band back ten rows lower, at 110-139, so rows
                       // 100-109 keep the bar's colour.
                       memory_write_block(MK_FP(0xA000, 80 * 100 + 800), band.data() + p * 2400, 2400);
                     }
                     seq(2, 0x0F);
                   }});
  steps.push_back({"the registers left awry by a program, then drawing", [](auto& reads) {
                     // Values that would change a plain write: set/reset on for all planes, XOR
                     // with a rotation by 3, write mode 3, a partial bit mask and only planes 1
                     // and 2 writable. The drawing calls follow with no clean-up between.
                     gc(0, 0x05);
                     gc(1, 0x0F);
                     gc(3, 0x1B);
                     gc(5, 0x0B);
                     gc(7, 0x06);
                     gc(8, 0x3C);
                     seq(2, 0x06);
                     putpixel(5, 6, 12);
                     setfillstyle(SOLID_FILL, 5);
                     bar(17, 17, 93, 61);
                     keep(reads, getpixel(50, 50));
                     gc(5, 0x08);  // read mode 1 left behind
                     keep(reads, getpixel(20, 20));
                     setcolor(11);
                     outtextxy(30, 30, "awry");
                   }});
  steps.push_back({"the latches a call leaves copied by write mode 1", [](auto& reads) {
                     // A read of video memory loads the latches, and write mode 1 stores the
                     // latches whatever byte the processor sends. The pokes along row 470 thus
                     // turn the latches this call left into visible memory.
                     keep(reads, getpixel(331, 152));
                     gc(5, 0x01);
                     for (std::uint16_t off = 0; off < 80; ++off) pokeb(0xA000, static_cast<std::uint16_t>(80 * 470 + off), 0);
                     putpixel(77, 77, 9);
                     gc(5, 0x01);
                     for (std::uint16_t off = 0; off < 80; ++off) pokeb(0xA000, static_cast<std::uint16_t>(80 * 471 + off), 0);
                     gc(5, 0x00);
                     keep(reads, peekb(0xA000, 80 * 78 + 9));  // latches loaded from the byte putpixel changes
                     // Pixel 78 lies in the byte just read, so row 472 shows whether the latches
                     // then hold that byte as it was before or after the change.
                     putpixel(78, 78, 6);
                     gc(5, 0x01);
                     for (std::uint16_t off = 0; off < 80; ++off) pokeb(0xA000, static_cast<std::uint16_t>(80 * 472 + off), 0);
                     gc(5, 0x00);
                     for (std::uint16_t off = 0; off < 240; ++off)
                       reads.push_back(peekb(0xA000, static_cast<std::uint16_t>(80 * 470 + off)));
                   }});
  steps.push_back({"the palette through the DAC ports", [](auto& reads) {
                     for (int i = 0; i < 16; ++i) {
                       outportb(0x3C8, static_cast<std::uint8_t>(i));
                       // DAC components have six bits, hence the mask: entry 15 gets 60, 69 and
                       // 78, stored as 60, 5 and 14. Entry 5, read back below, holds 20, 29 and
                       // 38.
                       for (int k = 0; k < 3; ++k) outportb(0x3C9, static_cast<std::uint8_t>((i * 4 + k * 9) & 63));
                     }
                     outportb(0x3C7, 5);
                     for (int k = 0; k < 3; ++k) reads.push_back(inportb(0x3C9));
                   }});
  expect_same([] { start_vga16(); }, steps);
}

TEST_F(BgiDirect, TwoHundredFiftySixColoursMatchThePortPathAcrossBanks) {
  std::vector<Step> steps = drawing(256);
  steps.push_back({"a bank selected and poked by a program, then drawing", [](auto& reads) {
                     seq(0x0E, 0x03 ^ 0x02);
                     // The highest offset is 899 * 61 = 54839, so no poke wraps round the 64K
                     // window and none hits the same byte twice.
                     for (std::uint16_t off = 0; off < 900; ++off) pokeb(0xA000, static_cast<std::uint16_t>(off * 61), static_cast<std::uint8_t>(off));
                     setcolor(201);
                     // At one byte a pixel the screen takes 480000 bytes, over seven windows of
                     // 64K, so this diagonal has to change banks on its way. The peeks after it
                     // read through whichever bank it left selected.
                     line(0, 0, 799, 599);
                     for (std::uint16_t off = 0; off < 300; ++off) reads.push_back(peekb(0xA000, static_cast<std::uint16_t>(off * 211)));
                   }});
  expect_same([] { start_svga256_800x600(); }, steps);
}

// The card's block reads and writes of the window against the same bytes one
// at a time, in every write mode, function, rotation, mask and read mode.
TEST(VgaWindowBlocks, DoWhatTheSameBytesOneAfterAnotherDo) {
  struct Regs {
    std::uint8_t set_reset, enable, rotate_function, mode, bit_mask, map_mask, read_map;
  };
  // Fields in the order of Regs. In rotate_function the low three bits rotate and the next two
  // choose the function: 0x1C is XOR after a rotation by 4. In mode, bits 0-1 are the write mode
  // and bit 3 the read mode, so 0x0A joins write mode 2 with read mode 1.
  const Regs cases[] = {
      {0, 0, 0x00, 0x00, 0xFF, 0x0F, 0}, {0, 0, 0x00, 0x00, 0xFF, 0x04, 2}, {0, 0, 0x00, 0x00, 0xFF, 0x00, 1},
      {0x0A, 0x03, 0x00, 0x00, 0xFF, 0x0F, 3}, {0, 0, 0x1C, 0x00, 0xF0, 0x0F, 0}, {0, 0, 0x08, 0x00, 0xFF, 0x0B, 1},
      {0, 0, 0x13, 0x01, 0xFF, 0x0F, 0}, {0, 0, 0x10, 0x02, 0x0F, 0x0F, 0}, {0x03, 0, 0x05, 0x03, 0xFC, 0x0F, 2},
      {0x06, 0, 0x00, 0x08, 0xFF, 0x0F, 0}, {0, 0, 0x00, 0x0A, 0x5A, 0x0F, 0},
  };
  std::vector<std::uint8_t> data(3000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 + 7);
  for (const Regs& r : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(r.mode) << " function " << int(r.rotate_function) << " map "
                                    << int(r.map_mask));
    Vga one, block;
    for (Vga* v : {&one, &block}) {
      v->set_mode(0x12);
      for (std::uint32_t off = 0; off < 8000; ++off) {
        v->out(0x3C4, 2);
        // Each offset is written to one plane only, offset 5 to plane 1 for instance, so the
        // planes differ and a mix-up between them shows.
        v->out(0x3C5, static_cast<std::uint8_t>(1 << (off % 4)));
        v->write_window(static_cast<std::uint16_t>(off), static_cast<std::uint8_t>(off * 29 + off / 7));
      }
      const std::pair<std::uint8_t, std::uint8_t> gc[] = {{0, r.set_reset}, {1, r.enable}, {2, 0x05}, {3, r.rotate_function},
                                                          {4, r.read_map}, {5, r.mode}, {7, 0x0D}, {8, r.bit_mask}};
      // Loaded after the fill, which would otherwise pass through the case's own function and
      // mask. Registers 2 and 7 matter to the cases with read mode 1, which compares colours.
      for (auto [index, value] : gc) {
        v->out(0x3CE, index);
        v->out(0x3CF, value);
      }
      v->out(0x3C4, 2);
      v->out(0x3C5, r.map_mask);
      v->read_window(1234);  // the latches the writes combine with
    }
    for (std::uint32_t i = 0; i < 2000; ++i) one.write_window(static_cast<std::uint16_t>(1000 + i), data[i]);
    block.write_window_block(1000, data.data(), 2000);
    std::vector<std::uint8_t> read_one(2500), read_block(2500);
    // Begins 500 bytes before the written range and ends with its last byte, 2999, so old and new
    // contents are both read.
    for (std::uint32_t i = 0; i < 2500; ++i) read_one[i] = one.read_window(static_cast<std::uint16_t>(500 + i));
    block.read_window_block(500, read_block.data(), 2500);
    EXPECT_EQ(read_block, read_one);
    for (int p = 0; p < 4; ++p) {
      // After the reads both cards should hold the four plane bytes of the last offset read, since
      // a program may go on to use them.
      EXPECT_EQ(block.latch(p), one.latch(p)) << "plane " << p;
      // Covers a thousand bytes on either side of the written range 1000-2999, so a block write
      // that strays past its ends is caught.
      for (std::uint32_t off = 0; off < 4000; ++off)
        ASSERT_EQ(block.plane_byte(p, off), one.plane_byte(p, off)) << "plane " << p << " at " << off;
    }
  }
}

}  // namespace
}  // namespace pc::vga_test
