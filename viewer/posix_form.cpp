#include "viewer/posix_form.h"

#include <string_view>
#include <vector>

#include "console/posix_form.h"
#include "console/strings.h"
#include "format/index_path.h"
#include "format/nearest_tags.h"
#include "format/record_files.h"
#include "format/records.h"
#include "platform/base/cp437.h"
#include "platform/base/halt.h"
#include "platform/base/tag.h"
#include "platform/dos/dos_names.h"
#include "viewer/reader_keys.h"

namespace lf::viewer {

namespace {

enum { kIndex, kHelp, kVersion };
const std::vector<console::PosixOption> kLfviewOptions = {
    {'i', "index", console::PosixOption::kValue},
    {'h', "help", console::PosixOption::kFlag},
    {0, "version", console::PosixOption::kFlag},
};

// A tag as the shell gives it, in the CP437 the database holds: typed on a
// UTF-8 terminal it is read by the rule the compiler read its source by, so
// "Entrée" names the frame a UTF-8 source defined as "Entrée".
std::string DatabaseTag(const std::string& typed) {
  platform::Utf8Check check;
  check.Feed(typed);
  return std::string(platform::DecodeTextLine(typed, check.ReadsAsUtf8(), false).view());
}

// The tags of the index, in its order; false when it cannot be read whole
// (a partial record, a tag longer than a tag may be, a read that fails).
bool ReadIndexTags(const std::string& name, std::vector<std::string>& tags) {
  return platform::RunProgram([&] {
           format::IndexFile index;
           index.OpenRead(name);
           if (index.ByteCount() % format::kIndexRecordSize != 0) return 1;
           for (std::uint32_t n = index.RecordCount(); n > 0; --n) {
             std::uint8_t raw[format::kIndexRecordSize];
             index.Read(raw);
             if (raw[0] > platform::kMaxTagLength) return 1;
             tags.emplace_back(reinterpret_cast<const char*>(raw + 1), raw[0]);
           }
           return 0;
         }) == 0;
}

// A tag for a message: the terminal's UTF-8, in quotes (a control code
// shows as its CP437 glyph, so it never reaches the terminal raw).
std::string Quoted(std::string_view tag) {
  return "'" + platform::Cp437ToUtf8(tag) + "'";
}

}  // namespace

const std::string& LfviewUsage() {
  static const std::string usage =
      "Usage: lfview [OPTIONS] DATABASE [FRAME]\n"
      "Show the hypertext DATABASE (a .HYP file), from its frame FRAME (a tag,\n"
      "any characters) or else from its first frame.\n"
      "\n"
      "  -i, --index INDEX  read the index from INDEX (default: DATABASE with .HYX,\n"
      "                     found without regard to case)\n"
      "  -h, --help         show this help and exit\n"
      "      --version      show the version and exit\n"
      "\n"
      "Keys (? or F1 lists them on the screen too):\n" +
      KeysUsage() +
      "Exit codes: 0 ended normally; 50 not a terminal; 53 database not found;\n"
      "54 index not found; 55 the display ended with an error; 56 no such frame;\n"
      "64 a command line lfview cannot read.  A first word that begins with \"/\"\n"
      "and names no file is the DOS form (lfview /DTOUR.HYP /ITOUR.HYX /1), read as\n"
      "before.  See lfview(1).\n";
  return usage;
}

PosixViewing ReadLfviewCommandLine(const std::vector<std::string>& words) {
  PosixViewing viewing;
  console::PosixCommandLine line = console::ReadPosixCommandLine(words, kLfviewOptions);
  viewing.error = line.error;
  for (const console::PosixCommandLine::Given& given : line.Options) {
    if (given.which == kIndex) viewing.index = given.Value;
    if (given.which == kHelp) viewing.help = true;
    if (given.which == kVersion) viewing.Version = true;
  }
  if (!viewing.error.empty() || viewing.help || viewing.Version) return viewing;
  viewing.error = console::MixedFormError(line.operands, "DIF");
  if (!viewing.error.empty()) return viewing;
  if (line.operands.empty()) {
    viewing.error = "no database named";
    return viewing;
  }
  if (line.operands.size() > 2) {
    viewing.error = "a database and one frame at most ('" + line.operands[2] + "' is more)";
    return viewing;
  }
  viewing.database = line.operands[0];
  if (line.operands.size() == 2) viewing.frame = DatabaseTag(line.operands[1]);
  if (viewing.index.empty()) viewing.index = format::IndexPathFor(viewing.database);
  viewing.error = console::LongNameError({&viewing.database, &viewing.index});
  return viewing;
}

int AnswerLfviewCommandLine(const PosixViewing& viewing, std::FILE* out, std::FILE* err) {
  return console::AnswerCommandLine("lfview", LfviewUsage().c_str(), viewing.error, viewing.help,
                                    viewing.Version, out, err);
}

int AnswerMissingFrame(const PosixViewing& viewing, std::FILE* err) {
  if (viewing.frame.empty() || !platform::ReadableFileExists(viewing.database) ||
      !platform::ReadableFileExists(viewing.index)) {
    return -1;
  }
  std::vector<std::string> tags;
  if (!ReadIndexTags(viewing.index, tags)) return -1;
  // Looked up as the display looks it up: cut to a tag's length, compared
  // without regard to the case of A to Z.
  const std::string wanted = viewing.frame.substr(0, platform::kMaxTagLength);
  const platform::String wanted_capitals = console::UpperCase(wanted);
  for (const std::string& tag : tags) {
    if (console::UpperCase(tag) == wanted_capitals.view()) return -1;
  }
  const std::vector<std::string_view> views(tags.begin(), tags.end());
  std::vector<std::string_view> nearest;
  for (std::size_t k : format::NearestTags(wanted, views)) nearest.push_back(views[k]);
  std::string message =
      "lfview: " + console::ShownName(viewing.database) + " has no frame " + Quoted(wanted);
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    message += i == 0 ? "; did you mean " : i + 1 == nearest.size() ? " or " : ", ";
    message += Quoted(nearest[i]);
  }
  message += nearest.empty() ? "\n" : "?\n";
  std::fputs(message.c_str(), err);
  return exitNoSuchFrame;
}

ViewerOptions SettledViewerOptions(const PosixViewing& viewing) {
  ViewerOptions options;
  options.DatabaseName = viewing.database;
  options.IndexName = viewing.index;
  options.FrameName = viewing.frame;
  options.FirstSwitch = "1";
  return options;
}

}  // namespace lf::viewer
