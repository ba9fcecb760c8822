// A small seeded generator with a fixed sequence (the standard library's
// distributions differ between implementations), so the demo rows are the
// same on every run and every engine.
#pragma once

#include <QList>
#include <cstdint>

namespace strandix::demodb {

class TDemoRandom {
 public:
  explicit TDemoRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi].
  int between(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool percent(int chance) { return between(1, 100) <= chance; }
  template <typename T>
  const T& pick(const QList<T>& list) {
    return list.at(between(0, static_cast<int>(list.size()) - 1));
  }

 private:
  std::uint64_t state_;
};

}  // namespace strandix::demodb
