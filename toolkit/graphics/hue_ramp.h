// A ramp of 240 hues for the upper DAC entries of a 256-colour mode, and the
// HSV to RGB conversion it is made with.
#pragma once
#include <cstdint>

struct HsvColor {
  float h;  // hue in degrees, 0 to 360
  float s;  // saturation, 0 to 1
  float v;  // value, 0 to 1
};

struct RgbColor {
  float r, g, b;  // 0 to 1
};

// DAC entries 16 to 255: hue 1.5 * i degrees, saturation and value 0.95.
void load_hue_ramp();
// A hue outside 0 to 360 is taken as the same angle inside that range.
void hsv_to_rgb(RgbColor* out, const HsvColor* in);
