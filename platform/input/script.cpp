// STUB: replaced by the script implementation.
#include "platform/input/script.h"
namespace pc {
std::optional<std::uint16_t> key_code(const std::string&) { return std::nullopt; }
std::uint16_t key_code_of_char(unsigned char c) { return c; }
bool Input::parse(const std::string&, std::string&) { return true; }
void Input::clear() { items_.clear(); next_ = 0; }
bool Input::pump() { return false; }
void Input::flags_read() {}
bool Input::spent() const { return true; }
void Input::save(StateFile&) const {}
void Input::load(const StateFile&) {}
}  // namespace pc
