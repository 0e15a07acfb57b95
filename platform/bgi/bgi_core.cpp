// Drivers, start and end of graphics, and the library's settings.
#include <cctype>

#include "platform/bgi/bgi_internal.h"
#include "platform/devices/vga.h"
#include "platform/machine.h"

namespace pc {

namespace bgi {

// The viewport and colours derive from maxx, maxy and maxcolor, so start() must have set these
// first. Registered drivers and the last error are left alone.
void State::defaults() {
  vp = viewporttype{0, 0, static_cast<std::int16_t>(maxx), static_cast<std::int16_t>(maxy), 1};
  colour = maxcolor;
  line_style = SOLID_LINE;
  line_pattern = 0xFFFF;
  thickness = NORM_WIDTH;
  fill_pattern = SOLID_FILL;
  fill_colour = maxcolor;
  write_mode = COPY_PUT;
  hjust = LEFT_TEXT;
  vjust = TOP_TEXT;
}

namespace {

struct Resolution {
  int w, h;
};
// Both tables are indexed by mode number, and the same number can mean different sizes: mode 2 is
// 640x480 here but 640x350 in the next table.
constexpr Resolution kTvgaModes[] = {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}};
constexpr Resolution kSvgaModes[] = {{320, 200}, {640, 400}, {640, 350}, {640, 480}, {800, 600}};

// Names are compared by this key, so "tvga256" and "TVGA256" share one slot, and characters after
// the eighth make no difference.
std::string driver_key(const char* name) {
  std::string key;
  for (const char* p = name; *p != '\0' && key.size() < 8; ++p)
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return key;
}

// Finds the key or appends a slot. The driver number is the slot's position plus kFirstUserDriver,
// so appending leaves earlier numbers valid. A new slot has neither a detection routine nor a
// registered image.
std::int16_t user_driver(const std::string& key) {
  State& s = state();
  for (std::size_t i = 0; i < s.users.size(); ++i)
    if (s.users[i].name == key) return static_cast<std::int16_t>(kFirstUserDriver + i);
  if (s.users.size() >= kMaxUserDrivers) return grError;
  s.users.push_back(UserDriver{key, nullptr, false});
  return static_cast<std::int16_t>(kFirstUserDriver + s.users.size() - 1);
}

// For user drivers this shares slots with installuserdriver through the name, so the two may be
// called in either order. Failures also become the last error, while success leaves an earlier
// error standing.
std::int16_t register_image(const void* image) {
  DriverKind kind;
  if (!driver_kind_of(image, kind)) return state().error = grInvalidDriver;
  if (kind == DriverKind::EgaVga) {
    state().egavga_registered = true;
    return VGA;
  }
  const std::int16_t number = user_driver(driver_name(kind));
  if (number < 0) return state().error = number;
  state().users[static_cast<std::size_t>(number - kFirstUserDriver)].registered = true;
  return number;
}

// Starts the mode; grOk or the error.
std::int16_t start(std::int16_t& driver, std::int16_t& mode) {
  State& s = state();
  Vga& vga = machine().vga;
  if (driver == DETECT) {
    driver = VGA;
    mode = VGAHI;
  }
  if (driver == VGA) {
    if (!s.egavga_registered) return grInvalidDriver;
    static constexpr std::uint8_t kModes[] = {0x0E, 0x10, 0x12};
    // The range check must come before kModes is indexed.
    if (mode < VGALO || mode > VGAHI) return grInvalidMode;
    vga.set_mode(kModes[mode]);
    s.maxcolor = 15;
  } else {
    // Numbers below kFirstUserDriver give a negative index and are refused before the table is
    // read.
    const int index = driver - kFirstUserDriver;
    if (index < 0 || static_cast<std::size_t>(index) >= s.users.size()) return grInvalidDriver;
    const UserDriver& u = s.users[static_cast<std::size_t>(index)];
    // Installing a name alone is not enough: the slot must also have had its image registered.
    if (!u.registered) return grInvalidDriver;
    const bool trident = u.name == "TVGA256";
    // The routine's answer is only tested for being above 0; it does not choose the mode.
    if (u.detect != nullptr && u.detect() <= 0) return grNotDetected;
    if (trident ? !vga.is_trident() : !vga.has_svga_modes()) return grNotDetected;
    if (mode < 0 || mode > 4) return grInvalidMode;
    const Resolution r = trident ? kTvgaModes[mode] : kSvgaModes[mode];
    if (!vga.set_linear_mode(r.w, r.h)) return grInvalidMode;
    s.maxcolor = 255;
  }
  // The limits are read back from the card, so they are valid only after the mode has been set.
  s.maxx = vga.width() - 1;
  s.maxy = vga.height() - 1;
  return grOk;
}

}  // namespace
}  // namespace bgi

using bgi::state;

std::int16_t registerbgidriver(const void* driver) { return bgi::register_image(driver); }
std::int16_t registerfarbgidriver(const void* driver) { return bgi::register_image(driver); }

// A null routine leaves one given earlier for the same name in place.
std::int16_t installuserdriver(const char* name, std::int16_t (*detect)()) {
  if (name == nullptr || *name == '\0') return state().error = grError;
  const std::int16_t number = bgi::user_driver(bgi::driver_key(name));
  if (number < 0) return state().error = number;
  if (detect != nullptr) state().users[static_cast<std::size_t>(number - bgi::kFirstUserDriver)].detect = detect;
  return number;
}

void initgraph(std::int16_t* driver, std::int16_t* mode, const char* /*path: drivers are linked*/) {
  bgi::State& s = state();
  if (driver == nullptr || mode == nullptr) {
    s.error = grError;
    return;
  }
  // start() works on copies, so on failure *mode keeps the caller's value and only *driver is
  // overwritten, with the error code.
  std::int16_t d = *driver, m = *mode;
  const std::int16_t result = bgi::start(d, m);
  s.error = result;
  if (result != grOk) {
    *driver = result;
    return;
  }
  *driver = d;
  *mode = m;
  s.active = true;
  s.defaults();
}

void closegraph() {
  bgi::State& s = state();
  // This test makes a call before initgraph, or a second close, do nothing. After a close the
  // settings stay in memory until the next successful initgraph resets them.
  if (!s.active) return;
  s.active = false;
  machine().vga.set_mode(0x03);
}

std::int16_t graphresult() {
  // Reading clears the code, so a caller that needs it twice must keep a copy: a second call gives
  // grOk.
  const std::int16_t e = state().error;
  state().error = grOk;
  return e;
}

// The object is overwritten in place, which drops drivers, settings and the last error together.
// The card is not touched.
void bgi_forget() { state() = bgi::State(); }

std::int16_t getmaxx() { return state().active ? static_cast<std::int16_t>(state().maxx) : 0; }
std::int16_t getmaxy() { return state().active ? static_cast<std::int16_t>(state().maxy) : 0; }
std::int16_t getmaxcolor() { return state().active ? static_cast<std::int16_t>(state().maxcolor) : 0; }

void getviewsettings(viewporttype* vp) {
  if (vp == nullptr || !state().active) return;
  *vp = state().vp;
}

void setviewport(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 std::int16_t clip) {
  bgi::State& s = state();
  if (!s.active) return;
  // With left >= 0, left <= right and right <= maxx, both edges are on the screen, and likewise
  // for top and bottom. A refused rectangle leaves the old viewport in force.
  if (left < 0 || top < 0 || right > s.maxx || bottom > s.maxy || left > right || top > bottom) {
    s.error = grError;
    return;
  }
  s.vp = viewporttype{left, top, right, bottom, static_cast<std::int16_t>(clip != 0 ? 1 : 0)};
}

void setcolor(std::int16_t colour) {
  // maxcolor is 15 or 255 and so doubles as a bit mask: in 16 colours, 20 becomes 4.
  if (state().active) state().colour = colour & state().maxcolor;
}

std::int16_t getcolor() { return state().active ? static_cast<std::int16_t>(state().colour) : 0; }

void setlinestyle(std::int16_t style, std::uint16_t pattern, std::int16_t thickness) {
  bgi::State& s = state();
  if (!s.active) return;
  // The predefined patterns; bit 15 is the first pixel.
  static constexpr std::uint16_t kPatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
  // This check also protects the index below: kPatterns has four entries, and USERBIT_LINE (4)
  // takes the caller's pattern instead.
  if (style < SOLID_LINE || style > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    s.error = grError;
    return;
  }
  s.line_style = style;
  s.line_pattern = style == USERBIT_LINE ? pattern : kPatterns[style];
  s.thickness = thickness;
}

void setfillstyle(std::int16_t pattern, std::int16_t colour) {
  bgi::State& s = state();
  if (!s.active) return;
  if (pattern < EMPTY_FILL || pattern > USER_FILL) {
    s.error = grError;
    return;
  }
  s.fill_pattern = pattern;
  s.fill_colour = colour & s.maxcolor;
}

// Other modes are ignored without setting an error, unlike a bad line or fill style.
void setwritemode(std::int16_t mode) {
  if (state().active && (mode == COPY_PUT || mode == XOR_PUT)) state().write_mode = mode;
}

void settextjustify(std::int16_t horiz, std::int16_t vert) {
  bgi::State& s = state();
  if (!s.active) return;
  // Both values are checked before either is stored, so a bad one changes neither.
  if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
    s.error = grError;
    return;
  }
  s.hjust = horiz;
  s.vjust = vert;
}

}  // namespace pc
