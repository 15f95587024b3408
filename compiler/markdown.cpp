// Markdown sources made into one hypertext source (see markdown.h).
//
// The work goes in two rounds.  The first reads every file with the
// library and names every frame, so that a link can lead to a heading
// further on or in a file read later.  The second writes each section's
// blocks as lines of CP437 text (buttons already in their source form),
// cuts long sections into parts and adds the buttons between them; only
// the finished text is turned into UTF-8, one character per CP437 code.
#include "compiler/markdown.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <unordered_set>

#include "compiler/diagnostics.h"
#include "format/records.h"
#include "platform/base/cp437.h"
#include "platform/base/tag.h"

namespace lf::compiler {

namespace {

constexpr int kWidth = format::kMaxLineWidth;        // columns of a frame's text
constexpr int kFrameLines = format::kMaxFrameLines;  // lines of a frame
constexpr std::size_t kTagChars = platform::kMaxTagLength;
constexpr std::size_t kSourceChars = 255;  // a source line the compiler reads whole
constexpr int kMaxFrames = 999;
constexpr std::int32_t kMaxRecord = 0xFFFF;
constexpr int kMaxButtons = format::kMaxButtons;

// CP437 codes the made text uses.
constexpr char kBullet = '\xF9';     // ∙ (code 7, •, is the console's bell)
constexpr char kQuoteMark = '\xB3';  // │
constexpr char kRule = '\xC4';       // ─
constexpr char kContinued = '\xAF';  // »
constexpr char kListed = '\xAF';     // » before a listed section

bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char c = name[name.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// ---- Characters ---------------------------------------------------------

// The characters of one file that became "?": counted, the first kept.
struct Unmapped {
  int count = 0;
  MarkdownPlace first;
  char32_t ch = 0;
};

// A byte that is the same character in ASCII, CP437 and UTF-8, and no
// control character.
bool IsPlainAscii(char c) {
  return c >= 0x20 && c < 0x7F;
}

// `cp437` appended to `out` in UTF-8.
void AppendUtf8(std::string& out, std::string_view cp437) {
  for (std::size_t i = 0; i < cp437.size();) {
    std::size_t run = i;
    while (run < cp437.size() && IsPlainAscii(cp437[run])) ++run;
    out.append(cp437, i, run - i);
    if (run < cp437.size()) out += platform::Cp437ToUtf8(cp437.substr(run, 1));
    i = run + 1;
  }
}

std::size_t DecodeOne(std::string_view s, std::size_t i, char32_t& ch) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = b(i);
  std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (n == 1 || i + n > s.size()) {
    ch = lead < 0x80 ? lead : 0xFFFD;
    return 1;
  }
  ch = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ch = 0xFFFD;
      return 1;
    }
    ch = (ch << 6) | (b(i + k) & 0x3F);
  }
  return n;
}

// UTF-8 text (as the library hands it over) in CP437: plain equivalents for
// what CP437 lacks, "?" (counted in `unmapped`, at `place` and the
// character's byte offset on a line of its own) for what has none.
// Control characters are "?" too; a tab is a blank.
void AppendCp437(std::string& out, std::string_view text, MarkdownPlace place, Unmapped& unmapped) {
  for (std::size_t i = 0; i < text.size();) {
    // Most text is printable ASCII, the same in CP437: taken a run at a time.
    std::size_t run = i;
    while (run < text.size() && IsPlainAscii(text[run])) ++run;
    if (run > i) {
      out.append(text, i, run - i);
      i = run;
      continue;
    }
    char32_t ch = 0;
    std::size_t at = i;
    i += DecodeOne(text, i, ch);
    if (ch == '\t' || ch == '\n' || ch == '\r') {
      out += ' ';
      continue;
    }
    int code = ch < 0x20 || ch == 0x7F ? -1 : platform::TextCodeFor(ch);
    std::string_view plain;
    if (code >= 0) {
      out += static_cast<char>(code);
    } else if (ch >= 0x20 && platform::FoldToCp437(ch, plain)) {
      out += plain;
    } else {
      if (unmapped.count++ == 0) {
        unmapped.first = place;
        unmapped.first.Column += static_cast<int>(at);
        unmapped.ch = ch;
      }
      out += '?';
    }
  }
}

std::string ToCp437(std::string_view text, MarkdownPlace place, Unmapped& unmapped) {
  std::string out;
  out.reserve(text.size());
  AppendCp437(out, text, place, unmapped);
  return out;
}

// ---- Slugs and tags ------------------------------------------------------

// GitHub's anchor for a heading: lower case, blanks become "-", every ASCII
// character but letters, digits, "-" and "_" left out; other characters
// stay.  The n-th repeat of a slug in a file gets "-n".
std::string Slug(std::string_view text) {
  std::string slug;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      slug += c;
    } else if (c >= 'A' && c <= 'Z') {
      slug += static_cast<char>(c - 'A' + 'a');
    } else if (c == ' ') {
      slug += '-';
    }
  }
  return slug;
}

std::string Trimmed(std::string_view s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

// Blanks run together into one, none at the ends.
std::string Collapsed(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The tags of the set, unique without regard to case.
class TagSet {
 public:
  // The tag for `wanted` (CP437): ":", "|" and "\" left out, cut to 35,
  // made unique by " (2)", " (3)", ...
  std::string Take(std::string_view wanted) {
    std::string base;
    for (char c : wanted) {
      if (c != ':' && c != '|' && c != '\\') base += c;
    }
    base = Collapsed(base);
    std::string tag = Trimmed(base.substr(0, std::min(base.size(), kTagChars)));
    for (int n = 2; tag.empty() || taken_.count(UpperAscii(tag)) != 0; ++n) {
      std::string suffix = " (" + std::to_string(n) + ")";
      tag = Trimmed(base.substr(0, std::min(base.size(), kTagChars - suffix.size()))) + suffix;
      if (base.empty()) tag = "Untitled" + suffix;
    }
    taken_.insert(UpperAscii(tag));
    return tag;
  }

 private:
  std::unordered_set<std::string> taken_;
};

// ---- The set read ---------------------------------------------------------

struct Node {
  cmark_node* node;
};

MarkdownPlace PlaceOf(int file, cmark_node* node) {
  return {file, cmark_node_get_start_line(node), std::max(1, cmark_node_get_start_column(node))};
}

std::string TypeName(cmark_node* node) {
  const char* name = cmark_node_get_type_string(node);
  return name == nullptr ? std::string() : std::string(name);
}

// The plain text of a node's inlines (UTF-8): its text, code and the
// alternative text of its images, without markup; breaks are blanks.
void PlainText(cmark_node* node, std::string& out) {
  for (cmark_node* child = cmark_node_first_child(node); child != nullptr;
       child = cmark_node_next(child)) {
    switch (cmark_node_get_type(child)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
        out += cmark_node_get_literal(child);
        break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
        out += ' ';
        break;
      case CMARK_NODE_HTML_INLINE:
        break;
      default:
        PlainText(child, out);
    }
  }
}

// A frame of the made source: a heading's section, or a file's text
// before its first heading.
struct Section {
  int file;
  int level;            // 0 for a file's text before its first heading
  std::string heading;  // CP437, whole
  std::string tag;
  MarkdownPlace place;
  std::vector<cmark_node*> blocks;  // the blocks of its text
  std::vector<int> listed;          // the sections it lists as buttons
};

struct SetFile {
  std::string name;
  std::string directory;  // with its "/", or empty
  std::string base;       // the name without its directory
  cmark_node* document = nullptr;
  int entry = -1;                    // its first section
  std::map<std::string, int> slugs;  // section of each heading's slug
};

// ---- Lines ----------------------------------------------------------------

// A line of a frame in its source form (CP437), with the buttons' marks; a
// literal line is written "!" and shown as typed.
struct OutLine {
  std::string source;
  int buttons = 0;
  MarkdownPlace place;
};

// A piece of inline text: a word, or a button (shown text and tag).
struct Piece {
  std::string text;  // CP437
  std::string tag;   // a button's target; empty for a word
  bool button = false;
  bool space_before = false;
  bool line_break = false;  // a hard break: nothing else
  MarkdownPlace place;
};

// Source form of a button, and its length.
std::string ButtonSource(const std::string& shown, const std::string& tag) {
  return shown == tag ? "\\" + tag + "\\" : "\\" + shown + "|" + tag + "\\";
}
std::size_t ButtonSourceSize(const std::string& shown, const std::string& tag) {
  return shown == tag ? tag.size() + 2 : shown.size() + tag.size() + 3;
}

// Text that a source line cannot begin with but as a literal line.
bool StartsSpecial(std::string_view text) {
  return !text.empty() && (text[0] == '.' || text[0] == ':' || text[0] == '!');
}

// Fills lines from pieces, breaking at blanks.  A text line that starts
// with ".", ":" or "!" or holds a backslash can only be written as a
// literal line, which holds no button: such text and buttons never share a
// line.
class LineFiller {
 public:
  LineFiller(std::vector<OutLine>& out, std::string first, std::string rest, MarkdownPlace place)
      : out_(out), first_(std::move(first)), rest_(std::move(rest)), place_(place) {}

  void Add(const Piece& piece) {
    if (piece.line_break) {
      Flush();
      return;
    }
    std::size_t source_size =
        piece.button ? ButtonSourceSize(piece.text, piece.tag) : piece.text.size();
    bool needs_literal = !piece.button && piece.text.find('\\') != std::string::npos;
    bool fresh = !open_;
    std::size_t gap = !fresh && piece.space_before ? 1 : 0;
    bool starts_special = fresh && Prefix().empty() && !piece.button && StartsSpecial(piece.text);
    bool conflict = open_ && ((piece.button && literal_) || (needs_literal && buttons_ > 0));
    if (open_ && (conflict || shown_size_ + gap + piece.text.size() > kWidth ||
                  source_.size() + gap + source_size > kSourceChars)) {
      Flush();
      gap = 0;
      starts_special = Prefix().empty() && !piece.button && StartsSpecial(piece.text);
    }
    if (!open_) Open(piece.place);
    if (gap != 0) Append(" ", false);
    if (!piece.button && shown_size_ + piece.text.size() > kWidth) {
      // A word longer than a line: as much as fits, the rest on the next.
      std::string_view word = piece.text;
      while (shown_size_ + word.size() > kWidth) {
        std::size_t room = kWidth - shown_size_;
        if (room == 0) {
          Flush();
          Open(piece.place);
          continue;
        }
        Append(word.substr(0, room), needs_literal || starts_special);
        word.remove_prefix(room);
        Flush();
        Open(piece.place);
        starts_special = Prefix().empty() && StartsSpecial(word);
      }
      Append(word, needs_literal || starts_special);
      return;
    }
    if (piece.button) {
      shown_size_ += piece.text.size();
      if (piece.text == piece.tag) {
        source_ += '\\';
        source_ += piece.tag;
      } else {
        source_ += '\\';
        source_ += piece.text;
        source_ += '|';
        source_ += piece.tag;
      }
      source_ += '\\';
      ++buttons_;
    } else {
      Append(piece.text, needs_literal || starts_special);
    }
  }

  void Flush() {
    if (!open_) return;
    OutLine& line = out_.emplace_back();
    // A literal line holds no button, so its source is what it shows.
    if (literal_) line.source = "!";
    line.source += source_;
    line.buttons = buttons_;
    line.place = line_place_;
    open_ = false;
    started_ = true;
  }

 private:
  const std::string& Prefix() const { return started_ ? rest_ : first_; }
  void Open(MarkdownPlace place) {
    open_ = true;
    source_ = Prefix();
    shown_size_ = source_.size();
    buttons_ = 0;
    literal_ = false;
    line_place_ = place;
  }
  void Append(std::string_view text, bool literal) {
    shown_size_ += text.size();
    source_ += text;
    literal_ = literal_ || literal;
  }

  std::vector<OutLine>& out_;
  std::string first_, rest_;
  MarkdownPlace place_;
  bool open_ = false;
  bool started_ = false;
  std::string source_;
  std::size_t shown_size_ = 0;  // the columns the open line shows
  int buttons_ = 0;
  bool literal_ = false;
  MarkdownPlace line_place_;
};

// A line without buttons that shows `text`: literal where it must be.
OutLine TextLine(std::string text, MarkdownPlace place) {
  OutLine line;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (StartsSpecial(text) || text.find('\\') != std::string::npos) text.insert(0, 1, '!');
  line.source = std::move(text);
  line.place = place;
  return line;
}

// A literal line showing `prefix` and `text` as they stand, and the
// continuation mark where the text goes on in the next line.
OutLine LiteralLine(std::string_view prefix, std::string_view text, bool continued,
                    MarkdownPlace place) {
  OutLine line;
  line.source.reserve(2 + prefix.size() + text.size());
  line.source += '!';
  line.source += prefix;
  line.source += text;
  if (continued) line.source += kContinued;
  while (line.source.size() > 1 && line.source.back() == ' ') line.source.pop_back();
  line.place = place;
  return line;
}

// ---- The set made --------------------------------------------------------

class SetMaker {
 public:
  explicit SetMaker(const std::vector<MarkdownFile>& files) : inputs_(files) {}
  ~SetMaker() {
    for (SetFile& file : files_) {
      if (file.document != nullptr) cmark_node_free(file.document);
    }
  }
  SetMaker(const SetMaker&) = delete;
  SetMaker& operator=(const SetMaker&) = delete;

  MarkdownSource Make() {
    std::size_t bytes = 0;
    for (const MarkdownFile& input : inputs_) bytes += input.Text.size();
    result_.Text.reserve(bytes + bytes / 8);
    ReadFiles();
    ListSections();
    for (std::size_t s = 0; s < sections_.size() && result_.too_large.empty(); ++s) WriteSection(s);
    for (std::size_t f = 0; f < files_.size(); ++f) {
      const Unmapped& u = unmapped_[f];
      if (u.count == 0) continue;
      std::string text = UnmappedCharText(u.ch, u.first.Line, u.first.Column);
      if (u.count > 1) text += " " + std::to_string(u.count) + " characters in all.";
      result_.problems.push_back({u.first, text});
    }
    std::sort(result_.problems.begin(), result_.problems.end(),
              [](const MarkdownProblem& a, const MarkdownProblem& b) {
                return a.place.file != b.place.file ? a.place.file < b.place.file
                                                    : a.place.Line < b.place.Line;
              });
    if (!result_.too_large.empty()) {
      result_.Text.clear();
      result_.places.clear();
    }
    return std::move(result_);
  }

 private:
  void ReadFiles() {
    cmark_gfm_core_extensions_ensure_registered();
    unmapped_.resize(inputs_.size());
    for (const MarkdownFile& input : inputs_) {
      SetFile file;
      file.name = input.name;
      std::size_t slash = input.name.rfind('/');
      file.directory = slash == std::string::npos ? "" : input.name.substr(0, slash + 1);
      file.base = slash == std::string::npos ? input.name : input.name.substr(slash + 1);
      cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
      for (const char* name : {"table", "strikethrough", "autolink"}) {
        if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name)) {
          cmark_parser_attach_syntax_extension(parser, ext);
        }
      }
      cmark_parser_feed(parser, input.Text.data(), input.Text.size());
      file.document = cmark_parser_finish(parser);
      cmark_parser_free(parser);
      files_.push_back(std::move(file));
    }
    // Every frame named before any is written, so that links may lead on.
    for (std::size_t f = 0; f < files_.size(); ++f) {
      SetFile& file = files_[f];
      std::map<std::string, int> repeats;
      std::vector<std::string> anchors;  // named by HTML just before a heading
      int current = -1;
      for (cmark_node* block = cmark_node_first_child(file.document); block != nullptr;
           block = cmark_node_next(block)) {
        if (cmark_node_get_type(block) == CMARK_NODE_HTML_BLOCK) {
          AnchorsIn(cmark_node_get_literal(block), anchors);
        }
        if (cmark_node_get_type(block) == CMARK_NODE_HEADING) {
          std::string plain;
          PlainText(block, plain);
          Section section;
          section.file = static_cast<int>(f);
          section.level = cmark_node_get_heading_level(block);
          section.place = PlaceOf(static_cast<int>(f), block);
          section.heading = Collapsed(ToCp437(plain, section.place, unmapped_[f]));
          section.tag = tags_.Take(section.heading.empty() ? file.base : section.heading);
          current = static_cast<int>(sections_.size());
          sections_.push_back(std::move(section));
          std::string slug = Slug(Trimmed(plain));
          int n = repeats[slug]++;
          if (n > 0) slug += "-" + std::to_string(n);
          file.slugs.emplace(slug, current);
          for (const std::string& anchor : anchors) file.slugs.emplace(anchor, current);
          anchors.clear();
          if (file.entry < 0) file.entry = current;
          continue;
        }
        if (current < 0) {
          Section section;
          section.file = static_cast<int>(f);
          section.level = 0;
          section.place = PlaceOf(static_cast<int>(f), block);
          section.heading = ToCp437(file.base, section.place, unmapped_[f]);
          section.tag = tags_.Take(section.heading);
          current = static_cast<int>(sections_.size());
          file.entry = current;
          sections_.push_back(std::move(section));
        }
        sections_[current].blocks.push_back(block);
      }
      if (file.entry < 0) {  // an empty file: a frame of its name all the same
        Section section;
        section.file = static_cast<int>(f);
        section.place = {static_cast<int>(f), 1, 1};
        section.heading = ToCp437(file.base, section.place, unmapped_[f]);
        section.tag = tags_.Take(section.heading);
        file.entry = static_cast<int>(sections_.size());
        sections_.push_back(std::move(section));
      }
    }
  }

  // The anchors an HTML block names (<a name="x">, id="x"): links to them
  // lead to the heading that follows, as in a browser.
  static void AnchorsIn(std::string_view html, std::vector<std::string>& anchors) {
    for (std::string_view attribute : {"name=\"", "id=\""}) {
      for (std::size_t at = html.find(attribute); at != std::string_view::npos;
           at = html.find(attribute, at + 1)) {
        if (at > 0 && html[at - 1] != ' ') continue;
        std::size_t start = at + attribute.size();
        std::size_t end = html.find('"', start);
        if (end != std::string_view::npos) anchors.emplace_back(html.substr(start, end - start));
      }
    }
  }

  // Which section lists which: a heading its subsections; a file's first
  // frame the file's other top-level sections; the set's first frame the
  // other files' first frames.
  void ListSections() {
    std::vector<int> open;  // the sections a deeper heading falls under
    int file = -1;
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
      Section& section = sections_[s];
      if (section.file != file) {
        open.clear();
        file = section.file;
      }
      while (!open.empty() && sections_[open.back()].level >= section.level && section.level > 0) {
        open.pop_back();
      }
      if (section.level == 0) {
        open.push_back(s);
        continue;
      }
      int parent = open.empty() ? files_[file].entry : open.back();
      if (parent != s) sections_[parent].listed.push_back(s);
      open.push_back(s);
    }
    for (std::size_t f = 1; f < files_.size(); ++f) {
      sections_[files_[0].entry].listed.push_back(files_[f].entry);
    }
  }

  // The section a link's address leads to: -1 for an address outside the
  // set, -2 for a heading of the set that does not exist.
  int LinkTarget(int file, std::string url) {
    std::string path = url;
    std::string fragment;
    std::size_t hash = url.find('#');
    if (hash != std::string::npos) {
      path = url.substr(0, hash);
      fragment = url.substr(hash + 1);
    }
    if (url.find("://") != std::string::npos || url.rfind("mailto:", 0) == 0) return -1;
    int target_file = file;
    if (!path.empty()) {
      target_file = FileNamed(files_[file].directory + path);
      if (target_file < 0) return -1;
    }
    if (fragment.empty()) return files_[target_file].entry;
    auto found = files_[target_file].slugs.find(Decoded(fragment));
    if (found == files_[target_file].slugs.end()) return -2;
    return found->second;
  }

  // %XX in an address, as a browser reads it.
  static std::string Decoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  }

  // The file of the set a path names ("./" and "dir/../" taken away).
  int FileNamed(const std::string& path) {
    std::string wanted = Normal(Decoded(path));
    for (std::size_t f = 0; f < files_.size(); ++f) {
      if (Normal(files_[f].name) == wanted) return static_cast<int>(f);
    }
    return -1;
  }
  static std::string Normal(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
      std::size_t slash = path.find('/', at);
      if (slash == std::string::npos) slash = path.size();
      std::string part = path.substr(at, slash - at);
      if (part == "..") {
        if (!parts.empty() && parts.back() != "..") {
          parts.pop_back();
        } else {
          parts.push_back(part);
        }
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      at = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
  }

  // ---- Inlines ----

  void Words(std::string_view utf8, MarkdownPlace place, int file, std::vector<Piece>& out,
             bool& space) {
    words_.clear();
    AppendCp437(words_, utf8, place, unmapped_[file]);
    SplitWords(words_, place, out, space);
  }

  // The words of CP437 `text`, each a piece of its own: a run of blanks
  // sets `space`, which the next word takes as its space before.
  static void SplitWords(std::string_view text, MarkdownPlace place, std::vector<Piece>& out,
                         bool& space) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] == ' ') {
        space = true;
        ++i;
        continue;
      }
      std::size_t end = text.find(' ', i);
      if (end == std::string::npos) end = text.size();
      Piece& piece = out.emplace_back();
      piece.text.assign(text.substr(i, end - i));
      piece.space_before = space;
      piece.place = place;
      space = false;
      i = end;
    }
  }

  void Inlines(cmark_node* node, int file, std::vector<Piece>& out, bool& space) {
    for (cmark_node* child = cmark_node_first_child(node); child != nullptr;
         child = cmark_node_next(child)) {
      MarkdownPlace place = PlaceOf(file, child);
      switch (cmark_node_get_type(child)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
          Words(cmark_node_get_literal(child), place, file, out, space);
          break;
        case CMARK_NODE_HTML_INLINE: {
          std::string_view html = cmark_node_get_literal(child);
          if (html.rfind("<!--", 0) != 0) Words(html, place, file, out, space);
          break;
        }
        case CMARK_NODE_SOFTBREAK:
          space = true;
          break;
        case CMARK_NODE_LINEBREAK: {
          Piece piece;
          piece.line_break = true;
          out.push_back(piece);
          space = false;
          break;
        }
        case CMARK_NODE_LINK:
          Link(child, file, out, space);
          break;
        default:  // emphasis, strong, strikethrough, an image's alternative text
          Inlines(child, file, out, space);
      }
    }
  }

  void Link(cmark_node* link, int file, std::vector<Piece>& out, bool& space) {
    MarkdownPlace place = PlaceOf(file, link);
    std::string url = cmark_node_get_url(link) == nullptr ? "" : cmark_node_get_url(link);
    int target = LinkTarget(file, url);
    if (target == -2) {
      result_.problems.push_back(
          {place, "Link to a heading that does not exist (" + url + ") -- shown as text."});
    }
    if (target == -2) {  // its text stays as text
      Inlines(link, file, out, space);
      return;
    }
    if (target < 0) {
      // Outside the set: the text, then the address the reader can go to.
      std::string plain;
      PlainText(link, plain);
      bool same = plain == url || "mailto:" + plain == url;
      if (!same) {
        Inlines(link, file, out, space);
        space = true;
      }
      if (!url.empty()) Words("<" + url + ">", place, file, out, space);
      return;
    }
    std::string plain;
    PlainText(link, plain);
    std::string shown = Collapsed(ToCp437(plain, place, unmapped_[file]));
    std::string tag = sections_[target].tag;
    std::string rest;
    if (shown.empty()) shown = tag;
    if (shown.size() > kTagChars) {
      std::size_t cut = shown.rfind(' ', kTagChars);
      if (cut == std::string::npos || cut == 0) cut = kTagChars;
      rest = Trimmed(shown.substr(cut));
      shown = Trimmed(shown.substr(0, cut));
    }
    if (shown.find('\\') != std::string::npos) {
      // A button's text cannot hold its own mark: the link shows as text.
      Words(plain, place, file, out, space);
      return;
    }
    Piece button;
    button.button = true;
    button.text = shown;
    button.tag = tag;
    button.space_before = space;
    button.place = place;
    out.push_back(std::move(button));
    space = false;
    if (!rest.empty()) {
      // What did not fit the button follows it as words, after a blank.
      space = true;
      SplitWords(rest, place, out, space);
      space = false;
    }
  }

  // ---- Blocks ----

  void Paragraph(cmark_node* node, int file, const std::string& first, const std::string& rest,
                 std::vector<OutLine>& out) {
    // One vector for every paragraph: its room is kept from one to the next.
    pieces_.clear();
    bool space = false;
    Inlines(node, file, pieces_, space);
    LineFiller filler(out, first, rest, PlaceOf(file, node));
    for (const Piece& piece : pieces_) filler.Add(piece);
    filler.Flush();
  }

  void Code(std::string_view utf8, MarkdownPlace place, int file, const std::string& first,
            const std::string& rest, std::vector<OutLine>& out) {
    std::string prefix = first;
    std::int32_t line_no = place.Line;
    std::size_t at = 0;
    if (!utf8.empty() && utf8.back() == '\n') utf8.remove_suffix(1);
    for (;;) {
      std::size_t end = utf8.find('\n', at);
      std::string_view raw = utf8.substr(at, end == std::string_view::npos ? end : end - at);
      // Tabs to the next multiple of 8, as the author's editor showed them.
      std::string expanded;
      if (raw.find('\t') != std::string_view::npos) {
        for (char c : raw) {
          if (c == '\t') {
            do {
              expanded += ' ';
            } while (expanded.size() % 8 != 0);
          } else {
            expanded += c;
          }
        }
        raw = expanded;
      }
      MarkdownPlace here{file, line_no, 1};
      std::string text = ToCp437(raw, here, unmapped_[file]);
      std::string_view left = text;
      std::size_t room = kWidth - std::min<std::size_t>(prefix.size(), kWidth - 8);
      while (left.size() > room) {
        out.push_back(LiteralLine(prefix, left.substr(0, room - 1), true, here));
        left.remove_prefix(room - 1);
        prefix = rest;
        room = kWidth - std::min<std::size_t>(prefix.size(), kWidth - 8);
      }
      out.push_back(LiteralLine(prefix, left, false, here));
      prefix = rest;
      ++line_no;
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
  }

  // A table's cells as pieces, each row a list of cells.
  void Table(cmark_node* table, int file, const std::string& first, const std::string& rest,
             std::vector<OutLine>& out) {
    struct Cell {
      std::vector<Piece> pieces;
      std::string shown;
    };
    std::vector<std::vector<Cell>> rows;
    std::vector<MarkdownPlace> places;
    std::size_t columns = 0;
    for (cmark_node* row = cmark_node_first_child(table); row != nullptr;
         row = cmark_node_next(row)) {
      std::vector<Cell> cells;
      for (cmark_node* cell = cmark_node_first_child(row); cell != nullptr;
           cell = cmark_node_next(cell)) {
        Cell c;
        bool space = false;
        Inlines(cell, file, c.pieces, space);
        for (Piece& piece : c.pieces) {
          if (piece.line_break) continue;
          if (!c.shown.empty() && piece.space_before) c.shown += ' ';
          c.shown += piece.text;
        }
        cells.push_back(std::move(c));
      }
      columns = std::max(columns, cells.size());
      rows.push_back(std::move(cells));
      places.push_back(PlaceOf(file, row));
    }
    for (auto& row : rows) row.resize(columns);
    std::vector<std::size_t> widths(columns, 0);
    for (const auto& row : rows) {
      for (std::size_t c = 0; c < columns; ++c) {
        widths[c] = std::max(widths[c], row[c].shown.size());
      }
    }
    std::size_t total = rest.size() + 1;
    for (std::size_t w : widths) total += w + 3;
    if (total <= static_cast<std::size_t>(kWidth) && columns > 0) {
      auto rule = [&](char left, char middle, char right) {
        std::string line = rest + left;
        for (std::size_t c = 0; c < columns; ++c) {
          line += std::string(widths[c] + 2, kRule);
          line += c + 1 < columns ? middle : right;
        }
        return line;
      };
      out.push_back(TextLine(first + rule('\xDA', '\xC2', '\xBF').substr(rest.size()), places[0]));
      for (std::size_t r = 0; r < rows.size(); ++r) {
        OutLine line;
        std::string shown = rest + kQuoteMark;
        line.source = shown;
        bool backslash = false;
        for (std::size_t c = 0; c < columns; ++c) {
          std::string cell_source;
          bool started = false;
          for (const Piece& piece : rows[r][c].pieces) {
            if (piece.line_break) continue;
            if (started && piece.space_before) cell_source += ' ';
            started = true;
            if (piece.button) {
              cell_source += ButtonSource(piece.text, piece.tag);
              ++line.buttons;
            } else {
              cell_source += piece.text;
              backslash = backslash || piece.text.find('\\') != std::string::npos;
            }
          }
          std::string pad(widths[c] - rows[r][c].shown.size(), ' ');
          shown += " " + rows[r][c].shown + pad + " " + kQuoteMark;
          line.source += " " + cell_source + pad + " " + kQuoteMark;
        }
        line.place = places[r];
        if (backslash || line.source.size() > kSourceChars || line.buttons > kMaxButtons / 4) {
          out.push_back(TextLine(shown, places[r]));  // its links as text
        } else {
          out.push_back(std::move(line));
        }
        if (r == 0 && rows.size() > 1) {
          out.push_back(TextLine(rule('\xC3', '\xC5', '\xB4'), places[r]));
        }
      }
      out.push_back(TextLine(rule('\xC0', '\xC1', '\xD9'), places.back()));
      return;
    }
    // Too wide: each row as "Header: cell" lines, a blank line between rows.
    for (std::size_t r = 1; r < rows.size(); ++r) {
      if (r > 1) out.push_back(TextLine(rest, places[r]));
      for (std::size_t c = 0; c < columns; ++c) {
        std::vector<Piece> pieces;
        Piece label;
        label.text = rows[0][c].shown + ":";
        label.place = places[r];
        if (rows[0][c].shown.empty()) label.text = "-";
        pieces.push_back(label);
        bool first_piece = true;
        for (Piece piece : rows[r][c].pieces) {
          if (first_piece) piece.space_before = true;
          first_piece = false;
          pieces.push_back(piece);
        }
        LineFiller filler(out, r == 1 && c == 0 ? first : rest, rest + "  ", places[r]);
        for (const Piece& piece : pieces) filler.Add(piece);
        filler.Flush();
      }
    }
  }

  bool Tight(cmark_node* node) {
    for (cmark_node* n = cmark_node_parent(node); n != nullptr; n = cmark_node_parent(n)) {
      if (cmark_node_get_type(n) == CMARK_NODE_LIST) return cmark_node_get_list_tight(n) != 0;
      if (cmark_node_get_type(n) != CMARK_NODE_ITEM) return false;
    }
    return false;
  }

  // The blocks of a container, each after a blank line but the first (in a
  // tight list, none).
  void Blocks(cmark_node* first_block, int file, const std::string& first, const std::string& rest,
              std::vector<OutLine>& out) {
    bool started = false;
    for (cmark_node* block = first_block; block != nullptr; block = cmark_node_next(block)) {
      std::size_t before = out.size();
      if (started && !Tight(block)) out.push_back(TextLine(rest, PlaceOf(file, block)));
      std::size_t after_blank = out.size();
      Block(block, file, started ? rest : first, rest, out);
      if (out.size() == after_blank) {
        out.resize(before);  // a block that shows nothing (an HTML comment)
      } else {
        started = true;
      }
    }
  }

  void Block(cmark_node* block, int file, const std::string& first, const std::string& rest,
             std::vector<OutLine>& out) {
    MarkdownPlace place = PlaceOf(file, block);
    switch (cmark_node_get_type(block)) {
      case CMARK_NODE_PARAGRAPH:
      case CMARK_NODE_HEADING:  // one inside a list or a quote
        Paragraph(block, file, first, rest, out);
        return;
      case CMARK_NODE_CODE_BLOCK: {
        MarkdownPlace body = place;
        int length = 0, offset = 0;
        char fence = 0;
        if (cmark_node_get_fenced(block, &length, &offset, &fence) != 0) {
          ++body.Line;  // the fence's own line
        }
        Code(cmark_node_get_literal(block), body, file, first, rest, out);
        return;
      }
      case CMARK_NODE_HTML_BLOCK: {
        std::string_view html = cmark_node_get_literal(block);
        std::string_view start =
            html.substr(html.find_first_not_of(" \t\n") == std::string_view::npos
                            ? html.size()
                            : html.find_first_not_of(" \t\n"));
        if (start.rfind("<!--", 0) == 0) return;
        Code(html, place, file, first, rest, out);
        return;
      }
      case CMARK_NODE_THEMATIC_BREAK:
        out.push_back(TextLine(
            first + std::string(kWidth - std::min<std::size_t>(first.size(), kWidth - 8), kRule),
            place));
        return;
      case CMARK_NODE_BLOCK_QUOTE: {
        std::string mark = std::string(1, kQuoteMark) + " ";
        Blocks(cmark_node_first_child(block), file, first + mark, rest + mark, out);
        return;
      }
      case CMARK_NODE_LIST: {
        bool ordered = cmark_node_get_list_type(block) == CMARK_ORDERED_LIST;
        int number = cmark_node_get_list_start(block);
        char delim = cmark_node_get_list_delim(block) == CMARK_PAREN_DELIM ? ')' : '.';
        bool started = false;
        int last = number;
        for (cmark_node* item = cmark_node_first_child(block); item != nullptr;
             item = cmark_node_next(item)) {
          ++last;
        }
        std::size_t number_width = std::to_string(last).size();
        for (cmark_node* item = cmark_node_first_child(block); item != nullptr;
             item = cmark_node_next(item), ++number) {
          std::string marker;
          if (ordered) {
            marker = std::to_string(number) + delim;
            marker = std::string(number_width + 1 - marker.size(), ' ') + marker + " ";
          } else {
            marker = std::string(1, kBullet) + " ";
          }
          if (started && !cmark_node_get_list_tight(block)) {
            out.push_back(TextLine(rest, PlaceOf(file, item)));
          }
          std::size_t before = out.size();
          Blocks(cmark_node_first_child(item), file, (started ? rest : first) + marker,
                 rest + std::string(marker.size(), ' '), out);
          if (out.size() == before) {
            out.push_back(TextLine((started ? rest : first) + marker, PlaceOf(file, item)));
          }
          started = true;
        }
        return;
      }
      default:
        if (TypeName(block) == "table") {
          Table(block, file, first, rest, out);
          return;
        }
        Blocks(cmark_node_first_child(block), file, first, rest, out);
    }
  }

  // ---- Frames ----

  void WriteSection(std::size_t s) {
    const Section& section = sections_[s];
    const int file = section.file;
    std::vector<OutLine> lines;
    if (section.level > 0 && section.tag != section.heading) {
      LineFiller filler(lines, "", "", section.place);
      std::size_t i = 0;
      const std::string& h = section.heading;
      while (i < h.size()) {
        std::size_t end = h.find(' ', i);
        if (end == std::string::npos) end = h.size();
        Piece piece;
        piece.text = h.substr(i, end - i);
        piece.space_before = true;
        piece.place = section.place;
        filler.Add(piece);
        i = end + 1;
      }
      filler.Flush();
      if (!section.blocks.empty()) lines.push_back(TextLine("", section.place));
    }
    if (!section.blocks.empty()) {
      std::size_t before = lines.size();
      // The blocks follow one another in the document: Blocks walks them
      // from the first, and stops at the section's last.
      for (std::size_t b = 0; b < section.blocks.size(); ++b) {
        std::size_t start = lines.size();
        if (b > 0 && lines.size() > before) {
          lines.push_back(TextLine("", PlaceOf(file, section.blocks[b])));
        }
        std::size_t after_blank = lines.size();
        Block(section.blocks[b], file, "", "", lines);
        if (lines.size() == after_blank) lines.resize(start);
      }
    }
    if (!section.listed.empty()) {
      if (!lines.empty()) lines.push_back(TextLine("", section.place));
      for (int listed : section.listed) {
        const Section& sub = sections_[listed];
        OutLine line;
        std::string indent(sub.file == file ? 2 * std::max(0, sub.level - section.level - 1) : 0,
                           ' ');
        line.source = indent + kListed + " " + ButtonSource(sub.tag, sub.tag);
        line.buttons = 1;
        line.place = section.place;
        lines.push_back(std::move(line));
      }
    }
    if (lines.empty()) lines.push_back(TextLine(section.heading, section.place));
    Paginate(section, lines);
  }

  void Paginate(const Section& section, const std::vector<OutLine>& lines) {
    // The parts: at most 22 lines and the line of Previous and Next, and
    // room for those two buttons among the 200.
    std::vector<std::pair<std::size_t, std::size_t>> parts;  // [from, to)
    std::size_t total_buttons = 0;
    for (const OutLine& line : lines) total_buttons += line.buttons;
    if (lines.size() <= static_cast<std::size_t>(kFrameLines) && total_buttons <= kMaxButtons) {
      parts.emplace_back(0, lines.size());
    } else {
      std::size_t from = 0;
      while (from < lines.size()) {
        std::size_t to = from;
        int buttons = 0;
        while (to < lines.size() && to - from < static_cast<std::size_t>(kFrameLines - 1) &&
               buttons + lines[to].buttons <= kMaxButtons - 2) {
          buttons += lines[to].buttons;
          ++to;
        }
        parts.emplace_back(from, to);
        from = to;
      }
    }
    std::vector<std::string> tags = {section.tag};
    for (std::size_t p = 1; p < parts.size(); ++p) {
      tags.push_back(tags_.Take(section.tag.substr(0, kTagChars - 8) + " (" +
                                std::to_string(p + 1) + "/" + std::to_string(parts.size()) + ")"));
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
      std::span<const OutLine> frame(lines.data() + parts[p].first,
                                     parts[p].second - parts[p].first);
      if (parts.size() == 1) {
        Emit(section, tags[p], frame, nullptr);
      } else {
        OutLine nav;
        nav.place = section.place;
        if (p > 0) {
          nav.source += ButtonSource("Previous", tags[p - 1]);
          ++nav.buttons;
        }
        if (p + 1 < parts.size()) {
          if (p > 0) {
            nav.source += "   ";
          }
          nav.source += ButtonSource("Next", tags[p + 1]);
          ++nav.buttons;
        }
        Emit(section, tags[p], frame, &nav);
      }
    }
  }

  // A frame of `lines`, and the line of Previous and Next (`nav`) where the
  // section is cut into parts.
  void Emit(const Section& section, const std::string& tag, std::span<const OutLine> lines,
            const OutLine* nav) {
    ++frames_;
    int buttons = nav == nullptr ? 0 : nav->buttons;
    for (const OutLine& line : lines) buttons += line.buttons;
    if (frames_ > kMaxFrames || record_ > kMaxRecord) {
      result_.too_large = "The Markdown set does not fit one database (" +
                          std::string(frames_ > kMaxFrames ? "999 frames" : "record 65535") +
                          "): it reached " + files_[section.file].name + ", heading \"" +
                          platform::Cp437ToUtf8(section.heading) + "\" (line " +
                          std::to_string(section.place.Line) + ").";
      return;
    }
    record_ +=
        1 + static_cast<std::int32_t>(lines.size() + (nav == nullptr ? 0 : 1)) + (buttons + 1) / 2;
    AddLine(":" + tag, section.place);
    for (const OutLine& line : lines) AddLine(line.source, line.place);
    if (nav != nullptr) AddLine(nav->source, nav->place);
  }

  void AddLine(std::string_view cp437, MarkdownPlace place) {
    std::size_t kept = cp437.find_last_not_of(' ');
    AppendUtf8(result_.Text, cp437.substr(0, kept == std::string_view::npos ? 0 : kept + 1));
    result_.Text += '\n';
    result_.places.push_back(place);
  }

  const std::vector<MarkdownFile>& inputs_;
  std::vector<SetFile> files_;
  std::vector<Section> sections_;
  std::vector<Unmapped> unmapped_;
  TagSet tags_;
  std::vector<Piece> pieces_;  // a paragraph's
  std::string words_;          // a text's, before they are pieces
  MarkdownSource result_;
  int frames_ = 0;
  std::int32_t record_ = 1;  // the next frame's header record
};

}  // namespace

bool IsMarkdownName(std::string_view name) {
  return EndsWithNoCase(name, ".md") || EndsWithNoCase(name, ".markdown");
}

MarkdownSource MakeMarkdownSource(const std::vector<MarkdownFile>& files) {
  SetMaker maker(files);
  return maker.Make();
}

}  // namespace lf::compiler
