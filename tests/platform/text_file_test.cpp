#include "platform/dos/text_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/halt.h"
#include "platform/dos/dos_names.h"
#include "tests/support/golden.h"

using namespace lf::platform;

namespace {

// Every line the file delivers, read until Eof.
std::vector<std::string> ReadAll(const std::string& name) {
  TextFile file;
  file.Open(name);
  std::vector<std::string> lines;
  while (!file.Eof()) lines.push_back(file.ReadLine().str());
  file.Close();
  return lines;
}

TEST(TextFileTest, LineEndsCtrlZAndLastLines) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF", "one\ntwo\n", {"one", "two"}},
      {"CR", "one\rtwo\r", {"one", "two"}},
      {"mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR is two line ends", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"no final line end", "one\r\ntwo", {"one", "two"}},
      {"Ctrl-Z mid-file", "one\r\ntw\x1ao\r\nthree\r\n", {"one", "tw"}},
      {"Ctrl-Z after a line end", "one\r\n\x1a", {"one"}},
      {"only Ctrl-Z", "\x1a rest", {}},
      {"empty file", "", {}},
      {"blanks and tabs kept", " a\t \r\n", {" a\t "}},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.Write("source.txt", c.bytes);
    EXPECT_EQ(ReadAll("source.txt"), c.lines) << c.what;
  }
}

TEST(TextFileTest, LongLineIsCutAndTheRestOfItSkipped) {
  ScratchDirectory dir;
  std::string long_line;
  for (int i = 0; i < 300; ++i) long_line += static_cast<char>('a' + i % 26);
  dir.Write("long.txt", long_line + "\r\nnext\r\n" + std::string(255, 'z'));
  std::vector<std::string> lines = ReadAll("long.txt");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], long_line.substr(0, 255));
  EXPECT_EQ(lines[1], "next");
  EXPECT_EQ(lines[2], std::string(255, 'z'));
}

// The reader takes the file in blocks of 64 KB; what lies across the end of a
// block must read as it would anywhere else.
constexpr std::size_t kBlock = 64 * 1024;

// The line rules, one character at a time, to compare the reader with.
std::vector<std::string> ModelLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] != '\x1a') {
    std::string line;
    bool text_end = false;
    while (i < bytes.size()) {
      char c = bytes[i++];
      if (c == '\x1a') {
        text_end = true;
        break;
      }
      if (c == '\n') break;
      if (c == '\r') {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      if (line.size() < 255) line += c;
    }
    lines.push_back(line);
    if (text_end) break;
  }
  return lines;
}

// `length` bytes of 62-character lines ending CR LF, the last one cut short
// without a line end (it runs on into whatever follows).
std::string Filler(std::size_t length) {
  std::string bytes;
  while (bytes.size() + 64 <= length) bytes += std::string(62, 'a') + "\r\n";
  bytes += std::string(length - bytes.size(), 'y');
  return bytes;
}

TEST(TextFileTest, WhatStraddlesABlockEndReadsAsAnywhereElse) {
  struct Case {
    const char* what;
    std::string tail;  // put right after the filler
  };
  const Case cases[] = {
      {"CR LF", "\r\nnext\r\n"},
      {"LF", "\nnext\n"},
      {"CR alone", "\rnext\r"},
      {"CR CR LF", "\r\r\nnext"},
      {"Ctrl-Z", "\x1a after the end\r\n"},
      {"CR then Ctrl-Z", "\r\x1a after the end"},
      {"a long line", std::string(300, 'L') + "\r\nnext\r\n"},
      {"the physical end", ""},
      {"a CR at the physical end", "\r"},
  };
  for (std::size_t block_end : {kBlock, 2 * kBlock}) {
    for (int offset = -3; offset <= 2; ++offset) {
      for (const Case& c : cases) {
        std::string bytes = Filler(block_end + offset) + c.tail;
        ScratchDirectory dir;
        dir.Write("blocks.txt", bytes);
        EXPECT_EQ(ReadAll("blocks.txt"), ModelLines(bytes))
            << c.what << " at " << block_end << " + " << offset;
      }
    }
  }
}

// The scan that finds a line's end tells whether the line delivered holds a
// tab: not for one past its 255th character, nor for one of the next line,
// and for a line across a block end as for any other.
TEST(TextFileTest, HoldsTabTellsOfTheLineDelivered) {
  const std::string cases[] = {
      "ab\r\n\tcd\r\nef\n",
      "tab last\t\rx\t",
      std::string(254, 'a') + "\tb\r\n",
      std::string(255, 'a') + "\tb\r\nnext",
      Filler(kBlock - 4) + "ab\tx\r\n",
      Filler(kBlock - 2) + "abc\tx\r\n",
      Filler(kBlock - 1) + "\r\tx",
      "a\t\x1a\tafter the end",
  };
  for (const std::string& bytes : cases) {
    ScratchDirectory dir;
    dir.Write("tabs.txt", bytes);
    TextFile file;
    file.Open("tabs.txt");
    std::vector<bool> tabs;
    while (!file.Eof()) {
      file.ReadRawLine();
      tabs.push_back(file.HoldsTab());
    }
    std::vector<bool> expected;
    for (const std::string& line : ModelLines(bytes)) {
      expected.push_back(line.find('\t') != std::string::npos);
    }
    EXPECT_EQ(tabs, expected) << bytes.substr(0, 40);
  }
  // A UTF-8 line is cut at its 255th character, wherever that lies.
  std::string accented;
  for (int i = 0; i < 255; ++i) accented += "\xC3\xA9";
  TextFile file;
  file.OpenText("utf8.txt", accented + "\tpast\n" + accented.substr(0, 20) + "\tin\n");
  ASSERT_TRUE(file.ReadsAsUtf8());
  file.ReadRawLine();
  EXPECT_FALSE(file.HoldsTab());
  file.ReadRawLine();
  EXPECT_TRUE(file.HoldsTab());
}

TEST(TextFileTest, LineEndSplitByTheBlockEndIsOneLineEnd) {
  // CR is the last byte of the first block, LF the first of the second.
  ScratchDirectory dir;
  std::string first = std::string(kBlock - 1, 'x');
  dir.Write("split.txt", first + "\r\nsecond\r\n\x1a");
  std::vector<std::string> lines = ReadAll("split.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));  // cut, the rest of the line skipped
  EXPECT_EQ(lines[1], "second");
}

TEST(TextFileTest, CtrlZFirstInTheSecondBlockEndsTheText) {
  ScratchDirectory dir;
  std::string bytes = Filler(kBlock - 2) + "\r\n";
  ASSERT_EQ(bytes.size(), kBlock);
  dir.Write("z.txt", bytes + "\x1aignored\r\n");
  TextFile file;
  file.Open("z.txt");
  std::string last;
  while (!file.Eof()) last = file.ReadLine().str();
  EXPECT_EQ(last, std::string(62, 'y'));  // the filler's last line
  EXPECT_TRUE(file.Eof());
  // Back to the start, the first block is read again.
  file.Rewind();
  EXPECT_EQ(file.ReadLine().str(), std::string(62, 'a'));
}

TEST(TextFileTest, ReadingAtTheEndHaltsWithReadError) {
  ScratchDirectory dir;
  dir.Write("one.txt", "only\r\n");
  TextFile file;
  int code = RunProgram([&] {
    file.Open("one.txt");
    file.ReadLine();
    file.ReadLine();
    return 0;
  });
  EXPECT_EQ(code, 100);
  EXPECT_EQ(LastHaltReport(), "Runtime error 100: one.txt: read past end of file");
}

TEST(TextFileTest, RewindStartsAgainAfterCtrlZ) {
  ScratchDirectory dir;
  dir.Write("z.txt", "a\r\n\x1a");
  TextFile file;
  file.Open("z.txt");
  EXPECT_EQ(file.ReadLine().str(), "a");
  EXPECT_TRUE(file.Eof());
  file.Rewind();
  EXPECT_FALSE(file.Eof());
  EXPECT_EQ(file.ReadLine().str(), "a");
}

TEST(TextFileTest, WrittenLinesEndWithCrLfAndReplaceTheOldFile) {
  ScratchDirectory dir;
  dir.Write("RUN.BAT", "old contents that are longer\r\n");
  TextFile file;
  file.Create("RUN.BAT");
  file.WriteLine("LFX A.TXT /BN");
  file.WriteLine("");
  file.Close();
  EXPECT_EQ(dir.Read("RUN.BAT"), "LFX A.TXT /BN\r\n\r\n");
}

TEST(TextFileTest, OpenFailuresAndClosedFiles) {
  ScratchDirectory dir;
  TextFile file;
  EXPECT_FALSE(file.TryOpen("MISSING.TXT"));
  EXPECT_FALSE(file.IsOpen());
  struct Case {
    const char* what;
    std::function<void()> run;
    int code;
  };
  const Case cases[] = {
      {"open a missing file",
       [] {
         TextFile f;
         f.Open("MISSING.TXT");
       },
       ioFileNotFound},
      {"open in a missing directory",
       [] {
         TextFile f;
         f.Open("NODIR\\A.TXT");
       },
       ioPathNotFound},
      {"create in a missing directory",
       [] {
         TextFile f;
         f.Create("NODIR\\A.TXT");
       },
       ioPathNotFound},
      {"read a closed file",
       [] {
         TextFile f;
         f.ReadLine();
       },
       ioFileNotOpen},
      {"read a file after it was closed",
       [] {
         TextFile f;
         f.OpenText("A.TXT", "first\r\nsecond\r\n");
         f.ReadLine();
         f.Close();
         f.ReadLine();
       },
       ioFileNotOpen},
      {"write a closed file",
       [] {
         TextFile f;
         f.WriteLine("x");
       },
       ioFileNotOpen},
      {"write to a full disk",
       [] {
         TextFile f;
         f.Create("/dev/full");
         f.WriteLine("x");
         f.Close();
       },
       ioWriteError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunProgram([&] {
                c.run();
                return 0;
              }),
              c.code)
        << c.what;
    EXPECT_NE(LastHaltReport().find("Runtime error " + std::to_string(c.code) + ": "),
              std::string::npos)
        << c.what << ": " << LastHaltReport();
  }
}

// A text's digest adds up over ranges read apart, however they are cut,
// and changes with any change or move of its bytes.
TEST(TextDigestTest, RangesAddUpToTheWhole) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>((i * 7919) % 251);
  const auto digest_of = [&](const std::string& bytes, std::vector<std::size_t> cuts) {
    cuts.insert(cuts.begin(), 0);
    cuts.push_back(bytes.size());
    TextDigest sum;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      TextDigest part;
      part.Add(bytes.data() + cuts[k], cuts[k + 1] - cuts[k], cuts[k]);
      sum += part;
    }
    return sum;
  };
  const TextDigest whole = digest_of(text, {});
  EXPECT_EQ(whole.bytes, 1000u);
  const std::vector<std::vector<std::size_t>> cuttings = {
      {1}, {7}, {8}, {9}, {3, 4, 5, 6}, {15, 16, 17, 100, 999}, {500}, {64, 128, 129, 640}};
  for (const auto& cuts : cuttings) EXPECT_EQ(digest_of(text, cuts), whole);
  std::string changed = text;
  changed[640] ^= static_cast<char>(0x80);
  EXPECT_FALSE(digest_of(changed, {}) == whole);
  std::string moved = text;
  std::swap(moved[8], moved[16]);  // the same byte at the same place in another word
  if (moved != text) {
    EXPECT_FALSE(digest_of(moved, {}) == whole);
  }
  std::string shifted = text.substr(1) + text[0];
  EXPECT_FALSE(digest_of(shifted, {}) == whole);
  EXPECT_FALSE(digest_of(text.substr(0, 999), {}) == whole);
}

// Ranges of an open text, each from where a line begins, read the lines the
// whole text reads, each from its own place, and their digests add up to
// the whole text's: a file across several blocks, or a text in memory.
TEST(TextFileTest, RangesReadTheLinesOfTheWhole) {
  std::string text;
  for (int n = 0; n < 9000; ++n) {
    text += "line " + std::to_string(n) + std::string(n % 37, 'x');
    text += n % 3 == 0 ? "\r\n" : n % 3 == 1 ? "\n" : "\r";
  }
  text += "last\x1a after the end";
  for (bool in_memory : {false, true}) {
    SCOPED_TRACE(in_memory ? "in memory" : "on disk");
    ScratchDirectory dir;
    dir.Write("source.txt", text);
    TextFile whole;
    if (in_memory) {
      whole.OpenText("source.txt", text);
    } else {
      whole.Open("source.txt");
    }
    std::vector<std::string> lines;
    std::vector<std::uint64_t> starts;
    while (!whole.Eof()) {
      lines.push_back(std::string(whole.ReadRawLine()));
      starts.push_back(whole.LineStart());
    }
    ASSERT_EQ(lines.size(), 9001u);
    EXPECT_EQ(starts[1], 8u);  // after "line 0\r\n"
    // Ranges from lines 0, 1, 2000 (in the second block), 8999 to the end.
    const std::size_t firsts[] = {0, 1, 2000, 8999, lines.size()};
    TextDigest read;
    for (std::size_t k = 0; k + 1 < std::size(firsts); ++k) {
      const bool last = k + 2 == std::size(firsts);
      TextFile range;
      range.OpenRange(whole, starts[firsts[k]], last ? UINT64_MAX : starts[firsts[k + 1]]);
      for (std::size_t n = firsts[k]; n < firsts[k + 1]; ++n) {
        ASSERT_FALSE(range.Eof()) << n;
        ASSERT_EQ(std::string(range.ReadRawLine()), lines[n]) << n;
        ASSERT_EQ(range.LineStart(), starts[n]) << n;
      }
      EXPECT_TRUE(range.Eof());
      read += range.ReadSoFar();
    }
    EXPECT_EQ(read, whole.ReadSoFar());
  }
}

}  // namespace

// The reading rule: UTF-8 only when all of the text is valid UTF-8 and some
// of it is multi-byte; the verdict must not depend on where the text is cut
// into pieces.
TEST(Utf8CheckTest, VerdictForEveryPieceSplit) {
  struct Case {
    const char* what;
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"two-byte", "caf\xC3\xA9", true},
      {"three-byte", "\xE2\x94\x80", true},
      {"four-byte", "\xF0\x9F\x98\x80", true},
      {"highest character", "\xF4\x8F\xBF\xBF", true},
      {"ASCII only", "plain text\r\n", false},
      {"empty", "", false},
      {"lone continuation byte", "\xC3\xA9\x82", false},
      {"CP437 letter", "caf\x82", false},
      {"overlong two-byte", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"overlong four-byte", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"cut at the end", "ok \xE2\x94", false},
      {"ASCII where a continuation is due",
       "\xC3"
       "a",
       false},
      {"after a long run of ASCII", std::string(70, 'a') + "caf\xC3\xA9" + std::string(40, 'b'),
       true},
      {"invalid after a long run of ASCII", "\xC3\xA9" + std::string(65, 'a') + "\x82", false},
      {"cut after a long run of ASCII", "\xC3\xA9" + std::string(33, 'a') + "\xE2\x94", false},
  };
  for (const Case& c : cases) {
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      Utf8Check check;
      check.Feed(std::string_view(c.text).substr(0, cut));
      check.Feed(std::string_view(c.text).substr(cut));
      EXPECT_EQ(check.ReadsAsUtf8(), c.utf8) << c.what << " cut at " << cut;
    }
  }
}

TEST(TextFileTest, Utf8VerdictTakesTheWholeText) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
  };
  const std::string filler = Filler(2 * kBlock);
  const Case cases[] = {
      {"a character across the block end", Filler(kBlock - 1) + "\xC3\xA9\r\n", true},
      {"invalid in a later block", "\xC3\xA9\r\n" + filler + "\x82\r\n", false},
      {"invalid after a Ctrl-Z in a later block", "\xC3\xA9\r\n" + filler + "\x1a\x82", true},
      {"the only multi-byte character in a later block", filler + "\r\n\xC3\xA9", true},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.Write("rule.txt", c.bytes);
    TextFile file;
    file.Open("rule.txt");
    EXPECT_EQ(file.ReadsAsUtf8(), c.utf8) << c.what;
    // Deciding read nothing away: the first line is still the first.
    EXPECT_EQ(file.ReadRawLine(), c.bytes.substr(0, c.bytes.find_first_of("\r\n"))) << c.what;
  }
}
