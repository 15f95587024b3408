// Length-prefixed byte strings with a fixed capacity.
//
// Every string the programs keep is a run of CP437 bytes of at most
// Capacity characters, stored as a length byte followed by the characters,
// which is exactly how the database and index files lay out their string
// fields.  Storing a longer value cuts it to the capacity; nothing ever
// overflows.  The type is trivially copyable so that records holding it can
// live in the heap arena and be written to record files as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace lf::platform {

template <std::size_t Capacity>
class PString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a length byte holds 0 to 255");

 public:
  static constexpr std::size_t capacity = Capacity;

  PString() = default;
  PString(std::string_view s) { Assign(s); }  // NOLINT: cut-to-capacity conversion is the point
  PString(const char* s) { Assign(s); }       // NOLINT
  template <std::size_t Other>
  PString(const PString<Other>& s) {
    Assign(s.view());
  }  // NOLINT

  PString& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  PString& operator=(const char* s) {
    Assign(s);
    return *this;
  }
  template <std::size_t Other>
  PString& operator=(const PString<Other>& s) {
    Assign(s.view());
    return *this;
  }

  // Appends what still fits; the rest is cut.
  PString& operator+=(std::string_view s) {
    std::size_t room = Capacity - len_;
    std::size_t n = s.size() < room ? s.size() : room;
    std::memcpy(data_ + len_, s.data(), n);
    len_ = static_cast<std::uint8_t>(len_ + n);
    return *this;
  }
  PString& operator+=(char c) { return *this += std::string_view(&c, 1); }

  std::string_view view() const { return {data_, len_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  std::size_t size() const { return len_; }
  std::size_t length() const { return len_; }
  bool empty() const { return len_ == 0; }
  // 0-based access to the characters as unsigned bytes.
  std::uint8_t at(std::size_t i) const { return static_cast<std::uint8_t>(data_[i]); }
  char operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }

 private:
  void Assign(std::string_view s) {
    std::size_t n = s.size() < Capacity ? s.size() : Capacity;
    std::memmove(data_, s.data(), n);
    len_ = static_cast<std::uint8_t>(n);
  }

  std::uint8_t len_ = 0;
  char data_[Capacity] = {};
};

// The program-wide string: at most 255 characters.
using String = PString<255>;

}  // namespace lf::platform
