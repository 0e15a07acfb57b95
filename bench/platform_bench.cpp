// Video memory costs, each as a ratio to memcpy of the same number of bytes
// measured in the same run (counter "x_memcpy"): a full 640x480x16 screen
// read and written plane by plane through the graphics controller, and a
// full-screen getimage + putimage in 16 and in 256 colours, and an XMS move of
// 150 KB from a program buffer into a block and back.
#include <benchmark/benchmark.h>

#include "bench/measure.h"

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "platform/far_call.h"
#include "platform/memory_map.h"
#include "platform/machine.h"

namespace {

using kpc_bench::measure;

constexpr std::size_t kPlaneBytes = 640 / 8 * 480;  // 38400

void start_graphics(bool deep) {
  pc::bgi_forget();
  pc::machine().reset();
  if (deep) {
    pc::machine().vga.set_card(pc::VideoCard::Svga);
    std::int16_t driver = pc::installuserdriver("SVGA256", nullptr), mode = 3;
    pc::registerbgidriver(pc::SVGA256_driver);
    pc::initgraph(&driver, &mode, "");
  } else {
    pc::registerbgidriver(pc::EGAVGA_driver);
    std::int16_t driver = pc::VGA, mode = pc::VGAHI;
    pc::initgraph(&driver, &mode, "");
  }
}

void gc(pc::Vga& v, std::uint8_t index, std::uint8_t value) {
  v.out(0x3CE, index);
  v.out(0x3CF, value);
}

// Each plane in turn: read map select, then every byte of the screen.
void BM_PlanarRead(benchmark::State& state) {
  start_graphics(false);
  pc::Vga& v = pc::machine().vga;
  std::vector<std::uint8_t> out(4 * kPlaneBytes);
  measure(state, out.size(), [&] {
    for (std::uint8_t p = 0; p < 4; ++p) {
      gc(v, 4, p);
      for (std::size_t off = 0; off < kPlaneBytes; ++off)
        out[p * kPlaneBytes + off] = v.read_window(static_cast<std::uint16_t>(off));
    }
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_PlanarRead);

// Each plane in turn: map mask, then every byte of the screen.
void BM_PlanarWrite(benchmark::State& state) {
  start_graphics(false);
  pc::Vga& v = pc::machine().vga;
  std::vector<std::uint8_t> in(4 * kPlaneBytes, 0x5A);
  measure(state, in.size(), [&] {
    for (int p = 0; p < 4; ++p) {
      v.out(0x3C4, 2);
      v.out(0x3C5, static_cast<std::uint8_t>(1 << p));
      for (std::size_t off = 0; off < kPlaneBytes; ++off)
        v.write_window(static_cast<std::uint16_t>(off), in[static_cast<std::size_t>(p) * kPlaneBytes + off]);
    }
  });
}
BENCHMARK(BM_PlanarWrite);

// The same write as a program does it: pokeb through the memory map.
void BM_PlanarWriteThroughPokeb(benchmark::State& state) {
  start_graphics(false);
  measure(state, 4 * kPlaneBytes, [&] {
    for (int p = 0; p < 4; ++p) {
      pc::outportb(0x3C4, 2);
      pc::outportb(0x3C5, static_cast<std::uint8_t>(1 << p));
      for (std::size_t off = 0; off < kPlaneBytes; ++off)
        pc::pokeb(0xA000, static_cast<std::uint16_t>(off), static_cast<std::uint8_t>(off));
    }
  });
}
BENCHMARK(BM_PlanarWriteThroughPokeb);

void BM_GetPutImage(benchmark::State& state) {
  const bool deep = state.range(0) == 256;
  start_graphics(deep);
  const std::size_t bytes = deep ? 4 + 640 * 480 : 4 + 4 * kPlaneBytes;
  std::vector<std::uint8_t> image(bytes);
  measure(state, bytes, [&] {
    pc::getimage(0, 0, 639, 479, image.data());
    pc::putimage(0, 0, image.data(), pc::COPY_PUT);
    benchmark::DoNotOptimize(image.data());
  });
}
BENCHMARK(BM_GetPutImage)->Arg(16)->Arg(256);

// 150 KB through the XMS driver's entry, from a registered program buffer into
// a block and back again (two moves a round; the ratio is per byte moved).
void BM_XmsMove150K(benchmark::State& state) {
  pc::machine().reset();
  constexpr std::uint32_t kBytes = 150 * 1024;
  pc::REGS r{};
  pc::SREGS s{};
  r.x.ax = 0x4310;
  pc::int86x(0x2F, &r, &r, &s);
  const pc::FarPtr entry = pc::MK_FP(s.es, r.x.bx);
  r = {};
  r.h.ah = 0x09;
  r.x.dx = 150;
  pc::call_far(entry, r);
  const std::uint16_t handle = r.x.dx;
  std::vector<std::uint8_t> buf(kBytes, 0x33);
  const pc::FarPtr at = pc::register_buffer(buf.data(), kBytes);
  // The move structure: length, source handle and offset, destination
  // handle and offset, little-endian.
  auto move = [&](std::uint16_t src_h, std::uint32_t src_off, std::uint16_t dst_h, std::uint32_t dst_off) {
    std::uint8_t st[16];
    auto put32 = [&](int i, std::uint32_t v) {
      for (int k = 0; k < 4; ++k) st[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    put32(0, kBytes);
    st[4] = static_cast<std::uint8_t>(src_h);
    st[5] = static_cast<std::uint8_t>(src_h >> 8);
    put32(6, src_off);
    st[10] = static_cast<std::uint8_t>(dst_h);
    st[11] = static_cast<std::uint8_t>(dst_h >> 8);
    put32(12, dst_off);
    const pc::FarPtr sp = pc::register_buffer(st, sizeof st);
    pc::REGS m{};
    pc::SREGS ms{};
    m.h.ah = 0x0B;
    ms.ds = pc::FP_SEG(sp);
    m.x.si = pc::FP_OFF(sp);
    pc::call_far(entry, m, ms);
    pc::unregister_buffer(sp);
    if (m.x.ax != 1) state.SkipWithError("XMS move failed");
  };
  measure(state, 2 * kBytes, [&] {
    move(0, at, handle, 0);
    move(handle, 0, 0, at);
    benchmark::DoNotOptimize(buf.data());
  });
  pc::unregister_buffer(at);
}
BENCHMARK(BM_XmsMove150K);

}  // namespace

BENCHMARK_MAIN();
