// DOS text files, read line by line and written as batch files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/base/pstring.h"
#include "platform/dos/output_files.h"

namespace lf::platform {

// What a text file handed over since it was opened or rewound: its bytes,
// counted and summed, so that a reader that reads a file twice can tell
// whether it changed in between.  The sum weighs every byte by where it
// lies in the file, so the digests of ranges read apart add up to the
// digest of the whole.
struct TextDigest {
  std::uint64_t bytes = 0;
  std::uint64_t sum = 0;
  // Adds `size` bytes that lie at `offset` of the file.
  void Add(const char* data, std::size_t size, std::uint64_t offset);
  TextDigest& operator+=(const TextDigest& other);
  bool operator==(const TextDigest&) const = default;
};

// A DOS text file, read line by line: a line ends at CR, CR LF or LF, and a
// Ctrl-Z (26) or the physical end ends the text.  Only the first 255
// characters of a longer line are delivered; the rest is skipped.  Text files
// are also written (batch files): lines end with CR LF.
//
// Opening a file for reading checks its whole text (up to a Ctrl-Z) once:
// valid UTF-8 holding at least one multi-byte sequence reads as UTF-8, each
// character one column and its CP437 code in the lines read; anything else
// reads as the CP437 bytes it holds.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // Opening for reading: false (and nothing open) when it cannot be opened.
  bool TryOpen(std::string_view dos_name);
  // The same, but a failure is a run-time I/O error.
  void Open(std::string_view dos_name);
  // Opens `text` for reading as if it were the file `name`: a source made in
  // memory (a Markdown set's hypertext) read as a file on disk is.
  void OpenText(std::string_view name, std::string text);
  // Opens the bytes of `whole`'s text from `begin` (where a line begins) up
  // to `end` for reading line by line, as `whole` reads them, at a position
  // of its own: several ranges of one open text may be read at once, each
  // on a thread of its own.  An `end` past the text reads to its end (a
  // Ctrl-Z or the physical end), in the same blocks as `whole` would.
  void OpenRange(const TextFile& whole, std::uint64_t begin, std::uint64_t end);
  // Creates the file for writing; failure is an I/O error.  What is written
  // replaces the old file only at Close; a file dropped unclosed (a run
  // that halts) leaves the old file as it was.
  void Create(std::string_view dos_name);
  // Back to the first line.
  void Rewind();
  // True when no further line can be read.
  bool Eof();
  // The next line without its line end, in CP437 (tabs kept as they are);
  // the characters CP437 has no code for are added to `unmapped` when given.
  // Reading at the end is an I/O error.
  String ReadLine(std::vector<UnmappedChar>* unmapped = nullptr);
  // The same line as the file holds it, in its own bytes: its first 255
  // characters.  The view lasts until the next read (it may lie in the
  // block read).
  std::string_view ReadRawLine();
  // Where the line ReadRawLine delivered last begins in the file.
  std::uint64_t LineStart() const { return line_start_; }
  // True when the line ReadRawLine delivered last holds a tab: found by the
  // same scan that found its end.
  bool HoldsTab() const { return holds_tab_; }
  // True when the text reads as UTF-8 (decided when it was opened).
  bool ReadsAsUtf8() const { return utf8_; }
  // The bytes read so far (whole blocks at a time) since the file was
  // opened or rewound.
  const TextDigest& ReadSoFar() const { return digest_; }
  // Writes text and CR LF.
  void WriteLine(std::string_view line);
  // A created file: flushed to the disk and put in the old one's place;
  // a failure is an I/O error and leaves the old file.
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  int Peek();
  bool LineWaits() const;
  bool Fill();
  std::size_t ReadBlock(char* into);
  void CheckReadable();
  int Start(std::string_view dos_name, bool create);
  void ForgetBuffer();
  bool CheckUtf8();
  void CloseQuietly();
  std::FILE* file_ = nullptr;
  bool created_ = false;
  Replacement output_;
  std::string name_;
  std::string text_;          // what OpenText reads
  bool at_text_end_ = false;  // Ctrl-Z seen
  bool utf8_ = false;
  TextDigest digest_;
  std::string raw_line_;  // the line ReadRawLine delivered last
  std::uint64_t line_start_ = 0;
  bool holds_tab_ = false;
  // A range (OpenRange) reads its bytes by position, from the descriptor of
  // the file or from the text of the TextFile it was opened on; file_ stays
  // nullptr.  read_at_ is where the next block is read from.
  bool range_ = false;
  int range_fd_ = -1;
  const std::string* range_text_ = nullptr;
  std::uint64_t range_end_ = 0;
  std::uint64_t read_at_ = 0;
  bool read_failed_ = false;
  // Reading goes through one large block at a time rather than a character
  // at a time: buffer_[next_, end_) holds what has been read from the stream
  // and not yet delivered.  Allocated at the first read.
  std::vector<char> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::uint64_t block_start_ = 0;  // where buffer_[0] lies in the file
};

}  // namespace lf::platform
