// What the text between a button's two marks says.
//
// `\Topics\` shows "Topics" and leads to the frame Topics.  `\the list
// above|Topics\` shows "the list above" and leads to the same frame: the
// tag follows the last "|".  When the whole text between the marks is
// itself a defined tag, it keeps that meaning, so sources written before
// named buttons read as they always did.  An empty shown text shows the tag.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/base/pstring.h"

namespace lf::compiler {

struct ButtonText {
  std::string_view shown;  // what the frame shows, and the ButtonEntry's Target
  std::string_view Tag;    // the frame it leads to
  // shown is not Tag: a database holding such a button is written with
  // kNamedButtonVersion.
  bool named;
};

// The meaning of a button's text, `whole_is_tag` telling whether the whole
// text is a defined tag.
ButtonText SplitButtonText(std::string_view text, bool whole_is_tag);

// True when the text may be a named button: it holds a "|".
inline bool MayBeNamed(std::string_view text) {
  // A button's text is short: a plain walk beats a call to search it.
  for (char c : text) {
    if (c == '|') return true;
  }
  return false;
}

// A text line (a source line: at most 255 characters, the rest is cut)
// copied where its marks are found eight characters at a time: a word of
// marks follows its last character, so every search ends there.
class MarkedLine {
 public:
  explicit MarkedLine(std::string_view line)
      : size_(std::min(line.size(), platform::String::capacity)) {
    std::memcpy(text_, line.data(), size_);
    std::memcpy(text_ + size_, &kMarks, sizeof kMarks);
  }
  std::size_t size() const { return size_; }
  std::string_view view(std::size_t from, std::size_t length) const {
    return {text_ + from, length};
  }
  // The position of the first mark at or after `from`: size() when none.
  std::size_t NextMark(std::size_t from) const { return CopyToMark(from, nullptr); }
  // The same, the characters before that mark handed to `take` on the way,
  // eight at a time as little-endian words (the last with zeros past its
  // characters; none for none): what a tag's key is built from.
  template <class Take>
  std::size_t TakeWordsToMark(std::size_t from, Take&& take) const {
    if constexpr (std::endian::native != std::endian::little) {
      for (std::size_t run = from;; run += 8) {
        std::uint64_t word = 0;
        std::size_t k = 0;
        for (; k < 8 && text_[run + k] != '\\'; ++k) {
          word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text_[run + k])) << (8 * k);
        }
        if (k > 0) take(word);
        if (k < 8) return run + k;
      }
    }
    for (;; from += 8) {
      std::uint64_t word;
      std::memcpy(&word, text_ + from, sizeof word);
      std::uint64_t x = word ^ kMarks;
      std::uint64_t zero = (x - kOnes) & ~x & (kOnes << 7);
      if (zero == 0) {
        take(word);
        continue;
      }
      const int before = std::countr_zero(zero) / 8;
      if (before > 0) take(word & (~std::uint64_t{0} >> (64 - 8 * before)));
      return from + static_cast<std::size_t>(before);
    }
  }
  // The same, the characters before that mark copied to `out` on the way:
  // whole words, so `out` must have room for 8 characters past them.
  std::size_t CopyToMark(std::size_t from, char* out) const {
    if constexpr (std::endian::native != std::endian::little) {
      for (; text_[from] != '\\'; ++from) {
        if (out != nullptr) *out++ = text_[from];
      }
      return from;
    }
    for (;; from += 8) {
      std::uint64_t word;
      std::memcpy(&word, text_ + from, sizeof word);
      if (out != nullptr) {
        std::memcpy(out, &word, sizeof word);
        out += sizeof word;
      }
      // A zero byte for each mark; the lowest flagged byte is the first
      // mark exactly (a borrow only ever flags bytes after it).
      std::uint64_t x = word ^ kMarks;
      std::uint64_t zero = (x - kOnes) & ~x & (kOnes << 7);
      if (zero != 0) return from + static_cast<std::size_t>(std::countr_zero(zero) / 8);
    }
  }

 private:
  static constexpr std::uint64_t kOnes = 0x0101010101010101u;
  static constexpr std::uint64_t kMarks = kOnes * '\\';
  std::size_t size_;
  char text_[platform::String::capacity + sizeof kMarks];
};

}  // namespace lf::compiler
