#include "compiler/posix_form.h"

#include <map>
#include <string_view>

#include "compiler/diagnostics.h"
#include "compiler/driver.h"
#include "compiler/options.h"
#include "compiler/parser.h"
#include "console/posix_form.h"
#include "format/index_path.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/halt.h"
#include "platform/printer.h"

namespace lf::compiler {

const char* const kLfxUsage =
    "Usage: lfx [OPTIONS] SOURCE\n"
    "Compile the hypertext SOURCE into a database and an index beside it\n"
    "(docs/help.txt gives docs/help.HYP and docs/help.HYX).\n"
    "\n"
    "  -o, --output DATABASE  write the database to DATABASE (default: SOURCE\n"
    "                         with .HYP; the index is then named after it)\n"
    "      --index INDEX      write the index to INDEX (default: DATABASE with .HYX)\n"
    "  -c, --config FILE      take the window colours and border from FILE\n"
    "                         (default: LFX.CFG beside SOURCE, in the current\n"
    "                         directory, the installed one, else built-in ones)\n"
    "      --listing[=FILE]   write a numbered listing of SOURCE to FILE\n"
    "                         (default: standard output)\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "\n"
    "Messages go to standard error as FILE:LINE: warning|error: TEXT.\n"
    "Exit codes: 0 compiled; 1 source not found; 2 configuration not found;\n"
    "3 errors in the source; 4, 5, 6 a bad configuration line; 7 an output would\n"
    "overwrite an input; 8 the source changed while it was compiled; 64 a\n"
    "command line lfx cannot read.\n"
    "The DOS form (lfx /SHELP.TXT, or lfx alone for the option screens) works\n"
    "as before.  See lfx(1).\n";

namespace {

enum { kOutput, kIndex, kConfig, kListing, kHelp, kVersion };
const std::vector<console::PosixOption> kLfxOptions = {
    {'o', "output", console::PosixOption::kValue},
    {0, "index", console::PosixOption::kValue},
    {'c', "config", console::PosixOption::kValue},
    {0, "listing", console::PosixOption::kOptionalValue},
    {'h', "help", console::PosixOption::kFlag},
    {0, "version", console::PosixOption::kFlag},
};

// A problem's text as standard error shows it: a file name in it may be
// the shell's UTF-8 while the rest is CP437, and its control characters are
// escaped (console::ShownName) rather than drawn as glyphs.
std::string ShownText(std::string_view text) {
  platform::Utf8Check check;
  check.Feed(text);
  std::string shown = console::ShownName(text);
  return check.ReadsAsUtf8() ? shown : platform::Cp437ToUtf8(shown);
}

std::string Plural(std::size_t n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// The lines of the source that messages refer to without showing them,
// read again through the compiler's own reader.
std::map<std::int32_t, std::string> LinesOf(const std::string& source,
                                            std::map<std::int32_t, std::string> wanted) {
  if (wanted.empty()) return wanted;
  platform::TextFile file;
  if (!file.TryOpen(source)) return wanted;
  platform::String line;
  std::int32_t number = 0;
  std::int32_t last = wanted.rbegin()->first;
  while (number < last && ReadSourceLine(file, false, line, number) != lkEnd) {
    auto found = wanted.find(number);
    if (found != wanted.end()) found->second = line.str();
  }
  return wanted;
}

// Writes what the run reports on standard error as it comes, counting
// errors and warnings.  A message that shows no line is followed by the line
// it concerns: the line just read when it is that one; else (the checks at
// the end of pass 1, bounded by the tables) read again once the run is
// over.  Nothing grows with the number of messages.
class PosixReport : public MessageSink {
 public:
  PosixReport(const PosixCompilation& request, std::FILE* err) : request_(request), err_(err) {
    SetMessageSink(this);
  }
  ~PosixReport() override {
    Flush();
    SetMessageSink(nullptr);
  }
  PosixReport(const PosixReport&) = delete;
  PosixReport& operator=(const PosixReport&) = delete;

  void Problem(const RunProblem& problem) override {
    std::string where = problem.File.empty() ? "lfx" : console::ShownName(problem.File);
    if (problem.Line > 0) where += ":" + std::to_string(problem.Line);
    block_ += where + ": " + (problem.Fatal ? "error" : "warning") + ": " +
              ShownText(problem.Text) + "\n";
    ++(problem.Fatal ? errors : warnings);
    // A problem may be the last thing the run says before it ends.
    Flush();
  }

  void Reported(const ReportedMessage& message) override {
    if (later_.empty() && (!message.Shown.empty() || message.Line <= 0)) {
      Write(message, message.Shown);
    } else if (later_.empty() && message.Line == LineNumber && !SourceLine.empty()) {
      Write(message, SourceLine.str());
    } else {
      later_.push_back(message);
    }
  }

  // The messages kept for their lines, once the run is over.
  void Finish() {
    std::map<std::int32_t, std::string> unshown;
    for (const ReportedMessage& message : later_) {
      if (message.Shown.empty() && message.Line > 0) unshown[message.Line];
    }
    unshown = LinesOf(request_.Source, unshown);
    for (const ReportedMessage& message : later_) {
      Write(message, message.Shown.empty() ? unshown[message.Line] : message.Shown);
    }
    later_.clear();
    Flush();
  }

  std::size_t errors = 0;
  std::size_t warnings = 0;

 private:
  // FILE:LINE: or, where the column is known, FILE:LINE:COLUMN:.
  std::string Place(std::int32_t line, int column) const {
    std::string place = console::ShownName(request_.Source) + ":" + std::to_string(line) + ":";
    if (column > 0) place += std::to_string(column) + ":";
    return place;
  }

  void Write(const ReportedMessage& message, const std::string& text) {
    std::string line = std::to_string(message.Line);
    block_ += Place(message.Line, message.Column);
    block_ += message.Fatal ? " error: " : " warning: ";
    block_ += platform::Cp437ToUtf8(message.Text);
    block_ += '\n';
    if (!text.empty()) {
      if (line.size() < 5) block_.append(5 - line.size(), ' ');
      block_ += line;
      block_ += " | ";
      block_ += platform::Cp437ToUtf8(text);
      block_ += '\n';
    }
    for (const MessageNote& note : message.Notes) {
      block_ += Place(note.Line, note.Column);
      block_ += " note: ";
      block_ += platform::Cp437ToUtf8(note.Text);
      block_ += '\n';
    }
    ++(message.Fatal ? errors : warnings);
    if (block_.size() >= kBlockBytes) Flush();
  }

  // Standard error takes the messages a block at a time: a run of millions
  // of them costs a write for every few hundred, not two for each.
  void Flush() {
    if (block_.empty()) return;
    std::fwrite(block_.data(), 1, block_.size(), err_);
    block_.clear();
  }

  static constexpr std::size_t kBlockBytes = 64 * 1024;
  const PosixCompilation& request_;
  std::FILE* err_;
  std::vector<ReportedMessage> later_;
  std::string block_;  // messages not yet written
};

// Restores the printer to LPT1 however the run ends.
struct ListingTarget {
  explicit ListingTarget(const PosixCompilation& request) {
    if (request.Listing) platform::PrintToFile(request.ListingFile);
  }
  ~ListingTarget() { platform::PrintToLpt1(); }
};

}  // namespace

PosixCompilation ReadLfxCommandLine(const std::vector<std::string>& words) {
  PosixCompilation request;
  console::PosixCommandLine line = console::ReadPosixCommandLine(words, kLfxOptions);
  request.Error = line.Error;
  for (const console::PosixCommandLine::Given& given : line.Options) {
    switch (given.Which) {
      case kOutput:
        request.Database = given.Value;
        break;
      case kIndex:
        request.Index = given.Value;
        break;
      case kConfig:
        request.Config = given.Value;
        break;
      case kListing:
        request.Listing = true;
        request.ListingFile = given.Value;
        break;
      case kHelp:
        request.Help = true;
        break;
      case kVersion:
        request.Version = true;
        break;
    }
  }
  if (!request.Error.empty() || request.Help || request.Version) return request;
  request.Error = console::MixedFormError(line.Operands, "SDIPECB");
  if (!request.Error.empty()) return request;
  if (line.Operands.empty()) {
    request.Error = "no source file named";
    return request;
  }
  if (line.Operands.size() > 1) {
    request.Error = "one source file at a time ('" + line.Operands[1] + "' is a second)";
    return request;
  }
  request.Source = line.Operands[0];
  if (request.Database.empty()) request.Database = platform::WithExtension(request.Source, ".HYP");
  if (request.Index.empty()) request.Index = format::IndexPathFor(request.Database);
  request.Error =
      console::LongNameError({&request.Source, &request.Database, &request.Index, &request.Config});
  return request;
}

ConfigurationChoice FindConfiguration(const std::string& source, const std::string& installed) {
  std::string directory = console::DirectoryOf(source);
  const ConfigurationChoice candidates[] = {
      {directory + "LFX.CFG",
       directory.empty() ? "beside the source, in the current directory" : "beside the source"},
      {"LFX.CFG", "in the current directory"},
      {installed, "the installed default"},
  };
  std::string too_long;
  for (const ConfigurationChoice& candidate : candidates) {
    if (candidate.Name.empty() || !platform::ReadableFileExists(candidate.Name)) continue;
    // A longer name would be cut when the file is opened: another file.
    if (candidate.Name.size() <= console::kFileNameLength) return candidate;
    if (too_long.empty()) too_long = candidate.Name;
  }
  if (!too_long.empty()) {
    return {"", "the built-in defaults (" + too_long + " has a name over " +
                    std::to_string(console::kFileNameLength) + " characters)"};
  }
  return {"", "the built-in defaults (no LFX.CFG found)"};
}

std::string InstalledConfiguration(const std::string& executable) {
  // <prefix>/bin/lfx: the prefix is the folder above the program's own.
  std::string bin = console::DirectoryOf(executable);
  if (bin.size() < 2) return "";
  std::string prefix = console::DirectoryOf(std::string_view(bin).substr(0, bin.size() - 1));
  if (prefix.empty()) return "";
  return prefix + "share/lanternfolio/LFX.CFG";
}

int LfxPosixMain(const std::vector<std::string>& words, const std::string& installed_config,
                 std::FILE* out, std::FILE* err) {
  PosixCompilation request = ReadLfxCommandLine(words);
  int answered = console::AnswerCommandLine("lfx", kLfxUsage, request.Error, request.Help,
                                            request.Version, out, err);
  if (answered >= 0) return answered;

  ConfigurationChoice config = request.Config.empty()
                                   ? FindConfiguration(request.Source, installed_config)
                                   : ConfigurationChoice{request.Config, "named by -c"};
  if (config.Name.empty()) {
    std::fprintf(err, "lfx: configuration: %s\n", console::ShownName(config.Where).c_str());
  } else {
    std::fprintf(err, "lfx: configuration: %s (%s)\n", console::ShownName(config.Name).c_str(),
                 console::ShownName(config.Where).c_str());
  }

  CompilerOptions options;
  options.SourceName = request.Source;
  options.DatabaseName = request.Database;
  options.IndexName = request.Index;
  options.PrintChoice = request.Listing ? "Y" : "N";
  options.ErrorChoice = "S";
  options.ConfigName = config.Name;
  options.BatchChoice = "N";
  ListingTarget listing(request);
  // No screen: the run's window output goes nowhere, and what it reports
  // reaches standard error through the sink.  The run's same-file rule
  // covers the listing file too.
  PosixReport report(request, err);
  int code = platform::RunProgram([&] { return CompileWith(nullptr, &options); });

  report.Finish();
  std::size_t errors = report.errors;
  std::size_t warnings = report.warnings;
  if (!platform::LastHaltReport().empty()) {
    std::fprintf(err, "lfx: %s\n", console::ShownName(platform::LastHaltReport()).c_str());
    ++errors;
  }
  std::string summary = "lfx: " + console::ShownName(request.Source) + ": " +
                        Plural(errors, "error") + ", " + Plural(warnings, "warning");
  if (code == 0) {
    summary += "; wrote " + console::ShownName(request.Database) + " and " +
               console::ShownName(request.Index);
  } else {
    summary += "; compilation aborted with exit code " + std::to_string(code);
  }
  std::fprintf(err, "%s\n", summary.c_str());
  return code;
}

}  // namespace lf::compiler
