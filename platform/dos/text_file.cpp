// DOS text files: lines read through a large block, written with CR LF.
#include "platform/dos/text_file.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/dos/dos_names.h"
#include "platform/dos/output_files.h"

namespace lf::platform {

namespace {

constexpr int kCtrlZ = 26;

// A text file is read in blocks of this size, into a buffer with room past
// the block for the LF that stops a scan at its end and for the rest of the
// word LineStop reads it in.
constexpr std::size_t kTextBlock = 64 * 1024;
constexpr std::size_t kBufferBytes = kTextBlock + 8;

// A character that ends a line (CR, LF) or the text (Ctrl-Z).
bool IsLineStop(char c) {
  return c == '\r' || c == '\n' || c == kCtrlZ;
}

// The position of the first line or text end (CR, LF, Ctrl-Z) at or after
// `from`; `first_tab` becomes where the first tab before it lies, when it is
// still npos and there is one.  The characters below 27, as every line and
// text end is, are found eight at a time: one must follow within the
// buffer, and the buffer must hold 7 bytes past it.
std::size_t LineStop(const char* text, std::size_t from, std::size_t& first_tab) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = kOnes << 7;
  for (;; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + from, sizeof word);
    // The high bit of the first byte below 27 is set (later ones may be
    // wrong, but only the first counts); bytes from 128 up never are.
    const std::uint64_t below = (word - kOnes * (kCtrlZ + 1)) & ~word & kHighBits;
    if (below == 0) continue;
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(below)
                                                               : std::countl_zero(below);
    const std::size_t at = from + static_cast<std::size_t>(bit / 8);
    if (IsLineStop(text[at])) return at;
    if (text[at] == '\t' && first_tab == std::string_view::npos) first_tab = at;
    from = at + 1 - 8;
  }
}

}  // namespace

TextFile::~TextFile() {
  CloseQuietly();
}

// A file dropped without Close: a created one is abandoned, never put in
// place half written.
void TextFile::CloseQuietly() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  text_.clear();
  range_ = false;
  range_fd_ = -1;
  range_text_ = nullptr;
  next_ = 0;  // nothing left to read (LineWaits)
  end_ = 0;
  AbandonReplacement(output_);
}

// Closes what was open and opens or creates the named file; answers the DOS
// error number when it could not be had (file_ then nullptr).
int TextFile::Start(std::string_view dos_name, bool create) {
  CloseQuietly();
  int dos_error = 0;
  file_ = create ? BeginReplacement(dos_name, "wb", output_, dos_error)
                 : OpenExisting(dos_name, "rb", dos_error);
  created_ = create;
  name_ = std::string(dos_name);
  at_text_end_ = false;
  ForgetBuffer();
  utf8_ = !create && file_ != nullptr && CheckUtf8();
  return dos_error;
}

// Reads the text up to its end (a Ctrl-Z or the physical end) through the
// check of the UTF-8 rule, then goes back to the start.  A read failure
// leaves the text CP437; reading the lines then reports it.
bool TextFile::CheckUtf8() {
  Utf8Check check;
  // Straight from the stream, not through Fill: what the check reads is
  // forgotten, so it is not summed into the digest.
  if (buffer_.empty()) buffer_.resize(kBufferBytes);
  for (;;) {
    end_ = std::fread(buffer_.data(), 1, kTextBlock, file_);
    if (end_ == 0) break;
    std::string_view block(buffer_.data(), end_);
    std::size_t text_end = block.find(static_cast<char>(kCtrlZ));
    check.Feed(block.substr(0, text_end));
    if (text_end != std::string_view::npos) break;
  }
  bool utf8 = !std::ferror(file_) && check.ReadsAsUtf8();
  std::rewind(file_);
  ForgetBuffer();
  return utf8;
}

bool TextFile::TryOpen(std::string_view dos_name) {
  Start(dos_name, false);
  return file_ != nullptr;
}

void TextFile::Open(std::string_view dos_name) {
  int dos_error = Start(dos_name, false);
  if (file_ == nullptr) IoError(name_, dos_error);
}

void TextFile::OpenText(std::string_view name, std::string text) {
  CloseQuietly();
  // A stream over no bytes at all cannot be had: a Ctrl-Z alone is the same
  // empty text.
  text_ = text.empty() ? std::string(1, static_cast<char>(kCtrlZ)) : std::move(text);
  file_ = ::fmemopen(text_.data(), text_.size(), "rb");
  created_ = false;
  name_ = std::string(name);
  at_text_end_ = false;
  ForgetBuffer();
  if (file_ == nullptr) IoError(name_, ioReadError);
  utf8_ = CheckUtf8();
}

void TextFile::OpenRange(const TextFile& whole, std::uint64_t begin, std::uint64_t end) {
  CloseQuietly();
  name_ = whole.name_;
  if (whole.file_ == nullptr || whole.created_) IoError(name_, ioFileNotOpen);
  range_ = true;
  // A text made in memory is read where it lies; a file through its
  // descriptor, by position, so that no reader moves another's place.
  if (whole.text_.empty()) {
    range_fd_ = ::fileno(whole.file_);
  } else {
    range_text_ = &whole.text_;
  }
  created_ = false;
  at_text_end_ = false;
  utf8_ = whole.utf8_;
  ForgetBuffer();
  read_at_ = begin;
  range_end_ = std::max(begin, end);
}

void TextFile::Create(std::string_view dos_name) {
  int dos_error = Start(dos_name, true);
  if (file_ == nullptr) IoError(name_, dos_error);
}

void TextFile::Rewind() {
  // A range is read once, from its beginning.
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  std::rewind(file_);
  at_text_end_ = false;
  ForgetBuffer();
}

void TextFile::ForgetBuffer() {
  next_ = 0;
  end_ = 0;
  block_start_ = 0;
  read_at_ = 0;
  read_failed_ = false;
  line_start_ = 0;
  digest_ = TextDigest{};
}

void TextFile::CheckReadable() {
  if (file_ == nullptr && !range_) IoError(name_, ioFileNotOpen);
}

namespace {

// The digest's sum is a polynomial over the 8-byte words of the file, each
// word at its place, modulo the prime 2^61 - 1: a change anywhere, or a
// move of bytes, changes it, and the sums of ranges add up.
constexpr std::uint64_t kDigestPrime = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t kDigestBase = 0x0F1E2D3C4B5A6978u % kDigestPrime;

__extension__ using WideProduct = unsigned __int128;

// x almost modulo the prime (below 2^61 + 8), for any x.
std::uint64_t Folded(std::uint64_t x) {
  return (x & kDigestPrime) + (x >> 61);
}

// x modulo the prime, for any x.
std::uint64_t Reduced(std::uint64_t x) {
  x = Folded(x);
  return x >= kDigestPrime ? x - kDigestPrime : x;
}

// a * b almost modulo the prime, for a and b below 2^62.
std::uint64_t FoldedProduct(std::uint64_t a, std::uint64_t b) {
  const WideProduct product = static_cast<WideProduct>(a) * b;
  return Folded((static_cast<std::uint64_t>(product) & kDigestPrime) +
                static_cast<std::uint64_t>(product >> 61));
}

// The base raised to the n-th power, modulo the prime.
std::uint64_t BasePower(std::uint64_t n) {
  std::uint64_t result = 1;
  std::uint64_t square = kDigestBase;
  for (; n != 0; n >>= 1) {
    if ((n & 1) != 0) result = Reduced(FoldedProduct(result, square));
    square = Reduced(FoldedProduct(square, square));
  }
  return result;
}

// lane * multiplier + word, almost modulo the prime (below 2^61 + 8), for a
// lane and a multiplier below 2^62: the product's two parts and the word's
// add up below 2^64, so one fold of the whole does.
std::uint64_t LaneStep(std::uint64_t lane, std::uint64_t multiplier, std::uint64_t word) {
  const WideProduct product = static_cast<WideProduct>(lane) * multiplier;
  return Folded((static_cast<std::uint64_t>(product) & kDigestPrime) +
                static_cast<std::uint64_t>(product >> 61) + (word & kDigestPrime) + (word >> 61));
}

// The i-th word at `data`.
std::uint64_t WordAt(const char* data, std::size_t i) {
  std::uint64_t word;
  std::memcpy(&word, data + 8 * i, sizeof word);
  return word;
}

// The sum over the n words at `data` of word i times base^i, almost modulo
// the prime: four interleaved sums (the words 4m + k, each in powers of
// base^4), each summed from its last word back to its first, so that every
// word costs one product and the four go on at once, each in a register.
std::uint64_t WordSum(const char* data, std::size_t n) {
  static const std::uint64_t kBase4 = BasePower(4);
  const std::size_t m = n / 4 * 4;
  // The words after the last whole four, base^m on.
  std::uint64_t tail = 0;
  for (std::size_t i = n; i-- > m;) tail = LaneStep(tail, kDigestBase, WordAt(data, i));
  std::uint64_t lane0 = 0;
  std::uint64_t lane1 = 0;
  std::uint64_t lane2 = 0;
  std::uint64_t lane3 = 0;
  for (std::size_t i = m; i != 0;) {
    i -= 4;
    lane0 = LaneStep(lane0, kBase4, WordAt(data, i));
    lane1 = LaneStep(lane1, kBase4, WordAt(data, i + 1));
    lane2 = LaneStep(lane2, kBase4, WordAt(data, i + 2));
    lane3 = LaneStep(lane3, kBase4, WordAt(data, i + 3));
  }
  const std::uint64_t base2 = Reduced(FoldedProduct(kDigestBase, kDigestBase));
  const std::uint64_t base3 = Reduced(FoldedProduct(base2, kDigestBase));
  std::uint64_t sum = Folded(FoldedProduct(tail, BasePower(m)));
  sum = Folded(sum + lane0);
  sum = Folded(sum + FoldedProduct(lane1, kDigestBase));
  sum = Folded(sum + FoldedProduct(lane2, base2));
  return Folded(sum + FoldedProduct(lane3, base3));
}

}  // namespace

void TextDigest::Add(const char* data, std::size_t size, std::uint64_t offset) {
  bytes += size;
  if (size == 0) return;
  // A word of the file holds the bytes at 8k to 8k + 7, each in its place
  // of the word as memcpy lays it out; a range that begins or ends inside a
  // word adds its part, the rest zero, and the parts add up to the word.
  std::uint64_t word_at = offset / 8;
  std::uint64_t h = sum;
  const auto add_word = [&](std::uint64_t word) {
    h = Reduced(h + FoldedProduct(Folded(word), BasePower(word_at++)));
  };
  std::size_t i = 0;
  if (const std::size_t lead = offset % 8; lead != 0) {
    std::uint64_t word = 0;
    i = std::min(8 - lead, size);
    std::memcpy(reinterpret_cast<char*>(&word) + lead, data, i);
    add_word(word);
  }
  const std::size_t whole = (size - i) / 8;
  if (whole > 0) {
    h = Reduced(h + FoldedProduct(WordSum(data + i, whole), BasePower(word_at)));
    word_at += whole;
    i += 8 * whole;
  }
  if (i < size) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + i, size - i);
    add_word(word);
  }
  sum = h;
}

TextDigest& TextDigest::operator+=(const TextDigest& other) {
  bytes += other.bytes;
  sum = Reduced(sum + other.sum);
  return *this;
}

// Makes sure a character waits in the buffer: true when one does, false at
// the physical end (a range's end) or after a read failure (the caller
// tells them apart by read_failed_, as each one must).
bool TextFile::Fill() {
  if (next_ < end_) return true;
  if (buffer_.empty()) buffer_.resize(kBufferBytes);
  next_ = 0;
  block_start_ = read_at_;
  end_ = ReadBlock(buffer_.data());
  read_at_ += end_;
  digest_.Add(buffer_.data(), end_, block_start_);
  buffer_[end_] = '\n';
  return end_ > 0;
}

// The next block into `into`: from the stream, kTextBlock bytes; from a
// range, the bytes up to where a block of the whole file ends, or the
// range does.  A failure sets read_failed_.
std::size_t TextFile::ReadBlock(char* into) {
  if (!range_) {
    std::size_t got = std::fread(into, 1, kTextBlock, file_);
    read_failed_ = read_failed_ || std::ferror(file_) != 0;
    return got;
  }
  const std::uint64_t want =
      std::min<std::uint64_t>(kTextBlock - read_at_ % kTextBlock, range_end_ - read_at_);
  if (range_text_ != nullptr) {
    const std::uint64_t size = range_text_->size();
    const std::size_t got = read_at_ >= size ? 0 : std::min(want, size - read_at_);
    std::memcpy(into, range_text_->data() + read_at_, got);
    return got;
  }
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n =
        ::pread(range_fd_, into + got, want - got, static_cast<off_t>(read_at_ + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      read_failed_ = read_failed_ || n < 0;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// The next character without taking it, or EOF at the end of the text (the
// physical end or a Ctrl-Z).
int TextFile::Peek() {
  if (at_text_end_) return EOF;
  if (!Fill()) {
    if (read_failed_) IoError(name_, ioReadError);
    return EOF;
  }
  unsigned char c = static_cast<unsigned char>(buffer_[next_]);
  if (c == kCtrlZ) {
    ++next_;
    at_text_end_ = true;
    return EOF;
  }
  return c;
}

// True when a character other than a Ctrl-Z waits in the block: the next
// line can be read without a look at the stream (a file closed or not open
// has nothing in its block).
bool TextFile::LineWaits() const {
  return next_ < end_ && !at_text_end_ && buffer_[next_] != kCtrlZ;
}

bool TextFile::Eof() {
  if (LineWaits()) return false;
  CheckReadable();
  return Peek() == EOF;
}

String TextFile::ReadLine(std::vector<UnmappedChar>* unmapped) {
  return DecodeTextLine(ReadRawLine(), utf8_, false, unmapped);
}

std::string_view TextFile::ReadRawLine() {
  if (!LineWaits()) {
    CheckReadable();
    if (Peek() == EOF) IoError(name_, ioReadError);
  }
  line_start_ = block_start_ + next_;
  // Characters beyond the capacity are read and dropped, so the next call
  // starts at the next line.  A line may run across several blocks.  A
  // UTF-8 character takes up to four bytes.
  const std::size_t kept_bytes = String::capacity * (utf8_ ? 4 : 1);
  {
    // Most lines end within the block they start in: such a line is
    // delivered where it lies, uncopied, unless the block must be refilled
    // to see past a CR at its very end.
    const char* block = buffer_.data();
    std::size_t tab = std::string_view::npos;
    std::size_t stop = LineStop(block, next_, tab);
    if (stop < end_ && (block[stop] != '\r' || stop + 1 < end_)) {
      std::string_view line(block + next_, std::min(stop - next_, kept_bytes));
      holds_tab_ = tab != std::string_view::npos && tab - next_ < line.size();
      next_ = stop + 1;
      if (block[stop] == kCtrlZ) at_text_end_ = true;
      if (block[stop] == '\r' && block[next_] == '\n') ++next_;
      if (utf8_) {
        line = line.substr(0, CharacterBytes(line, true, String::capacity));
        holds_tab_ = holds_tab_ && line.find('\t') != std::string_view::npos;
      }
      return line;
    }
  }
  std::string& line = raw_line_;
  line.clear();
  for (;;) {
    if (!Fill()) {
      if (read_failed_) IoError(name_, ioReadError);
      break;
    }
    const char* block = buffer_.data();
    std::size_t tab = std::string_view::npos;
    std::size_t stop = LineStop(block, next_, tab);  // at the latest the LF after the block
    if (line.size() < kept_bytes) {
      line.append(block + next_, std::min(stop - next_, kept_bytes - line.size()));
    }
    next_ = stop;
    if (stop == end_) continue;  // the line goes on in the next block
    char c = block[next_++];
    if (c == kCtrlZ) {
      at_text_end_ = true;
      break;
    }
    if (c == '\r') {
      // An LF right after the CR belongs to the same line end; a read
      // failure here shows up at the next read, as for any character.
      if (Fill() && buffer_[next_] == '\n') ++next_;
    }
    break;
  }
  if (utf8_) line.resize(CharacterBytes(line, true, String::capacity));
  holds_tab_ = line.find('\t') != std::string::npos;
  return line;
}

void TextFile::WriteLine(std::string_view line) {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  if (!WriteBytes(file_, line.data(), line.size()) || !WriteBytes(file_, "\r\n", 2)) {
    IoError(name_, ioWriteError);
  }
}

void TextFile::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  file_ = nullptr;
  at_text_end_ = false;
  next_ = 0;  // nothing left to read (LineWaits)
  end_ = 0;
  if (!created_) {
    std::fclose(file);
    return;
  }
  // Buffered lines reach the disk here, before the file takes the old
  // one's place: a full disk shows up now and leaves the old file.
  bool flushed = FlushBytes(file, !output_.in_place);
  if (!CloseStream(file) || !flushed) {
    AbandonReplacement(output_);
    IoError(name_, ioWriteError);
  }
  Replacement* output = &output_;
  if (CommitReplacements(&output, 1) >= 0) IoError(name_, DosCommitError(errno));
}

}  // namespace lf::platform
