/*
 * Plays tones through the PC speaker's ports as a DOS program does and checks the log the machine
 * keeps of them. Timer channel 2 takes a control word at port 43h and a divisor at 42h, and the
 * two low bits of port 61h let the sound out. Time passes through delay(), which gives the tones
 * their start and length. The tests that read the log first end the tone, by closing the gate or
 * with stop_sounding.
 */
#include "platform/state_file.h"
#include "tests/platform/bios_fixture.h"

namespace pc::bios_test {
namespace {

using SpeakerTest = FreshMachine;

// A program's tone, as the toolkit plays it.
void play_tone(unsigned frequency, std::uint16_t ms) {
  // Channel 2, low byte then high byte, square wave.
  outportb(0x43, 0xB6);
  // 1068 Hz gives 1193280 / 1068 = 1117. The frequency must not be 0, and it must be at least 19
  // for the divisor to fit the 16 bits written below.
  std::uint32_t divisor = 1193280 / frequency;
  outportb(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
  outportb(0x42, static_cast<std::uint8_t>(divisor >> 8));
  // The old port value is kept and written back, so the bits besides the two gate bits come
  // through the tone unchanged.
  std::uint8_t v = inportb(0x61);
  outportb(0x61, v | 3);
  delay(ms);
  outportb(0x61, v);
}

TEST_F(SpeakerTest, ToneIsLoggedWithDivisorFrequencyAndLength) {
  // Sets bits outside the gate, to see below that the tone restores them.
  outportb(0x61, 0x30);
  delay(40);
  play_tone(1068, 188);
  EXPECT_EQ(inportb(0x61), 0x30);
  EXPECT_FALSE(machine().speaker.sounding());

  const auto& tones = machine().speaker.tones();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].divisor, 1117);
  EXPECT_EQ(tones[0].hz, 1068u);
  EXPECT_EQ(tones[0].start_ms, 40u);
  EXPECT_EQ(tones[0].length_ms, 188u);
  const auto& lines = machine().transcript.captured();
  ASSERT_EQ(lines.size(), 1u);
  // Compares the start of the line; more may follow the three numbers.
  EXPECT_EQ(lines[0].rfind("tone 1117 1068 188", 0), 0u) << lines[0];
}

TEST_F(SpeakerTest, SoundsOnlyWithBothGateBitsAndADivisor) {
  struct Case {
    std::uint8_t gate;
    std::uint16_t divisor;
    bool sounds;
  } cases[] = {{0x01, 1000, false},
               {0x02, 1000, false},
               {0x03, 0, false},
               {0x03, 1000, true},
               {0xFF, 1000, true}};
  for (const Case& c : cases) {
    // A fresh machine for each row, so no divisor or gate is left from the row before.
    fresh();
    outportb(0x43, 0xB6);
    outportb(0x42, static_cast<std::uint8_t>(c.divisor & 0xFF));
    outportb(0x42, static_cast<std::uint8_t>(c.divisor >> 8));
    outportb(0x61, c.gate);
    EXPECT_EQ(machine().speaker.sounding(), c.sounds) << int(c.gate) << " " << c.divisor;
    EXPECT_EQ(inportb(0x61), c.gate);
  }
}

TEST_F(SpeakerTest, ControlWordChoosesHowTheDivisorIsWritten) {
  struct Case {
    std::uint8_t control;
    std::vector<std::uint8_t> bytes;
    std::uint16_t divisor;
  } cases[] = {
      {0xB6, {0x5D, 0x04}, 0x045D},        // low then high
      {0x96, {0x40}, 0x0040},              // low byte only
      {0xA6, {0x02}, 0x0200},              // high byte only
      {0xB6, {0x11, 0x22, 0x33}, 0x2211},  // a third byte starts the next count
  };
  for (const Case& c : cases) {
    fresh();
    // Bits 4 and 5 choose the bytes: 96h has 01 for low, A6h has 10 for high, B6h has 11 for both.
    // With a single byte the other half is 0, so 02h as the high byte gives 0200h.
    outportb(0x43, c.control);
    for (std::uint8_t b : c.bytes) outportb(0x42, b);
    outportb(0x61, 3);
    delay(10);
    outportb(0x61, 0);
    ASSERT_EQ(machine().speaker.tones().size(), 1u) << int(c.control);
    EXPECT_EQ(machine().speaker.tones()[0].divisor, c.divisor) << int(c.control);
  }
}

TEST_F(SpeakerTest, OtherChannelsDoNotDisturbChannelTwo) {
  outportb(0x43, 0xB6);
  outportb(0x42, 0xE8);
  outportb(0x43, 0x36);  // channel 0: not the speaker's
  // Completes channel 2's count in spite of the control word in between: E8h and 03h make 03E8h,
  // or 1000.
  outportb(0x42, 0x03);
  outportb(0x61, 3);
  delay(5);
  outportb(0x61, 0);
  ASSERT_EQ(machine().speaker.tones().size(), 1u);
  EXPECT_EQ(machine().speaker.tones()[0].divisor, 1000);
}

TEST_F(SpeakerTest, NewDivisorWhileSoundingEndsOneToneAndStartsAnother) {
  outportb(0x43, 0xB6);
  outportb(0x42, 0xE8);
  outportb(0x42, 0x03);
  outportb(0x61, 3);
  delay(100);
  // F4h and 01h make 500. Two tones in the log mean that the half-written count did not start one
  // of its own.
  outportb(0x42, 0xF4);
  outportb(0x42, 0x01);
  delay(50);
  outportb(0x61, 0);
  const auto& tones = machine().speaker.tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].divisor, 1000);
  EXPECT_EQ(tones[0].hz, 1193u);
  EXPECT_EQ(tones[0].length_ms, 100u);
  EXPECT_EQ(tones[1].divisor, 500);
  EXPECT_EQ(tones[1].hz, 2386u);
  EXPECT_EQ(tones[1].start_ms, 100u);
  EXPECT_EQ(tones[1].length_ms, 50u);
}

TEST_F(SpeakerTest, ToneSoundingAtHandOverEndsInTheNextProcess) {
  outportb(0x43, 0xB6);
  outportb(0x42, 0x5D);
  outportb(0x42, 0x04);
  outportb(0x61, 3);
  delay(20);
  StateFile s;
  // The clock must go along with the speaker, because the tone's length runs over both processes:
  // 20 ms here and 30 ms after loading make 50.
  machine().clock.save(s);
  machine().speaker.save(s);
  fresh();
  machine().clock.load(s);
  machine().speaker.load(s);
  ASSERT_TRUE(machine().speaker.sounding());
  delay(30);
  machine().speaker.stop_sounding();
  ASSERT_EQ(machine().speaker.tones().size(), 1u);
  EXPECT_EQ(machine().speaker.tones()[0].divisor, 0x045D);
  EXPECT_EQ(machine().speaker.tones()[0].start_ms, 0u);
  EXPECT_EQ(machine().speaker.tones()[0].length_ms, 50u);
  // Ending the tone this way leaves the gate bits in the port as they were.
  EXPECT_EQ(inportb(0x61), 3);
}

}  // namespace
}  // namespace pc::bios_test
