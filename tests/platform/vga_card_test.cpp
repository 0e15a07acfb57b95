// The card settings, modes, the video BIOS, banking and the hand-over state.
#include <algorithm>
#include <filesystem>

#include "platform/run_options.h"
#include "platform/state_file.h"
#include "tests/platform/vga_fixture.h"

namespace pc::vga_test {
namespace {

using CardTest = VideoTest;

// Tests the emulated video card from two sides: as a DOS program reaches it, through int 10h, the
// ports and memory at A000h, and through the Vga object's own queries. A card is chosen before a
// mode is set, since the card decides which modes it holds. For the hand-over, the state is saved
// to a StateFile and loaded into a separate Vga, which must then answer like the first. video_call
// passes AH, AL and BL and puts 77h in BH, so a test can see whether a service left BH alone.
REGS video_call(std::uint8_t ah, std::uint8_t al, std::uint8_t bl) {
  REGS r{};
  r.h.ah = ah;
  r.h.al = al;
  r.h.bl = bl;
  r.h.bh = 0x77;
  int86(0x10, &r, &r);
  return r;
}

TEST_F(CardTest, EachCardSettingAnswersTheTridentQueriesAndHoldsItsModes) {
  struct Case {
    const char* name;
    bool trident;
    std::uint8_t memory_code;
    bool modes_640x400, modes_640x480, modes_800x600, modes_1024x768;
  } cases[] = {
      {"vga", false, 0, false, false, false, false},
      {"svga", false, 0, true, true, true, true},
      {"trident-256k", true, 1, true, false, false, false},
      {"trident-512k", true, 2, true, true, true, false},
      {"trident-768k", true, 3, true, true, true, true},
      {"trident-1m", true, 4, true, true, true, true},
      {"trident-bad", true, 0, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCard card;
    ASSERT_TRUE(parse_video_card(c.name, card));
    EXPECT_STREQ(video_card_name(card), c.name);
    // The reset comes first, so that no mode or register of the row before is left when the card
    // is chosen.
    vga().reset();
    vga().set_card(card);

    REGS id = video_call(0x12, 0x34, 0x11);
    REGS mem = video_call(0x12, 0x34, 0x12);
    if (c.trident) {
      EXPECT_EQ(id.h.al, 0x12);
      EXPECT_EQ(id.h.bl, 0x10);
      EXPECT_EQ(mem.h.al, 0x12);
      // The memory code is in the low 4 bits; the upper ones are not checked.
      EXPECT_EQ(mem.h.ah & 0x0F, c.memory_code);
    } else {
      // Without the Trident queries the registers come back as they went in: AH 12h and AL 34h
      // read as AX 1234h.
      EXPECT_EQ(id.x.ax, 0x1234);
      EXPECT_EQ(id.h.bl, 0x11);
      EXPECT_EQ(mem.x.ax, 0x1234);
      EXPECT_EQ(mem.h.bl, 0x12);
    }
    EXPECT_EQ(id.h.bh, 0x77);

    // For the good Trident cards the memory sets the limit at one byte a pixel: 640x400 needs
    // 256,000 bytes and fits 256 KB, 640x480 needs 307,200 and does not. 1024x768 needs 786,432,
    // exactly 768 KB.
    EXPECT_EQ(vga().set_linear_mode(640, 400), c.modes_640x400);
    EXPECT_EQ(vga().set_linear_mode(640, 480), c.modes_640x480);
    EXPECT_EQ(vga().set_linear_mode(800, 600), c.modes_800x600);
    EXPECT_EQ(vga().set_linear_mode(1024, 768), c.modes_1024x768);
    // The plain VGA refuses even this size here; its own 320x200 mode is set through the video
    // BIOS as mode 13h.
    EXPECT_EQ(vga().set_linear_mode(320, 200), card != VideoCard::Vga);
  }
  VideoCard card;
  EXPECT_FALSE(parse_video_card("ega", card));
}

TEST_F(CardTest, TheVideoRunOptionChoosesTheCard) {
  const std::filesystem::path c = std::filesystem::path(::testing::TempDir()) / "kpc-video-option-c";
  std::filesystem::create_directories(c);
  RunOptions options;
  std::string error;
  ASSERT_TRUE(parse_run_options({"--video", "trident-512k", "--drive", "C=" + c.string()}, kScopeMachine,
                                options, error))
      << error;
  ASSERT_TRUE(set_up_machine(options, RunMode::RealMode, error)) << error;
  EXPECT_EQ(vga().card(), VideoCard::Trident512k);
  EXPECT_FALSE(parse_run_options({"--video=ega"}, kScopeMachine, options, error));
  // The message must name the value that was refused.
  EXPECT_NE(error.find("'ega'"), std::string::npos) << error;
  std::filesystem::remove_all(c);
}

TEST_F(CardTest, ModeSetAndGetModeThroughTheVideoBios) {
  struct Case {
    std::uint8_t mode;
    Vga::Kind kind;
    int width, height, columns;
  } cases[] = {
      {0x12, Vga::Kind::Planar16, 640, 480, 80},
      {0x10, Vga::Kind::Planar16, 640, 350, 80},
      {0x13, Vga::Kind::Linear256, 320, 200, 40},
      {0x03, Vga::Kind::Text, 640, 400, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    video_call(0x00, c.mode, 0);
    REGS r = video_call(0x0F, 0, 0);
    EXPECT_EQ(r.h.al, c.mode);
    // AH returns the text columns, 8 pixels wide each: 320 pixels give 40 and 640 give 80.
    EXPECT_EQ(r.h.ah, c.columns);
    EXPECT_EQ(r.h.bh, 0);
    EXPECT_EQ(vga().kind(), c.kind);
    EXPECT_EQ(vga().width(), c.width);
    EXPECT_EQ(vga().height(), c.height);
  }
  video_call(0x00, 0x55, 0);  // unknown: nothing changes
  EXPECT_EQ(video_call(0x0F, 0, 0).h.al, 0x03);

  // Bit 7 of the mode keeps video memory; a plain mode set clears it.
  video_call(0x00, 0x12, 0);
  pokeb(0xA000, 7, 0x99);
  // 92h is mode 12h with bit 7 set.
  video_call(0x00, 0x92, 0);
  EXPECT_EQ(vga().plane_byte(0, 7), 0x99);
  video_call(0x00, 0x12, 0);
  EXPECT_EQ(vga().plane_byte(0, 7), 0x00);
}

TEST_F(CardTest, TextModeHasNoMemoryAtA000AndShowsBlack) {
  // The write must vanish and the read below give FFh, as no memory answers there.
  pokeb(0xA000, 0, 0x12);
  EXPECT_EQ(peekb(0xA000, 0), 0xFF);
  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  vga().compose(rgb, w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](std::uint32_t p) { return p == 0; }));
}

TEST_F(CardTest, RefreshOffBlanksTheScreenUntilItIsOnAgain) {
  video_call(0x00, 0x12, 0);
  gc(0, 0x0F);
  gc(1, 0x0F);  // every plane from set/reset: colour 15
  pokeb(0xA000, 0, 0xFF);
  std::vector<std::uint32_t> rgb;
  int w, h;
  // BL 36h selects the refresh service, with AL 1 for off and 0 for on. AL comes back as 12h when
  // the service is supported.
  EXPECT_EQ(video_call(0x12, 0x01, 0x36).h.al, 0x12);
  EXPECT_FALSE(vga().refresh_on());
  vga().compose(rgb, w, h);
  EXPECT_EQ(rgb[0], 0u);
  video_call(0x12, 0x00, 0x36);
  EXPECT_TRUE(vga().refresh_on());
  vga().compose(rgb, w, h);
  // White again without a new write: blanking hides the picture but keeps the memory.
  EXPECT_EQ(rgb[0], 0xFFFFFFu);
}

TEST_F(CardTest, TheStandard256ColourDacStartsEvery256ColourMode) {
  // The plain VGA would refuse the 640x480 mode of the second round.
  vga().set_card(VideoCard::Svga);
  for (bool super : {false, true}) {
    SCOPED_TRACE(super ? "640x480" : "mode 13h");
    if (super) ASSERT_TRUE(vga().set_linear_mode(640, 480));
    else video_call(0x00, 0x13, 0);
    struct Entry {
      int index, r, g, b;
    } entries[] = {{3, 0, 42, 42}, {7, 42, 42, 42}, {8, 21, 21, 21}, {6, 42, 21, 0},
                   {15, 63, 63, 63}, {16, 0, 0, 0}, {31, 63, 63, 63}, {32, 0, 0, 63},
                   {40, 63, 0, 0}, {104, 0, 0, 28}, {176, 0, 0, 16}, {248, 0, 0, 0}};
    // Components run from 0 to 63. Entry 6 is brown, with half the green of a plain dark yellow,
    // 16 to 31 go from black to white, and the last entries are black.
    for (const auto& e : entries) {
      EXPECT_EQ(vga().dac(e.index, 0), e.r) << e.index;
      EXPECT_EQ(vga().dac(e.index, 1), e.g) << e.index;
      EXPECT_EQ(vga().dac(e.index, 2), e.b) << e.index;
    }
  }
}

TEST_F(CardTest, TheBankRegisterMovesTheWindowOverLinearMemory) {
  vga().set_card(VideoCard::Trident512k);
  ASSERT_TRUE(vga().set_linear_mode(640, 480));
  // The register takes the bank with bit 1 inverted, so 3 is written for bank 1. The window is 64
  // KB, which puts offset 0010h at linear address 10010h.
  seq(0x0E, 1 ^ 2);  // bank 1
  pokeb(0xA000, 0x0010, 0x77);
  EXPECT_EQ(vga().linear_byte(0x10010), 0x77);
  EXPECT_EQ(vga().linear_byte(0x00010), 0x00);
  EXPECT_EQ(peekb(0xA000, 0x0010), 0x77);

  // A value read back and written with its low 4 bits XOR 2 restores the bank.
  outportb(0x3C4, 0x0E);
  // Reading gives the bank without the inversion, 1 here, so it has to be XORed with 2 again
  // before it is written back.
  const std::uint8_t saved = inportb(0x3C5);
  outportb(0x3C5, 4 ^ 2);
  pokeb(0xA000, 0, 0x44);
  EXPECT_EQ(vga().linear_byte(4 * 0x10000), 0x44);
  outportb(0x3C5, static_cast<std::uint8_t>((saved & 0x0F) ^ 2));
  EXPECT_EQ(vga().bank(), 1);

  // Past the card's 512 KB: reads FFh, writes vanish.
  seq(0x0E, 9 ^ 2);
  pokeb(0xA000, 0, 0x55);
  EXPECT_EQ(peekb(0xA000, 0), 0xFF);
}

TEST_F(CardTest, StateRoundTripsModeRegistersDacAndMemory) {
  vga().set_card(VideoCard::Trident768k);
  video_call(0x00, 0x12, 0);
  // Write mode 2 takes the low 4 bits of the written byte as a colour. The bit mask 0Fh below lets
  // it reach the right four pixels of the byte.
  gc(5, 0x02);
  gc(8, 0x0F);
  // The read fills the latches, from which the masked left four pixels are written back unchanged.
  peekb(0xA000, 300);
  pokeb(0xA000, 300, 9);
  // Selects DAC entry 56; the three writes after it are its red, green and blue.
  outportb(0x3C8, 56);
  for (std::uint8_t v : {1, 2, 3}) outportb(0x3C9, v);
  outportb(0x3CE, 8);  // an index left selected

  StateFile s;
  vga().save(s);
  Vga copy;
  copy.load(s);
  EXPECT_EQ(copy.card(), VideoCard::Trident768k);
  EXPECT_EQ(copy.mode(), 0x12);
  EXPECT_EQ(copy.gc_reg(5), 0x02);
  EXPECT_EQ(copy.dac(56, 2), 3);
  // At 80 bytes a row, offset 300 is row 3, byte 60, so pixels 480 to 487. The mask leaves 484 to
  // 487 to be coloured.
  EXPECT_EQ(vga().pixel(484, 3), 9);  // offset 300, the right half of the byte
  EXPECT_EQ(copy.pixel(484, 3), 9);
  EXPECT_EQ(copy.pixel(480, 3), 0);
  std::vector<std::uint32_t> a, b;
  int w1, h1, w2, h2;
  vga().compose(a, w1, h1);
  copy.compose(b, w2, h2);
  EXPECT_EQ(a, b);
  // Writes the data port without choosing an index first, so the value lands in register 8 if the
  // selected index was loaded.
  copy.out(0x3CF, 0x3C);  // the index came along
  EXPECT_EQ(copy.gc_reg(8), 0x3C);

  // 256 colours: the memory beyond the first bank comes along too.
  ASSERT_TRUE(vga().set_linear_mode(800, 600));
  seq(0x0E, 3 ^ 2);
  pokeb(0xA000, 5, 0xAB);
  StateFile s2;
  vga().save(s2);
  Vga copy2;
  copy2.load(s2);
  EXPECT_EQ(copy2.width(), 800);
  EXPECT_EQ(copy2.linear_byte(3 * 0x10000 + 5), 0xAB);
  EXPECT_EQ(copy2.bank(), 3);

  // Mode 13h is the plain VGA's own 256-colour mode.
  vga().set_card(VideoCard::Vga);
  video_call(0x00, 0x13, 0);
  // 63999 is 320 * 200 - 1, the last pixel of the screen.
  pokeb(0xA000, 63999, 0x42);
  StateFile s3;
  vga().save(s3);
  Vga copy3;
  copy3.load(s3);
  EXPECT_EQ(copy3.mode(), 0x13);
  EXPECT_EQ(copy3.pixel(319, 199), 0x42);
}

TEST_F(CardTest, DamagedStateKeepsTheModeWithDefaultRegisters) {
  StateFile s;
  s.put("vga.card", "svga");
  s.put_int("vga.kind", static_cast<int>(Vga::Kind::Planar16));
  s.put_int("vga.mode", 0x12);
  // Three bytes are too few for the registers, so they take their defaults: bit mask FFh and all
  // four planes open for writing.
  s.put_blob("vga.regs", {1, 2, 3});
  s.put_blob("vga.plane0", {0xFF});
  Vga v;
  v.load(s);
  EXPECT_EQ(v.card(), VideoCard::Svga);
  EXPECT_EQ(v.mode(), 0x12);
  EXPECT_EQ(v.gc_reg(8), 0xFF);
  EXPECT_EQ(v.seq_reg(2), 0x0F);
  EXPECT_EQ(v.pixel(0, 0), 1);  // plane 0 of the first byte came along

  // Loaded into the same object, so nothing of the planar mode above may remain. An unknown card
  // name falls back to the plain VGA, and the impossible width to text mode.
  StateFile bad;
  bad.put("vga.card", "no-such-card");
  bad.put_int("vga.kind", static_cast<int>(Vga::Kind::Linear256));
  bad.put_int("vga.width", 100000);
  v.load(bad);
  EXPECT_EQ(v.card(), VideoCard::Vga);
  EXPECT_EQ(v.kind(), Vga::Kind::Text);
}

}  // namespace
}  // namespace pc::vga_test
