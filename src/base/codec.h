// Little-endian record codec: fields are read and written one by one at their file offsets.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/shortstring.h"

namespace tov::codec {

// Writes fields into a byte buffer, growing it as needed. Gaps left by seek() are zero.
class Writer {
 public:
  // Appends after whatever out already holds, so pos() and seek() count from the start of the
  // string and not of this record: a second 1565-byte record begins at pos() 1565. The string must
  // outlive the Writer.
  explicit Writer(std::string& out) : out_(out), pos_(out.size()) {}

  std::size_t pos() const { return pos_; }
  Writer& seek(std::size_t pos) { pos_ = pos; return *this; }

  Writer& bytes(const void* p, std::size_t n) {
    // Grows but does not shrink: after seek(10) in a 97-byte buffer, writing 4 bytes replaces
    // bytes 10..13 and the size stays 97.
    if (out_.size() < pos_ + n) out_.resize(pos_ + n, '\0');
    if (n) std::memcpy(out_.data() + pos_, p, n);
    pos_ += n;
    return *this;
  }
  Writer& zeros(std::size_t n) {
    if (out_.size() < pos_ + n) out_.resize(pos_ + n, '\0');
    // Clears old contents too, which matters after seeking back over fields already written.
    std::memset(out_.data() + pos_, 0, n);
    pos_ += n;
    return *this;
  }
  Writer& u8(std::uint8_t v) { return bytes(&v, 1); }
  Writer& i8(std::int8_t v) { return u8(static_cast<std::uint8_t>(v)); }
  Writer& boolean(bool v) { return u8(v ? 1 : 0); }
  Writer& u16(std::uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    return bytes(b, 2);
  }
  Writer& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
  Writer& u32(std::uint32_t v) {
    unsigned char b[4];
    // Low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    return bytes(b, 4);
  }
  Writer& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  Writer& u64(std::uint64_t v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    return bytes(b, 8);
  }
  Writer& f64(double v) {
    std::uint64_t u;
    // Copies the bit pattern, so the value comes back exactly, with no conversion or rounding.
    std::memcpy(&u, &v, 8);
    return u64(u);
  }
  // A bounded string takes its whole declared size: the length byte and N characters, including
  // whatever the image holds beyond the length.
  template <std::size_t N>
  Writer& str(const ShortString<N>& s) { return bytes(s.image().data(), N + 1); }

 private:
  std::string& out_;
  std::size_t pos_;
};

// Reads fields from a byte range. Reading past the end gives zeros and clears ok().
class Reader {
 public:
  // Keeps a pointer and no copy: the data must outlive the Reader.
  Reader(const void* data, std::size_t size)
      : p_(static_cast<const unsigned char*>(data)), size_(size) {}
  explicit Reader(std::string_view s) : Reader(s.data(), s.size()) {}

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }
  std::size_t size() const { return size_; }
  Reader& seek(std::size_t pos) { pos_ = pos; return *this; }

  bool bytes(void* dst, std::size_t n) {
    // Written as a subtraction because pos_ + n could wrap; the first test keeps size_ - pos_ from
    // going below zero. With size 10 and pos 8, a 4-byte read yields four zeros rather than the 2
    // bytes left, and pos moves on to 12.
    if (pos_ > size_ || size_ - pos_ < n) {
      std::memset(dst, 0, n);
      ok_ = false;
      pos_ += n;
      return false;
    }
    if (n) std::memcpy(dst, p_ + pos_, n);
    pos_ += n;
    return true;
  }
  std::uint8_t u8() { std::uint8_t v; bytes(&v, 1); return v; }
  std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
  bool boolean() { return u8() != 0; }
  std::uint16_t u16() {
    unsigned char b[2];
    bytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    unsigned char b[4];
    bytes(b, 4);
    std::uint32_t v = 0;
    // Starts from the top byte, mirroring Writer::u32.
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[i];
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::uint64_t u64() {
    unsigned char b[8];
    bytes(b, 8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return v;
  }
  double f64() {
    std::uint64_t u = u64();
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  template <std::size_t N>
  void str(ShortString<N>& s) { bytes(s.image().data(), N + 1); }
  template <std::size_t N>
  ShortString<N> str() { ShortString<N> s; str(s); return s; }

 private:
  const unsigned char* p_;
  std::size_t size_;
  std::size_t pos_ = 0;
  // Stays false once a read has failed, even after seeking back, so one check after the last field
  // covers the whole record.
  bool ok_ = true;
};

}  // namespace tov::codec
