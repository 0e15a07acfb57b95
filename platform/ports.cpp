/*
 * Routes each port access to the reader or writer held for that port number; a later claim
 * replaces both handlers of the earlier one.
 */
#include "platform/ports.h"

namespace pc {

void Ports::claim(std::uint16_t port, Reader reader, Writer writer) {
  handlers_[port] = {std::move(reader), std::move(writer)};
}

std::uint8_t Ports::in(std::uint16_t port) {
  auto it = handlers_.find(port);
  // Calling an empty std::function would throw.
  if (it == handlers_.end() || !it->second.first) return 0xFF;
  return it->second.first(port);
}

void Ports::out(std::uint16_t port, std::uint8_t value) {
  auto it = handlers_.find(port);
  if (it == handlers_.end() || !it->second.second) return;
  it->second.second(port, value);
}

}  // namespace pc
