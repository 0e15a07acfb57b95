// The yardstick of the benchmarks: a cost measured against memcpy of the same
// number of bytes in the same run (counter "x_memcpy").
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace kpc_bench {

using Clock = std::chrono::steady_clock;

// Nanoseconds of one memcpy of `bytes`, measured once per size.
inline double memcpy_ns(std::size_t bytes) {
  static std::map<std::size_t, double> cache;
  auto it = cache.find(bytes);
  if (it != cache.end()) return it->second;
  std::vector<std::uint8_t> a(bytes, 1), b(bytes);
  long reps = 0;
  const auto start = Clock::now();
  auto now = start;
  do {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
    a[static_cast<std::size_t>(reps) % bytes] ^= b[0];
    ++reps;
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(200));
  const double ns = std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(reps);
  cache[bytes] = ns;
  return ns;
}

// Runs body once per iteration and reports its time against memcpy.
template <typename Body>
void measure(benchmark::State& state, std::size_t bytes, Body body) {
  const auto start = Clock::now();
  for (auto _ : state) body();
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = ns / memcpy_ns(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

}  // namespace kpc_bench
