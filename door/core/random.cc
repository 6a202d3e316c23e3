#include "door/core/random.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace minutary {

int RandomBetween(Random& random, int low, int high) {
  if (high < low) throw std::logic_error("RandomBetween: empty range");
  double span = static_cast<double>(high) - low + 1;
  int value = low + static_cast<int>(std::floor(random.Next() * span));
  // A fake value of exactly 1 (or rounding at the top) must not step past the range.
  return value > high ? high : value;
}

void SeededRandom::Seed(uint32_t seed) {
  const auto nanoseconds =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  std::vector<uint32_t> words = {seed, static_cast<uint32_t>(getpid()), static_cast<uint32_t>(nanoseconds),
                                 static_cast<uint32_t>(nanoseconds >> 32)};
  try {
    std::random_device device;
    for (int i = 0; i < 8; ++i) words.push_back(device());
  } catch (const std::exception&) {
    // No entropy source: the process and the nanoseconds still keep two nodes apart.
  }
  std::seed_seq sequence(words.begin(), words.end());
  engine_.seed(sequence);
}

double SeededRandom::Next() {
  double value = std::generate_canonical<double, 53>(engine_);
  // Some standard libraries can round up to exactly 1.
  return value < 1.0 ? value : std::nextafter(1.0, 0.0);
}

double FakeRandom::Next() {
  if (values_.empty()) return 0;
  double value = values_[next_];
  next_ = (next_ + 1) % values_.size();
  return value;
}

}  // namespace minutary
