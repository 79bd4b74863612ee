#pragma once
// A running 64-bit hash of values, for telling in memory whether what
// something was made from changed since. Not the same from one build to the
// next: never written anywhere.

#include <cstdint>
#include <cstring>

namespace platform {

class Hash {
  public:
    void add(uint64_t v) {
        h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xFF51AFD7ED558CCDull;
        h_ ^= h_ >> 33;
    }
    // By its bits: 0.0 and -0.0 differ, as they may draw differently.
    void add(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace platform
