// Bounded strings: a length byte and N characters, like a Pascal string[N].
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace tov {

template <std::size_t N>
class ShortString;

template <class T>
struct is_short_string : std::false_type {};
template <std::size_t N>
struct is_short_string<ShortString<N>> : std::true_type {};

template <class T>
concept TextLike = std::is_convertible_v<const T&, std::string_view> && !is_short_string<T>::value;

// A text of at most N characters kept in an (N+1)-byte image: byte 0 is the length, bytes
// 1..N the characters. Assigning a longer text keeps its first N characters. Copies carry the
// whole image, because some records keep data beyond the length (bookmarks after an account
// code, answer records that fill a whole slot); assigning a text writes only length and text.
template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "a bounded string holds 1..255 characters");

 public:
  static constexpr std::size_t capacity = N;
  static constexpr std::size_t image_size = N + 1;

  constexpr ShortString() = default;
  // Any text converts implicitly, as in a Pascal assignment.
  template <class T>
    requires TextLike<T>
  constexpr ShortString(const T& s) { assign(std::string_view(s)); }  // NOLINT
  template <std::size_t M>
  constexpr ShortString(const ShortString<M>& o) { assign(o.view()); }

  template <class T>
    requires TextLike<T>
  constexpr ShortString& operator=(const T& s) {
    assign(std::string_view(s));
    return *this;
  }
  template <std::size_t M>
  constexpr ShortString& operator=(const ShortString<M>& o) {
    if constexpr (M == N) {
      image_ = o.image();
    } else {
      assign(o.view());
    }
    return *this;
  }

  constexpr void assign(std::string_view s) {
    std::size_t n = s.size() < N ? s.size() : N;
    for (std::size_t i = 0; i < n; ++i) image_[i + 1] = static_cast<unsigned char>(s[i]);
    image_[0] = static_cast<unsigned char>(n);
  }

  constexpr std::size_t size() const { return image_[0] <= N ? image_[0] : N; }
  constexpr std::size_t length() const { return size(); }
  constexpr bool empty() const { return size() == 0; }
  // Sets the length without touching the characters (a damaged length byte is cut to N).
  constexpr void set_length(std::size_t n) { image_[0] = static_cast<unsigned char>(n < N ? n : N); }
  constexpr void clear() { image_[0] = 0; }

  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(image_.data() + 1), size());
  }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  // Characters counted from 0, as in std::string.
  constexpr char operator[](std::size_t i) const { return static_cast<char>(image_[i + 1]); }
  constexpr void set_char(std::size_t i, char c) { image_[i + 1] = static_cast<unsigned char>(c); }

  // Appends, keeping the first N characters of the result.
  ShortString& append(std::string_view s) {
    std::size_t n = size();
    for (char c : s) {
      if (n >= N) break;
      image_[++n] = static_cast<unsigned char>(c);
    }
    image_[0] = static_cast<unsigned char>(n);
    return *this;
  }
  ShortString& operator+=(std::string_view s) { return append(s); }
  ShortString& operator+=(char c) { return append(std::string_view(&c, 1)); }

  // The whole image, length byte first, for the record codec.
  constexpr const std::array<unsigned char, N + 1>& image() const { return image_; }
  constexpr std::array<unsigned char, N + 1>& image() { return image_; }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  template <std::size_t M>
  friend bool operator==(const ShortString& a, const ShortString<M>& b) { return a.view() == b.view(); }
  // Ordering compares the bytes as unsigned, as the system's string comparison does.
  friend std::strong_ordering operator<=>(const ShortString& a, std::string_view b) {
    return compare_bytes(a.view(), b);
  }
  template <std::size_t M>
  friend std::strong_ordering operator<=>(const ShortString& a, const ShortString<M>& b) {
    return compare_bytes(a.view(), b.view());
  }

 private:
  static std::strong_ordering compare_bytes(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.size() <=> b.size();
  }

  std::array<unsigned char, N + 1> image_{};
};

inline std::string operator+(const std::string& a, std::string_view b) {
  std::string r(a);
  r.append(b);
  return r;
}

using STR10 = ShortString<10>;

}  // namespace tov
