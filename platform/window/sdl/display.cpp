// pc-window REGION RUNNER_PID: the window of a person's run, started by the
// runner (open.h), on the shared memory at host path REGION.
//
// It shows the frames the machine composes, scaled to fit the window with
// their proportions kept (black bars around them); a new screen size makes
// the window that size again (twice that for screens narrower than 640
// pixels) until the person resizes the window. Keys go to the machine as BIOS
// key codes and shift flags (keyboard.h), the mouse as pixels of the screen
// and buttons. The tone the machine sounds plays as a square wave on the
// sound device, which is opened when the first tone comes; without one the
// run is silent. Closing the window (or SIGINT, SIGTERM) sets the quit flag
// and ends this program at once; the machine switches off at its next poll.
// The program ends by itself when the run is over or the runner is gone.
#include <SDL.h>
#include <dirent.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/keyboard.h"
#include "platform/window/region.h"

namespace {

using pc::window::Event;
using pc::window::Region;
namespace usb = pc::window::usb;

// SDL numbers the keys by their USB usages; the mapping relies on it.
static_assert(SDL_SCANCODE_A == usb::kA && SDL_SCANCODE_Z == usb::kZ);
static_assert(SDL_SCANCODE_1 == usb::k1 && SDL_SCANCODE_0 == usb::k0);
static_assert(SDL_SCANCODE_RETURN == usb::kEnter && SDL_SCANCODE_SLASH == usb::kSlash);
static_assert(SDL_SCANCODE_F1 == usb::kF1 && SDL_SCANCODE_F12 == usb::kF12);
static_assert(SDL_SCANCODE_PAUSE == usb::kPause && SDL_SCANCODE_UP == usb::kUp);
static_assert(SDL_SCANCODE_KP_1 == usb::kKp1 && SDL_SCANCODE_KP_PERIOD == usb::kKpPeriod);
static_assert(SDL_SCANCODE_NONUSBACKSLASH == usb::kNonUsBackslash);
static_assert(SDL_SCANCODE_LCTRL == usb::kLeftCtrl && SDL_SCANCODE_RGUI == usb::kRightGui);

constexpr const char* kTitle = "kobatre - stand-in PC";
constexpr int kStartWidth = 640, kStartHeight = 480;
constexpr int kAudioRate = 22050;
constexpr Sint16 kAudioLevel = 4000;

Region* region = nullptr;

void fail(const std::string& why) {
  std::snprintf(region->error, sizeof region->error, "%s", why.c_str());
  region->display_state.store(static_cast<std::uint32_t>(pc::window::DisplayState::Failed));
}

void send(const Event& e) { pc::window::push_event(*region, e); }

void send_flags(const pc::window::KeyboardState& kb) {
  Event e;
  e.kind = Event::Flags;
  e.value = kb.flags();
  send(e);
}

// The square wave of the tone the machine sounds; the phase runs on across
// changes of pitch so that they do not click.
struct Tone {
  double phase = 0;  // in periods
  static void fill(void* self, Uint8* stream, int len) {
    Tone& t = *static_cast<Tone*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int n = len / static_cast<int>(sizeof(Sint16));
    const std::uint32_t hz = region->tone_hz.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
      if (hz == 0 || hz >= kAudioRate / 2) {
        out[i] = 0;
        continue;
      }
      out[i] = t.phase < 0.5 ? kAudioLevel : static_cast<Sint16>(-kAudioLevel);
      t.phase += static_cast<double>(hz) / kAudioRate;
      if (t.phase >= 1) t.phase -= 1;
    }
  }
};

// A sound card's playback device under /dev/snd.
bool has_sound_card() {
  DIR* dir = ::opendir("/dev/snd");
  if (!dir) return false;
  bool found = false;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') found = true;
  }
  ::closedir(dir);
  return found;
}

class Display {
 public:
  bool open();
  void run();
  void close();

 private:
  void handle(const SDL_Event& e);
  void key(const SDL_KeyboardEvent& k);
  bool to_screen(int wx, int wy, int& x, int& y) const;
  void mouse_at(int wx, int wy);
  void flush_motion();
  void take_frame();
  void fit_window();
  void present();
  void sync_locks();
  void sound();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int tex_w_ = 0, tex_h_ = 0;
  std::uint32_t seen_ = 0;
  std::vector<std::uint32_t> frame_;
  int frame_w_ = 0, frame_h_ = 0;
  int asked_w_ = kStartWidth, asked_h_ = kStartHeight;  // the size this program last set
  bool resized_by_person_ = false;
  bool dirty_ = true;
  bool quit_ = false;
  bool motion_pending_ = false;
  int motion_x_ = 0, motion_y_ = 0;
  pc::window::KeyboardState keyboard_;
  bool flags_sent_ = false;
  SDL_AudioDeviceID audio_ = 0;
  bool audio_tried_ = false;
  Tone tone_;
};

bool Display::open() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Only the display the environment names: no falling back on a console
  // or an invisible screen when it cannot be opened.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string drivers;
  if (x11 && *x11) drivers = "x11";
  if (wayland && *wayland) drivers += drivers.empty() ? "wayland" : ",wayland";
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!(chosen && *chosen) && !drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fail(std::string("SDL: ") + SDL_GetError());
    return false;
  }
  // Hidden until the renderer is made: a renderer that draws through OpenGL
  // replaces the window with one of its own kind, and the window first made
  // must not show (and be found) in the meantime.
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth,
                             kStartHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window_) {
    fail(std::string("SDL window: ") + SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    fail(std::string("SDL renderer: ") + SDL_GetError());
    return false;
  }
  SDL_ShowWindow(window_);
  SDL_StopTextInput();  // keys, not text: no input method in between
  sync_locks();
  region->display_state.store(static_cast<std::uint32_t>(pc::window::DisplayState::Ready));
  return true;
}

void Display::close() {
  if (audio_) SDL_CloseAudioDevice(audio_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void Display::run() {
  while (!quit_ && region->run_over.load() == 0) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 8)) {
      do {
        handle(e);
      } while (!quit_ && SDL_PollEvent(&e));
    }
    if (quit_) break;
    flush_motion();
    take_frame();
    if (dirty_) present();
    sound();
  }
}

void Display::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: {
      std::uint32_t no = static_cast<std::uint32_t>(pc::window::Quit::No);
      region->quit.compare_exchange_strong(no, static_cast<std::uint32_t>(pc::window::Quit::Closed));
      quit_ = true;
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key);
      return;
    case SDL_MOUSEMOTION:
      mouse_at(e.motion.x, e.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                   : e.button.button == SDL_BUTTON_RIGHT  ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                          : -1;
      if (button < 0) return;
      mouse_at(e.button.x, e.button.y);
      flush_motion();
      Event b;
      b.kind = Event::MouseButton;
      b.value = static_cast<std::uint32_t>(button) | (e.type == SDL_MOUSEBUTTONDOWN ? 0x100u : 0u);
      send(b);
      return;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (keyboard_.release_all()) send_flags(keyboard_);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          sync_locks();
          break;
        case SDL_WINDOWEVENT_RESIZED:
          if (e.window.data1 != asked_w_ || e.window.data2 != asked_h_) resized_by_person_ = true;
          dirty_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
          dirty_ = true;
          break;
        default:
          break;
      }
      return;
    default:
      return;
  }
}

void Display::key(const SDL_KeyboardEvent& k) {
  const auto usage = static_cast<std::uint16_t>(k.keysym.scancode);
  pc::window::KeyboardState::Result r = k.type == SDL_KEYDOWN
                                            ? keyboard_.key_down(usage, k.repeat != 0)
                                            : keyboard_.key_up(usage);
  if (r.flags_changed) send_flags(keyboard_);
  if (r.key) {
    Event e;
    e.kind = Event::Key;
    e.value = *r.key;
    send(e);
  }
}

void Display::sync_locks() {
  const SDL_Keymod m = SDL_GetModState();
  const bool changed =
      keyboard_.set_locks((m & KMOD_CAPS) != 0, (m & KMOD_NUM) != 0, (m & KMOD_SCROLL) != 0);
  if (changed || !flags_sent_) send_flags(keyboard_);
  flags_sent_ = true;
}

// Where the frame lies in the window.
SDL_Rect frame_rect(int out_w, int out_h, int fw, int fh) {
  SDL_Rect r{0, 0, out_w, out_h};
  if (fw <= 0 || fh <= 0 || out_w <= 0 || out_h <= 0) return r;
  if (static_cast<long>(out_w) * fh > static_cast<long>(out_h) * fw) {
    r.w = static_cast<int>(static_cast<long>(out_h) * fw / fh);
    r.x = (out_w - r.w) / 2;
  } else {
    r.h = static_cast<int>(static_cast<long>(out_w) * fh / fw);
    r.y = (out_h - r.h) / 2;
  }
  return r;
}

bool Display::to_screen(int wx, int wy, int& x, int& y) const {
  if (frame_w_ <= 0 || frame_h_ <= 0) return false;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const SDL_Rect r = frame_rect(ww, wh, frame_w_, frame_h_);
  if (r.w <= 0 || r.h <= 0) return false;
  x = std::clamp(static_cast<int>(static_cast<long>(wx - r.x) * frame_w_ / r.w), 0, frame_w_ - 1);
  y = std::clamp(static_cast<int>(static_cast<long>(wy - r.y) * frame_h_ / r.h), 0, frame_h_ - 1);
  return true;
}

void Display::mouse_at(int wx, int wy) {
  int x = 0, y = 0;
  if (!to_screen(wx, wy, x, y)) return;
  motion_pending_ = true;
  motion_x_ = x;
  motion_y_ = y;
}

void Display::flush_motion() {
  if (!motion_pending_) return;
  motion_pending_ = false;
  // A ring that is filling up keeps its room for keys and buttons.
  if (pc::window::events_waiting(*region) > pc::window::kEventSlots * 3 / 4) return;
  Event e;
  e.kind = Event::MouseMove;
  e.x = motion_x_;
  e.y = motion_y_;
  send(e);
}

void Display::take_frame() {
  if (!pc::window::read_frame(*region, seen_, frame_, frame_w_, frame_h_)) return;
  if (!texture_ || tex_w_ != frame_w_ || tex_h_ != frame_h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 frame_w_, frame_h_);
    tex_w_ = frame_w_;
    tex_h_ = frame_h_;
    if (!texture_) return;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    fit_window();
  }
  SDL_UpdateTexture(texture_, nullptr, frame_.data(), frame_w_ * static_cast<int>(sizeof(std::uint32_t)));
  dirty_ = true;
}

void Display::fit_window() {
  if (resized_by_person_) return;
  const int scale = frame_w_ < 640 ? 2 : 1;
  int w = frame_w_ * scale, h = frame_h_ * scale;
  SDL_Rect usable;
  const int screen = SDL_GetWindowDisplayIndex(window_);
  if (screen >= 0 && SDL_GetDisplayUsableBounds(screen, &usable) == 0 && usable.w > 0 &&
      usable.h > 0 && (w > usable.w || h > usable.h)) {
    const SDL_Rect fit = frame_rect(usable.w, usable.h, w, h);
    w = fit.w;
    h = fit.h;
  }
  int now_w = 0, now_h = 0;
  SDL_GetWindowSize(window_, &now_w, &now_h);
  asked_w_ = w;
  asked_h_ = h;
  if (now_w != w || now_h != h) SDL_SetWindowSize(window_, w, h);
}

void Display::present() {
  dirty_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const SDL_Rect r = frame_rect(ow, oh, tex_w_, tex_h_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &r);
  }
  SDL_RenderPresent(renderer_);
}

void Display::sound() {
  if (audio_tried_ || region->tone_hz.load(std::memory_order_relaxed) == 0) return;
  audio_tried_ = true;
  // With no sound card of its own the machine can still have a sound server
  // (of a remote desktop, say); the card's library is not asked then, as it
  // would only complain on the terminal.
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  if (!(chosen && *chosen) && !has_sound_card()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound device: silent
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = Tone::fill;
  want.userdata = &tone_;
  SDL_AudioSpec have{};
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio_) SDL_PauseAudioDevice(audio_, 0);
}

}  // namespace

// Under AddressSanitizer: SDL and the system libraries it loads (X11, D-Bus,
// the sound servers' clients) keep memory until the process ends, which the
// leak check would report as this program's.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: pc-window REGION RUNNER_PID (the runner starts it: pc --window)\n", stderr);
    return 2;
  }
  // The window goes with the runner, however the runner ends.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (std::to_string(::getppid()) != argv[2]) return 0;

  std::string error;
  std::unique_ptr<pc::window::Mapping> mapping = pc::window::Mapping::open(argv[1], error);
  if (!mapping) {
    std::fprintf(stderr, "pc-window: %s\n", error.c_str());
    return 3;
  }
  region = &mapping->region();
  Display display;
  const bool opened = display.open();
  if (opened) display.run();
  display.close();
  return opened ? 0 : 1;
}
