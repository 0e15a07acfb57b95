// The I/O port space. Devices claim the ports they decode; a port nobody
// claims reads FFh and ignores writes, as on an empty bus.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace pc {

class Ports {
 public:
  using Reader = std::function<std::uint8_t(std::uint16_t port)>;
  using Writer = std::function<void(std::uint16_t port, std::uint8_t value)>;

  Ports();
  void claim(std::uint16_t port, Reader reader, Writer writer);
  std::uint8_t in(std::uint16_t port);
  void out(std::uint16_t port, std::uint8_t value);

 private:
  // Each port's handlers, by the index its entry of slot_ holds (0: none).
  std::vector<std::uint16_t> slot_;
  std::vector<std::pair<Reader, Writer>> handlers_;
};

}  // namespace pc
