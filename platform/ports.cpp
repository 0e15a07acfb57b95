/*
 * Sends each port access through a 65536-entry index into a handler list whose first entry is
 * created empty, so unclaimed ports need no separate lookup path.
 */
#include "platform/ports.h"

namespace pc {

Ports::Ports() : slot_(0x10000, 0), handlers_(1) {}

void Ports::claim(std::uint16_t port, Reader reader, Writer writer) {
  // Claiming a port again keeps its index and replaces its pair.
  if (slot_[port] == 0) {
    slot_[port] = static_cast<std::uint16_t>(handlers_.size());
    handlers_.emplace_back();
  }
  handlers_[slot_[port]] = {std::move(reader), std::move(writer)};
}

std::uint8_t Ports::in(std::uint16_t port) {
  const auto& h = handlers_[slot_[port]];
  return h.first ? h.first(port) : 0xFF;
}

void Ports::out(std::uint16_t port, std::uint8_t value) {
  const auto& h = handlers_[slot_[port]];
  if (h.second) h.second(port, value);
}

}  // namespace pc
