// The PC speaker: timer channel 2 (ports 42h, 43h) and the gate bits of port
// 61h. A tone sounds while both gate bits are set; each tone is logged when it
// stops, with its timer divisor, its frequency, its start and its length in
// virtual time.
#pragma once
#include <cstdint>
#include <vector>

namespace pc {

class Ports;
class StateFile;

struct ToneRecord {
  std::uint16_t divisor;
  unsigned hz;  // 1193182 / divisor, rounded
  std::uint64_t start_ms;
  std::uint64_t length_ms;
};

class Speaker {
 public:
  void attach(Ports& ports);
  void reset();
  // Ends a tone still sounding (end of the run).
  void stop_sounding();
  const std::vector<ToneRecord>& tones() const { return tones_; }
  bool sounding() const { return sounding_; }
  // The timer divisor of the tone sounding now; 0 when silent.
  std::uint16_t sounding_divisor() const { return sounding_ ? sound_divisor_ : 0; }
  std::uint8_t port61() const { return port61_; }

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  void write_control(std::uint8_t v);
  void write_counter(std::uint8_t v);
  void write_gate(std::uint8_t v);
  void update();

  std::uint16_t divisor_ = 0;
  std::uint8_t access_ = 3;   // 1 low byte, 2 high byte, 3 low then high
  bool expect_high_ = false;
  std::uint8_t latch_low_ = 0;
  std::uint8_t port61_ = 0;
  bool sounding_ = false;
  std::uint16_t sound_divisor_ = 0;
  std::uint64_t sound_start_ = 0;
  std::vector<ToneRecord> tones_;
};

}  // namespace pc
