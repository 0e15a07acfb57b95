#include "toolkit/graphics/hue_ramp.h"

#include <cmath>

#include "toolkit/graphics/dac.h"

void hsv_to_rgb(RgbColor* out, const HsvColor* in) {
  if (out == nullptr || in == nullptr) return;
  const float s = in->s;
  const float v = in->v;
  if (s == 0.0f) {
    *out = RgbColor{v, v, v};
    return;
  }
  // Hues are angles: one outside 0 to 360 is brought into that range first,
  // and 360 is 0; a hue that is no number (infinite or NaN) is taken as 0.
  float h = std::isfinite(in->h) ? std::fmod(in->h, 360.0f) : 0.0f;
  if (h < 0.0f) h += 360.0f;
  if (h >= 360.0f) h = 0.0f;
  h = h / 60.0f;
  const int i = static_cast<int>(std::floor(h));
  const float f = h - static_cast<float>(i);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: *out = RgbColor{v, t, p}; break;
    case 1: *out = RgbColor{q, v, p}; break;
    case 2: *out = RgbColor{p, v, t}; break;
    case 3: *out = RgbColor{p, q, v}; break;
    case 4: *out = RgbColor{t, p, v}; break;
    default: *out = RgbColor{v, p, q}; break;
  }
}

void load_hue_ramp() {
  for (int i = 0; i < 240; ++i) {
    const HsvColor hsv{1.5f * static_cast<float>(i), 0.95f, 0.95f};
    RgbColor rgb{};
    hsv_to_rgb(&rgb, &hsv);
    // For i = 100 the hue is 150, giving sector 2 with f = 0.5; the entry 116 receives 2, 59, 31
    // after truncation.
    write_dac_entry(static_cast<std::int16_t>(16 + i), static_cast<std::int16_t>(63.0f * rgb.r),
                    static_cast<std::int16_t>(63.0f * rgb.g), static_cast<std::int16_t>(63.0f * rgb.b));
  }
}
