#include "viewer/posix_form.h"

#include "console/posix_form.h"
#include "format/index_path.h"
#include "platform/cp437.h"

namespace lf::viewer {

const char* const kLfviewUsage =
    "Usage: lfview [OPTIONS] DATABASE [FRAME]\n"
    "Show the hypertext DATABASE (a .HYP file), from its frame FRAME (a tag,\n"
    "any characters) or else from its first frame.\n"
    "\n"
    "  -i, --index INDEX  read the index from INDEX (default: DATABASE with .HYX,\n"
    "                     found without regard to case)\n"
    "  -h, --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "Keys: arrows move, Enter opens, Backspace closes, Esc returns to the first\n"
    "frame, q quits, / finds a text, n finds it again, g goes to a frame, r lists\n"
    "what links here, any other key explains.  The mouse moves, left opens,\n"
    "right closes.\n"
    "Exit codes: 0 ended normally; 50 not a terminal; 53 database not found;\n"
    "54 index not found; 55 the display ended with an error; 64 a command line\n"
    "lfview cannot read.  The DOS form (lfview /DTOUR.HYP /ITOUR.HYX /1) works\n"
    "as before.  See lfview(1).\n";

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

}  // namespace

PosixViewing ReadLfviewCommandLine(const std::vector<std::string>& words) {
  PosixViewing viewing;
  console::PosixCommandLine line = console::ReadPosixCommandLine(words, kLfviewOptions);
  viewing.Error = line.Error;
  for (const console::PosixCommandLine::Given& given : line.Options) {
    if (given.Which == kIndex) viewing.Index = given.Value;
    if (given.Which == kHelp) viewing.Help = true;
    if (given.Which == kVersion) viewing.Version = true;
  }
  if (!viewing.Error.empty() || viewing.Help || viewing.Version) return viewing;
  viewing.Error = console::MixedFormError(line.Operands, "DIF");
  if (!viewing.Error.empty()) return viewing;
  if (line.Operands.empty()) {
    viewing.Error = "no database named";
    return viewing;
  }
  if (line.Operands.size() > 2) {
    viewing.Error = "a database and one frame at most ('" + line.Operands[2] + "' is more)";
    return viewing;
  }
  viewing.Database = line.Operands[0];
  if (line.Operands.size() == 2) viewing.Frame = DatabaseTag(line.Operands[1]);
  if (viewing.Index.empty()) viewing.Index = format::IndexPathFor(viewing.Database);
  viewing.Error = console::LongNameError({&viewing.Database, &viewing.Index});
  return viewing;
}

int AnswerLfviewCommandLine(const PosixViewing& viewing, std::FILE* out, std::FILE* err) {
  return console::AnswerCommandLine("lfview", kLfviewUsage, viewing.Error, viewing.Help,
                                    viewing.Version, out, err);
}

ViewerOptions SettledViewerOptions(const PosixViewing& viewing) {
  ViewerOptions options;
  options.DatabaseName = viewing.Database;
  options.IndexName = viewing.Index;
  options.FrameName = viewing.Frame;
  options.FirstSwitch = "1";
  return options;
}

}  // namespace lf::viewer
