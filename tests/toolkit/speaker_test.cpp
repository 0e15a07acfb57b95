// Tones through timer channel 2: the port writes of a beep, its tone record
// and its time, and the silence below 19 Hz.
#include <algorithm>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "platform/ports.h"
#include "toolkit/graphics/speaker.h"

namespace {

// Every access to ports 42h, 43h and 61h is logged and then served by the
// machine's speaker.
class SpeakerPorts : public tk_test::GraphicsMachine {
 protected:
  // The defaulted comparison lets a test compare a whole log, order included, with a list of
  // expected accesses.
  struct Access {
    char dir;  // 'w' or 'r'
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const Access&) const = default;
  };

  void SetUp() override {
    GraphicsMachine::SetUp();
    pc::Machine& m = pc::machine();
    // The speaker is moved to inner_ first, then the machine's ports are claimed by the logger. An
    // access thus goes through the log to inner_ and on to the speaker.
    m.speaker.attach(inner_);
    for (std::uint16_t port : {0x42, 0x43, 0x61}) {
      m.ports.claim(
          port,
          [this](std::uint16_t p) {
            const std::uint8_t v = inner_.in(p);
            log_.push_back({'r', p, v});
            return v;
          },
          [this](std::uint16_t p, std::uint8_t v) {
            log_.push_back({'w', p, v});
            inner_.out(p, v);
          });
    }
  }
  void TearDown() override {
    // The claimed handlers point into this fixture, so the speaker must take its ports back before
    // the fixture goes away.
    pc::machine().speaker.attach(pc::machine().ports);
    GraphicsMachine::TearDown();
  }

  std::vector<Access> log_;

 private:
  pc::Ports inner_;
};

TEST_F(SpeakerPorts, BeepIsTwoHundredHertzForOneHundredFiftyMilliseconds) {
  pc::outportb(0x61, 0x30);  // bits the speaker must leave as they are
  // Drops the setup write, so the log holds only the accesses of beep.
  log_.clear();
  pc::Machine& m = pc::machine();
  m.clock.advance(1000);
  beep();

  // 1193280 / 200 = 5966 = 174Eh.
  const std::vector<Access> expected = {
      {'w', 0x43, 0xB6}, {'w', 0x42, 0x4E}, {'w', 0x42, 0x17},
      {'r', 0x61, 0x30}, {'w', 0x61, 0x33}, {'w', 0x61, 0x30},
  };
  EXPECT_TRUE(log_ == expected);
  ASSERT_EQ(m.speaker.tones().size(), 1u);
  const pc::ToneRecord& t = m.speaker.tones()[0];
  EXPECT_EQ(t.divisor, 5966);
  EXPECT_EQ(t.hz, 200u);
  EXPECT_EQ(t.start_ms, 1000u);
  EXPECT_EQ(t.length_ms, 150u);
  EXPECT_EQ(m.clock.now_ms(), 1150u);
  EXPECT_EQ(m.speaker.port61(), 0x30);
  EXPECT_FALSE(m.speaker.sounding());
  const auto& lines = m.transcript.captured();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "tone 5966 200 150 at 1000"), 1);
}

TEST_F(SpeakerPorts, TonesFromNineteenHertzUpSoundTheirDivisor) {
  struct Case {
    std::int16_t hz;
    std::uint16_t divisor;
  };
  // The divisor is 1193280 / hz with the fraction dropped: 2000 Hz gives 596.64 and so 596.
  for (const Case& c : {Case{19, 62804}, Case{1068, 1117}, Case{2000, 596}, Case{32767, 36}}) {
    // Empties the tone list, so that exactly one record belongs to this frequency.
    pc::machine().speaker.reset();
    play_tone(c.hz, 10);
    ASSERT_EQ(pc::machine().speaker.tones().size(), 1u) << c.hz;
    EXPECT_EQ(pc::machine().speaker.tones()[0].divisor, c.divisor) << c.hz;
    EXPECT_EQ(pc::machine().speaker.tones()[0].length_ms, 10u) << c.hz;
  }
}

// At 18 Hz the divisor would be 66293, more than the timer's 16 bits hold. Such tones touch no
// port but still take their time, so a caller's timing does not change.
TEST_F(SpeakerPorts, BelowNineteenHertzStaysSilentForTheDuration) {
  pc::Machine& m = pc::machine();
  for (std::int16_t hz : {18, 1, 0, -1, -32768}) {
    log_.clear();
    const std::uint64_t before = m.clock.now_ms();
    play_tone(hz, 250);
    EXPECT_TRUE(log_.empty()) << hz;
    EXPECT_TRUE(m.speaker.tones().empty()) << hz;
    EXPECT_FALSE(m.speaker.sounding()) << hz;
    EXPECT_EQ(m.clock.now_ms() - before, 250u) << hz;
  }
}

// Covers both paths, the sounding and the silent one. The clock must stand still, and the speaker
// must be off again after the 200 Hz call.
TEST_F(SpeakerPorts, NegativeDurationDoesNotWait) {
  pc::Machine& m = pc::machine();
  const std::uint64_t before = m.clock.now_ms();
  play_tone(200, -5);
  play_tone(0, -5);
  EXPECT_EQ(m.clock.now_ms(), before);
  EXPECT_FALSE(m.speaker.sounding());
  EXPECT_EQ(m.speaker.port61(), 0);
}

}  // namespace
