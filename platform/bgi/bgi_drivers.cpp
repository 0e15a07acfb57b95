// The three driver images a program links. Each is a small header of this
// library's own: "KPCBGI", 1Ah, a format byte, the driver's name in 8 bytes
// padded with NUL, and a line of text.
#include <cstring>

#include "platform/bgi/bgi_internal.h"

namespace pc {

#define KPC_BGI_HEADER 'K', 'P', 'C', 'B', 'G', 'I', 0x1A, 0x01
#define KPC_BGI_TEXT ' ', 'd', 'r', 'i', 'v', 'e', 'r', ' ', 'i', 'm', 'a', 'g', 'e', '\r', '\n', 0x1A

const std::uint8_t EGAVGA_driver[] = {KPC_BGI_HEADER, 'E', 'G', 'A', 'V', 'G', 'A', 0, 0, KPC_BGI_TEXT};
const std::uint8_t TVGA256_driver[] = {KPC_BGI_HEADER, 'T', 'V', 'G', 'A', '2', '5', '6', 0, KPC_BGI_TEXT};
const std::uint8_t SVGA256_driver[] = {KPC_BGI_HEADER, 'S', 'V', 'G', 'A', '2', '5', '6', 0, KPC_BGI_TEXT};

#undef KPC_BGI_HEADER
#undef KPC_BGI_TEXT

namespace bgi {

namespace {
constexpr std::uint8_t kMagic[8] = {'K', 'P', 'C', 'B', 'G', 'I', 0x1A, 0x01};
struct Known {
  DriverKind kind;
  const char* name;
};
constexpr Known kKnown[] = {
    {DriverKind::EgaVga, "EGAVGA"}, {DriverKind::Tvga256, "TVGA256"}, {DriverKind::Svga256, "SVGA256"}};
}  // namespace

bool driver_kind_of(const void* image, DriverKind& kind) {
  if (image == nullptr) return false;
  const auto* p = static_cast<const std::uint8_t*>(image);
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0) return false;
  char name[9] = {};
  std::memcpy(name, p + sizeof kMagic, 8);
  for (const auto& k : kKnown) {
    if (std::strcmp(name, k.name) == 0) {
      kind = k.kind;
      return true;
    }
  }
  return false;
}

const char* driver_name(DriverKind kind) {
  for (const auto& k : kKnown)
    if (k.kind == kind) return k.name;
  return "";
}

}  // namespace bgi
}  // namespace pc
