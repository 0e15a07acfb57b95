#include "toolkit/graphics/graphics_init.h"

#include "platform/bgi.h"
#include "toolkit/graphics/dac.h"
#include "toolkit/graphics/trident.h"

std::int16_t graphics_mode = 0;
std::int16_t graphics_driver = 0;
std::int16_t tvga_active = 0;
std::int16_t svga_active = 0;

namespace {

// The retuned colours, in DAC units: dark grey, light grey, cyan.
void retune_colours(std::int16_t dark_grey_entry) {
  write_dac_entry(dark_grey_entry, 37, 37, 37);
  write_dac_entry(7, 53, 53, 53);
  write_dac_entry(3, 0, 57, 57);
}

// is_trident_card as a BGI detection routine.
std::int16_t detect_trident() { return is_trident_card(); }

}  // namespace

std::int16_t init_graphics(std::int16_t mode) {
  if (mode < 0 || mode > 4) mode = 0;
  graphics_mode = mode;
  if (mode == 0) {
    graphics_driver = DRIVER_EGAVGA;
    return open_vga16();
  }
  if (open_tvga256(mode)) {
    graphics_driver = DRIVER_TVGA256;
    return 1;
  }
  graphics_driver = DRIVER_SVGA256;
  return open_svga256(mode);
}

std::int16_t open_vga16() {
  pc::registerbgidriver(pc::EGAVGA_driver);
  std::int16_t driver = pc::VGA;
  std::int16_t mode = pc::VGAHI;
  pc::initgraph(&driver, &mode, "");
  if (pc::graphresult() < 0) return 0;
  // The attribute controller shows colour 8 through DAC entry 56 here.
  retune_colours(56);
  graphics_driver = DRIVER_EGAVGA;
  return 1;
}

std::int16_t open_tvga256(std::int16_t mode) {
  tvga_active = 0;
  // The card's memory caps the mode; without a Trident card the cap is the
  // error code, which initgraph refuses.
  const std::int16_t cap = trident_max_mode();
  if (mode > cap) mode = cap;
  std::int16_t driver = pc::installuserdriver("TVGA256", detect_trident);
  pc::registerbgidriver(pc::TVGA256_driver);
  pc::initgraph(&driver, &mode, "");
  if (pc::graphresult() != pc::grOk) return 0;
  // From the default palette of the 256-colour modes these give the same
  // values the other start-ups write directly.
  brighten_dac_entry(8, 17.0f);
  brighten_dac_entry(7, 12.0f);
  brighten_dac_entry(3, 11.0f);
  tvga_active = 1;
  return 1;
}

std::int16_t open_svga256(std::int16_t mode) {
  svga_active = 0;
  std::int16_t driver = pc::installuserdriver("SVGA256", nullptr);
  pc::registerbgidriver(pc::SVGA256_driver);
  pc::initgraph(&driver, &mode, "");
  if (pc::graphresult() != pc::grOk) return 0;
  retune_colours(8);
  svga_active = 1;
  return 1;
}

std::int16_t get_graphics_mode() { return graphics_mode; }

std::int16_t get_graphics_driver() {
  if (graphics_driver != DRIVER_EGAVGA && graphics_driver != DRIVER_TVGA256) graphics_driver = DRIVER_SVGA256;
  return graphics_driver;
}

std::int16_t get_tvga_active() { return tvga_active; }
std::int16_t get_svga_active() { return svga_active; }
