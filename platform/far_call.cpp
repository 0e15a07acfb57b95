#include "platform/far_call.h"

#include <map>

namespace pc {

namespace {

constexpr std::uint16_t kFirstSegment = 0xF000;
constexpr std::uint16_t kLastSegment = 0xF7FF;

std::map<std::uint32_t, FarFunction>& table() {
  // Never destroyed: a driver may still be called while globals go away.
  static auto* t = new std::map<std::uint32_t, FarFunction>();
  return *t;
}

}  // namespace

FarPtr register_far_function(FarFunction f) {
  if (!f) return 0;
  auto& t = table();
  for (std::uint32_t seg = kFirstSegment; seg <= kLastSegment; ++seg) {
    FarPtr at = MK_FP(static_cast<std::uint16_t>(seg), 0);
    if (t.count(linear(at)) == 0) {
      t[linear(at)] = std::move(f);
      return at;
    }
  }
  return 0;
}

void set_far_function(FarPtr at, FarFunction f) {
  if (!f) {
    table().erase(linear(at));
    return;
  }
  table()[linear(at)] = std::move(f);
}

void unregister_far_function(FarPtr at) { table().erase(linear(at)); }

bool far_function_at(FarPtr at) { return table().count(linear(at)) != 0; }

bool call_far(FarPtr entry, REGS& regs, SREGS& sregs) {
  auto& t = table();
  auto it = t.find(linear(entry));
  if (it == t.end()) return false;
  // A copy: the function may register or remove functions while it runs.
  FarFunction f = it->second;
  f(regs, sregs);
  return true;
}

bool call_far(FarPtr entry, REGS& regs) {
  SREGS sregs{};
  return call_far(entry, regs, sregs);
}

}  // namespace pc
