// The framing of fuzz inputs that carry more than one thing (a few option bytes, several files): the fuzz
// targets take their inputs apart with FuzzInput, and the seed writer puts seeds together with FuzzInputWriter,
// so both read the same layout. A part is a u32 little-endian length and that many bytes; the last part
// of an input is simply the rest. Reading past the end gives zeros and empty parts, never an error: every
// byte string is a valid input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : p_(data), left_(size) {}

  uint8_t Byte() {
    if (left_ == 0) return 0;
    --left_;
    return *p_++;
  }
  uint16_t Half() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  uint32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
    return v;
  }
  float Float() {
    const uint32_t w = Word();
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  }
  // A part: its length word, then at most that many of the bytes that are left.
  Bytes Part() {
    const uint32_t n = Word();
    const size_t take = n < left_ ? n : left_;
    Bytes out(p_, p_ + take);
    p_ += take;
    left_ -= take;
    return out;
  }
  Bytes Rest() {
    Bytes out(p_, p_ + left_);
    p_ += left_;
    left_ = 0;
    return out;
  }
  size_t left() const { return left_; }

 private:
  const uint8_t* p_;
  size_t left_;
};

class FuzzInputWriter {
 public:
  FuzzInputWriter& Byte(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  FuzzInputWriter& Half(uint16_t v) { return Byte(uint8_t(v)).Byte(uint8_t(v >> 8)); }
  FuzzInputWriter& Word(uint32_t v) { return Half(uint16_t(v)).Half(uint16_t(v >> 16)); }
  FuzzInputWriter& Float(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return Word(w);
  }
  FuzzInputWriter& Part(const Bytes& part) {
    Word(static_cast<uint32_t>(part.size()));
    bytes_.insert(bytes_.end(), part.begin(), part.end());
    return *this;
  }
  FuzzInputWriter& Rest(const Bytes& rest) {
    bytes_.insert(bytes_.end(), rest.begin(), rest.end());
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace fuzz
