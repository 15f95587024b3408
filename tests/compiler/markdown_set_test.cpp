// A real Markdown documentation set through lfx: Google Benchmark's
// documentation as Debian's libbenchmark-dev ships it
// (/usr/share/doc/libbenchmark-dev/benchmark), eleven files that link to
// one another and to their own headings.  Skipped where it is not
// installed.
#include <cmark-gfm.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/posix_form.h"
#include "format/records.h"
#include "platform/base/cp437.h"
#include "tests/support/golden.h"

using namespace lf::format;

namespace {

// Compiles the set into one database and checks it against a second, independent reading of the
// same Markdown. The test unpacks the files into a scratch directory, runs lfx over them and
// decodes the result with ReadFrames. It then parses the sources again with the cmark library,
// where Walk gathers words, headings and links, and looks for these in the frames. The order of
// the file arguments matters: headings are matched to frames by one forward search over all files.
// Last, the buttons between the parts of long sections are checked in both directions.
const char* const kSet = "/usr/share/doc/libbenchmark-dev/benchmark";

// A decoded frame; `record` is its header's record number, the value a button's TargetRecord
// holds.
struct Frame {
  int record;
  std::string tag;
  std::vector<std::string> lines;
  std::vector<ButtonEntry> buttons;
};

// Record 0 is skipped, as it belongs to no frame. A frame is a header, then one record for a line,
// then its buttons packed two to a record. With the header at 1, three lines and three buttons,
// the lines are records 2 to 4, buttons 0 and 1 share record 5, and button 2 opens record 6.
// Records are copied out with memcpy because the string's bytes promise no alignment.
std::vector<Frame> ReadFrames(const std::string& bytes) {
  std::vector<Frame> frames;
  std::size_t records = bytes.size() / kDatabaseRecordSize;
  for (std::size_t r = 1; r < records;) {
    FrameHeader header;
    std::memcpy(&header, bytes.data() + r * kDatabaseRecordSize, sizeof header);
    Frame frame{static_cast<int>(r), header.Tag.str(), {}, {}};
    for (int l = 0; l < header.LineCount; ++l) {
      TextLineRecord line;
      std::memcpy(&line, bytes.data() + (r + 1 + l) * kDatabaseRecordSize, sizeof line);
      frame.lines.push_back(line.Text.str());
    }
    for (int b = 0; b < header.ButtonCount; ++b) {
      ButtonEntry entry;
      std::memcpy(&entry,
                  bytes.data() + (r + 1 + header.LineCount + b / 2) * kDatabaseRecordSize +
                      (b % 2) * sizeof(ButtonEntry),
                  sizeof entry);
      frame.buttons.push_back(entry);
    }
    frames.push_back(frame);
    // RecordCount leaves out the header itself, hence the extra 1.
    r += 1 + header.RecordCount;
  }
  return frames;
}

// Brings expected text into the database's code page, so that the comparisons can be made byte by
// byte.
std::string Cp437(const std::string& utf8) {
  return lf::platform::DecodeTextLine(utf8, true, true).str();
}

// GitHub's anchor of a heading, written again here from its description.
std::string Anchor(const std::string& text) {
  std::string slug;
  for (unsigned char c : text) {
    // Bytes from 0x80 up are parts of UTF-8 characters and are kept. Other punctuation vanishes
    // without leaving a dash, so "Don't stop - now" becomes "dont-stop---now".
    if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80) {
      slug += static_cast<char>(std::tolower(c));
    }
    if (c == ' ') slug += '-';
  }
  return slug;
}

// Appends the text under a node without its markup. Inline HTML has no children and so adds
// nothing, while emphasis, links and image descriptions are reached by recursion.
void Plain(cmark_node* node, std::string& out) {
  for (cmark_node* c = cmark_node_first_child(node); c; c = cmark_node_next(c)) {
    cmark_node_type t = cmark_node_get_type(c);
    if (t == CMARK_NODE_TEXT || t == CMARK_NODE_CODE) {
      out += cmark_node_get_literal(c);
    } else if (t == CMARK_NODE_SOFTBREAK || t == CMARK_NODE_LINEBREAK) {
      out += ' ';
    } else {
      Plain(c, out);
    }
  }
}

std::string Collapsed(const std::string& s) {
  std::string out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out += (out.empty() ? "" : " ") + w;
  return out;
}

// `file` is the path as the link writes it, or the linking file itself for a bare "#fragment".
struct Link {
  std::string text, file, fragment;
};

struct Read {
  std::vector<std::string> words, headings;
  std::vector<Link> links;
};

// `top` is true just for the children of the document, so a heading inside a quote or a list is
// not expected to have a frame. The walk goes parent first, which keeps headings in document
// order.
void Walk(cmark_node* node, const std::string& file, bool top, Read& read) {
  for (cmark_node* c = cmark_node_first_child(node); c; c = cmark_node_next(c)) {
    cmark_node_type t = cmark_node_get_type(c);
    if (t == CMARK_NODE_TEXT || t == CMARK_NODE_CODE || t == CMARK_NODE_CODE_BLOCK) {
      std::istringstream in(cmark_node_get_literal(c));
      for (std::string w; in >> w;) read.words.push_back(Cp437(w));
    }
    if (t == CMARK_NODE_HEADING && top) {
      std::string plain;
      Plain(c, plain);
      read.headings.push_back(Collapsed(plain));
    }
    if (t == CMARK_NODE_LINK) {
      std::string url = cmark_node_get_url(c);
      std::string plain;
      Plain(c, plain);
      std::size_t hash = url.find('#');
      std::string path = url.substr(0, hash);
      // Keeps links within the set: "b.md#x" gives file b.md and fragment x, "#x" gives the
      // current file. Web addresses and paths to other kinds of file are left out.
      if (url.find("://") == std::string::npos && (path.empty() || path.ends_with(".md"))) {
        read.links.push_back({Collapsed(plain), path.empty() ? file : path,
                              hash == std::string::npos ? "" : url.substr(hash + 1)});
      }
    }
    Walk(c, file, false, read);
  }
}

TEST(MarkdownSet, GoogleBenchmarkDocumentationReadsWhole) {
  if (!std::filesystem::is_directory(kSet)) {
    GTEST_SKIP() << kSet << " is not installed (libbenchmark-dev)";
  }
  ScratchDirectory scratch;
  std::vector<std::string> words = {"-o", "set.HYP"};
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSet)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  std::map<std::string, std::string> texts;
  for (const std::string& name : names) {
    std::string md = name;
    std::string text;
    if (name.ends_with(".md.gz")) {
      // Drops ".gz", so the file is stored under the name that links from the other files use.
      md = name.substr(0, name.size() - 3);
      std::string command = "gzip -dc '" + std::string(kSet) + "/" + name + "'";
      FILE* pipe = popen(command.c_str(), "r");
      char block[4096];
      for (std::size_t n; (n = fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, n);
      pclose(pipe);
    } else if (name.ends_with(".md")) {
      std::ifstream in(std::string(kSet) + "/" + name, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
    } else {
      continue;
    }
    scratch.Write(md, text);
    texts[md] = text;
  }
  // index.md first: the set's first frame.
  words.push_back("index.md");
  for (const auto& [md, text] : texts) {
    if (md != "index.md") words.push_back(md);
  }
  ASSERT_GE(texts.size(), 8u);
  std::FILE* err = std::tmpfile();
  ASSERT_EQ(lf::compiler::LfxPosixMain(words, "", stdout, err), 0);
  // Its links to HTML anchors (<a name="...">) lead to their headings too.
  std::rewind(err);
  std::string report;
  for (int c; (c = std::fgetc(err)) != EOF;) report += static_cast<char>(c);
  std::fclose(err);
  EXPECT_NE(report.find(": 0 errors, 0 warnings; wrote set.HYP"), std::string::npos) << report;
  std::vector<Frame> frames = ReadFrames(scratch.Read("set.HYP"));
  // Points into `frames`, which must not grow or move from here on.
  std::map<int, const Frame*> at;
  std::string all;
  for (const Frame& f : frames) {
    at[f.record] = &f;
    for (const std::string& line : f.lines) {
      all += line;
      // 0xAF is the » that ends a line continued on the next one, so no space is put after it.
      // `squeezed` drops marks and spaces alike: "abc»" followed by "def" is still found as
      // "abcdef".
      if (line.empty() || line.back() != '\xAF') all += ' ';
    }
  }
  std::string squeezed;
  for (char c : all) {
    if (c != ' ' && c != '\xAF') squeezed += c;
  }

  std::map<std::pair<std::string, std::string>, std::string> anchors;  // (file, slug) -> heading
  std::size_t next_frame = 0;
  // The first two words are the -o option and its value; the source files start at index 2, in the
  // order they were compiled.
  for (std::size_t w = 2; w < words.size(); ++w) {
    const std::string& file = words[w];
    cmark_node* doc =
        cmark_parse_document(texts[file].data(), texts[file].size(), CMARK_OPT_DEFAULT);
    Read read;
    Walk(doc, file, true, read);
    // Safe to free here, since `read` holds copies of the strings.
    cmark_node_free(doc);
    // Every word the library read is in the database.
    for (const std::string& word : read.words) {
      std::string bare;
      for (char c : word) {
        if (c != ' ') bare += c;
      }
      EXPECT_TRUE(all.find(word) != std::string::npos || squeezed.find(bare) != std::string::npos)
          << file << ": " << word;
    }
    // Every heading is a frame, in document order.
    std::map<std::string, int> repeats;
    for (const std::string& heading : read.headings) {
      std::string slug = Anchor(heading);
      // n is the number of earlier headings with this slug, so a second "Usage" gets "usage-1".
      if (int n = repeats[slug]++; n > 0) slug += "-" + std::to_string(n);
      anchors[{file, slug}] = heading;
      std::string want;
      for (char c : Cp437(heading)) {
        // These three characters are syntax in the hypertext source and cannot stand in a tag.
        if (c != ':' && c != '|' && c != '\\') want += c;
      }
      // Twenty characters are compared as a prefix, so a tag that was cut short or given an ending
      // such as " (2)" still matches.
      want = Collapsed(want).substr(0, 20);
      while (next_frame < frames.size() && frames[next_frame].tag.rfind(want, 0) != 0) ++next_frame;
      EXPECT_LT(next_frame, frames.size()) << file << ": no frame for heading " << heading;
      // Moves past the match, so the next heading must be found in a later frame; frames in
      // between, such as the further parts of a section, are stepped over.
      ++next_frame;
    }
    // Every link to a heading of the set leads to its frame.
    for (const Link& link : read.links) {
      auto found = anchors.find({link.file, link.fragment});
      // A link with no fragment, or with one not among the anchors gathered up to this point, is
      // passed over.
      if (link.fragment.empty() || found == anchors.end()) continue;
      std::string shown = Cp437(link.text).substr(0, 10);
      std::string heading = Cp437(found->second).substr(0, 10);
      bool leads = false;
      for (const Frame& f : frames) {
        for (const ButtonEntry& b : f.buttons) {
          // The count comes before the lookup because at[] would insert a null pointer for an
          // unknown record.
          leads = leads || (b.Target.str().rfind(shown, 0) == 0 && at.count(b.TargetRecord.get()) &&
                            at[b.TargetRecord.get()]->tag.rfind(heading, 0) == 0);
        }
      }
      EXPECT_TRUE(leads) << link.file << ": [" << link.text << "](#" << link.fragment << ")";
    }
  }
  // Parts lead on and back: no section loses its end.
  for (const Frame& f : frames) {
    for (const ButtonEntry& b : f.buttons) {
      ASSERT_TRUE(at.count(b.TargetRecord.get())) << f.tag << " -> " << b.Target.str();
      if (b.Target.str() != "Next") continue;
      const Frame& next = *at[b.TargetRecord.get()];
      bool back = false;
      for (const ButtonEntry& nb : next.buttons) {
        back = back || (nb.Target.str() == "Previous" && nb.TargetRecord.get() == f.record);
      }
      EXPECT_TRUE(back) << f.tag;
    }
  }
}

}  // namespace
