#pragma once
// The door's random numbers: one generator per visit, seeded once at start-up. Tests give the visit a
// FakeRandom that hands out chosen values.
#include <cstdint>
#include <random>
#include <vector>

namespace minutary {

class Random {
 public:
  virtual ~Random() = default;
  // Starts the sequence afresh from `seed`.
  virtual void Seed(uint32_t seed) = 0;
  // The next value, at least 0 and below 1.
  virtual double Next() = 0;
};

// A whole number from `low` to `high` (both included) taken from `random`; `high` must not be below
// `low`.
int RandomBetween(Random& random, int low, int high);

// The real generator. Seed mixes the given seed with the system's entropy source, the process and a
// nanosecond clock: a seed from the time of day alone would give two nodes that start in the same
// moment the same draws (the same Scratch-N-Win ticket, the same raffle winner).
class SeededRandom final : public Random {
 public:
  void Seed(uint32_t seed) override;
  double Next() override;

 private:
  std::mt19937 engine_{0};
};

// Hands out the values given to it, in order, then starts again from the first; 0 when none were
// given. Keeps the seeds it was given.
class FakeRandom final : public Random {
 public:
  FakeRandom() = default;
  explicit FakeRandom(std::vector<double> values) : values_(std::move(values)) {}
  void Seed(uint32_t seed) override { seeds_.push_back(seed); }
  double Next() override;

  void SetValues(std::vector<double> values) {
    values_ = std::move(values);
    next_ = 0;
  }
  const std::vector<uint32_t>& seeds() const { return seeds_; }

 private:
  std::vector<double> values_;
  size_t next_ = 0;
  std::vector<uint32_t> seeds_;
};

}  // namespace minutary
