#include "compiler/posix_form.h"

#include <map>
#include <string_view>

#include "compiler/diagnostics.h"
#include "compiler/driver.h"
#include "compiler/exit_codes.h"
#include "compiler/markdown.h"
#include "compiler/options.h"
#include "compiler/parser.h"
#include "console/posix_form.h"
#include "format/index_path.h"
#include "platform/base/cp437.h"
#include "platform/base/halt.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/printer.h"
#include "platform/dos/text_file.h"

namespace lf::compiler {

const char* const kLfxUsage =
    "Usage: lfx [OPTIONS] SOURCE...\n"
    "Compile the hypertext SOURCE into a database and an index beside it\n"
    "(docs/help.txt gives docs/help.HYP and docs/help.HYX), or one or more\n"
    "Markdown files (*.md, *.markdown) into one.\n"
    "\n"
    "  -o, --output DATABASE  write the database to DATABASE (default: SOURCE\n"
    "                         with .HYP; the index is then named after it)\n"
    "      --index INDEX      write the index to INDEX (default: DATABASE with .HYX)\n"
    "  -c, --config FILE      take the window colours and border from FILE\n"
    "                         (default: LFX.CFG beside SOURCE, in the current\n"
    "                         directory, the installed one, else built-in ones)\n"
    "      --listing[=FILE]   write a numbered listing of SOURCE to FILE\n"
    "                         (default: standard output)\n"
    "      --from=markdown    read the sources as Markdown, whatever their names\n"
    "      --emit-source FILE write the hypertext source the Markdown becomes\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "\n"
    "Messages go to standard error as FILE:LINE: warning|error: TEXT\n"
    "(FILE:LINE:COLUMN: for Markdown).\n"
    "Exit codes: 0 compiled; 1 source not found; 2 configuration not found;\n"
    "3 errors in the source; 4, 5, 6 a bad configuration line; 7 an output would\n"
    "overwrite an input; 8 the source changed while it was compiled; 64 a\n"
    "command line lfx cannot read.\n"
    "The DOS form (lfx /SHELP.TXT, or lfx alone for the option screens) works\n"
    "as before.  See lfx(1).\n";

namespace {

enum { kOutput, kIndex, kConfig, kListing, kHelp, kVersion, kFrom, kEmitSource };
const std::vector<console::PosixOption> kLfxOptions = {
    {'o', "output", console::PosixOption::kValue},
    {0, "index", console::PosixOption::kValue},
    {'c', "config", console::PosixOption::kValue},
    {0, "listing", console::PosixOption::kOptionalValue},
    {'h', "help", console::PosixOption::kFlag},
    {0, "version", console::PosixOption::kFlag},
    {0, "from", console::PosixOption::kValue},
    {0, "emit-source", console::PosixOption::kValue},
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
  PosixReport(const PosixCompilation& request, std::FILE* err,
              const MarkdownSource* markdown = nullptr,
              const std::vector<MarkdownFile>* files = nullptr)
      : request_(request), err_(err), markdown_(markdown), files_(files) {
    SetMessageSink(this);
  }
  ~PosixReport() override {
    Flush();
    SetMessageSink(nullptr);
  }
  PosixReport(const PosixReport&) = delete;
  PosixReport& operator=(const PosixReport&) = delete;

  void Problem(const RunProblem& problem) override {
    std::string where = problem.file.empty() ? "lfx" : console::ShownName(problem.file);
    if (problem.Line > 0) where += ":" + std::to_string(problem.Line);
    Append(where);
    block_ += problem.fatal ? ": error: " : ": warning: ";
    Append(ShownText(problem.Text));
    block_ += '\n';
    ++(problem.fatal ? errors : warnings);
    // A problem may be the last thing the run says before it ends.
    Flush();
  }

  void Reported(const ReportedMessage& message) override {
    // The set's first frame is where the reader starts: no button need lead there.
    if (markdown_ != nullptr && message.number == 5 && message.Line == 1) return;
    if (markdown_ != nullptr) {
      Write(message, "");
      return;
    }
    if (later_.empty() && (!message.shown.empty() || message.Line <= 0)) {
      Write(message, message.shown);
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
      if (message.shown.empty() && message.Line > 0) unshown[message.Line];
    }
    unshown = LinesOf(request_.Source, unshown);
    for (const ReportedMessage& message : later_) {
      Write(message, message.shown.empty() ? unshown[message.Line] : message.shown);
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
    if (markdown_ != nullptr) {
      // The made source's line stands for the Markdown it came from.
      MarkdownPlace place;
      if (message.Line > 0 && static_cast<std::size_t>(message.Line) <= markdown_->places.size()) {
        place = markdown_->places[message.Line - 1];
      }
      WriteAt(*files_, place, message.fatal, platform::Cp437ToUtf8(message.Text));
      ++(message.fatal ? errors : warnings);
      return;
    }
    std::string line = std::to_string(message.Line);
    Append(Place(message.Line, message.Column));
    block_ += message.fatal ? " error: " : " warning: ";
    Append(platform::Cp437ToUtf8(message.Text));
    block_ += '\n';
    if (!text.empty()) {
      AppendLineNumber(message.Line);
      Append(platform::Cp437ToUtf8(text));
      block_ += '\n';
    }
    for (const MessageNote& note : message.notes) {
      Append(Place(note.Line, note.Column));
      block_ += " note: ";
      Append(platform::Cp437ToUtf8(note.Text));
      block_ += '\n';
    }
    ++(message.fatal ? errors : warnings);
    if (block_.size() >= kBlockBytes) Flush();
  }

  // Text as a C string shows it: up to its first NUL, if any.
  void Append(std::string_view text) { block_ += text.substr(0, text.find('\0')); }

  // "nnnnn | ": the line number right-aligned in 5, before a shown line.
  void AppendLineNumber(std::int32_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 5) block_.append(5 - digits.size(), ' ');
    block_ += digits;
    block_ += " | ";
  }

  // Standard error takes the messages a block at a time: a run of millions
  // of them costs a write for every few hundred, not two for each.
  void Flush() {
    if (block_.empty()) return;
    std::fwrite(block_.data(), 1, block_.size(), err_);
    block_.clear();
  }

 public:
  // FILE:LINE:COLUMN: KIND: TEXT and the Markdown line under it.
  void WriteAt(const std::vector<MarkdownFile>& files, const MarkdownPlace& place, bool fatal,
               const std::string& text) {
    const MarkdownFile& file = files[static_cast<std::size_t>(place.file)];
    Append(file.name);
    block_ += ":" + std::to_string(place.Line) + ":" + std::to_string(place.Column) +
              (fatal ? ": error: " : ": warning: ");
    Append(text);
    block_ += '\n';
    std::string_view all = file.Text;
    std::size_t at = 0;
    for (std::int32_t n = 1; n < place.Line && at != std::string_view::npos; ++n) {
      at = all.find('\n', at);
      if (at != std::string_view::npos) ++at;
    }
    if (place.Line >= 1 && at != std::string_view::npos && at < all.size()) {
      std::string_view line = all.substr(at, all.find('\n', at) - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      AppendLineNumber(place.Line);
      Append(line);
      block_ += '\n';
    }
    if (block_.size() >= kBlockBytes) Flush();
  }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  const PosixCompilation& request_;
  std::FILE* err_;
  const MarkdownSource* markdown_;
  const std::vector<MarkdownFile>* files_;
  std::vector<ReportedMessage> later_;
  std::string block_;  // messages not yet written
};

// Restores the printer to LPT1 however the run ends.
struct ListingTarget {
  explicit ListingTarget(const PosixCompilation& request) {
    if (request.listing) platform::PrintToFile(request.listing_file);
  }
  ~ListingTarget() { platform::PrintToLpt1(); }
};

// Reads every file of a Markdown set and makes its hypertext source.
// Answers the exit code of a run that ends here (a file not found, an
// output that would overwrite a source, a set too large), else -1.
int ReadMarkdownSet(const PosixCompilation& request, std::vector<MarkdownFile>& files,
                    MarkdownSource& markdown, std::FILE* err) {
  for (const std::string& name : request.sources) {
    MarkdownFile file;
    file.name = name;
    std::FILE* in = platform::ReadableFileExists(name)
                        ? std::fopen(platform::HostPath(name).c_str(), "rb")
                        : nullptr;
    if (in == nullptr) {
      std::fprintf(err, "lfx: Source text file (%s) not found.\n", name.c_str());
      return kExitSourceMissing;
    }
    char block[65536];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) {
      file.Text.append(block, n);
    }
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
      std::fprintf(err, "lfx: Source text file (%s) could not be read.\n", name.c_str());
      return kExitSourceMissing;
    }
    files.push_back(std::move(file));
  }
  // Nothing written may be one of the sources, nor another output.
  std::vector<std::pair<std::string, std::string>> outputs = {
      {"the hypertext database", request.database}, {"the hypertext index", request.index}};
  if (!request.emit_source.empty()) outputs.push_back({"the emitted source", request.emit_source});
  if (request.listing && !request.listing_file.empty()) {
    outputs.push_back({"the listing", request.listing_file});
  }
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    for (const std::string& source : request.sources) {
      if (!platform::SameFile(outputs[o].second, source)) continue;
      std::string text = outputs[o].first + " (" + outputs[o].second +
                         ") would overwrite the Markdown source (" + source + ").";
      text[0] = 'T';
      std::fprintf(err, "lfx: %s\n", text.c_str());
      return kExitSameFile;
    }
    for (std::size_t earlier = 0; earlier < o; ++earlier) {
      if (!platform::SameFile(outputs[o].second, outputs[earlier].second)) continue;
      std::string text = outputs[o].first + " (" + outputs[o].second + ") would overwrite " +
                         outputs[earlier].first + " (" + outputs[earlier].second + ").";
      text[0] = 'T';
      std::fprintf(err, "lfx: %s\n", text.c_str());
      return kExitSameFile;
    }
  }
  markdown = MakeMarkdownSource(files);
  if (!markdown.too_large.empty()) {
    std::fprintf(err, "lfx: %s\n", markdown.too_large.c_str());
    std::fprintf(err, "lfx: %s: 1 error, 0 warnings; compilation aborted with exit code %d\n",
                 request.Source.c_str(), kExitFatalErrors);
    return kExitFatalErrors;
  }
  return -1;
}

// The hypertext source of a Markdown set, written whole.
void WriteEmittedSource(const PosixCompilation& request, const MarkdownSource& markdown) {
  platform::TextFile out;
  out.Create(request.emit_source);
  std::string_view text = markdown.Text;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    out.WriteLine(text.substr(at, end - at));
    at = end + 1;
  }
  out.Close();
}

}  // namespace

PosixCompilation ReadLfxCommandLine(const std::vector<std::string>& words) {
  PosixCompilation request;
  console::PosixCommandLine line = console::ReadPosixCommandLine(words, kLfxOptions);
  request.error = line.error;
  for (const console::PosixCommandLine::Given& given : line.Options) {
    switch (given.which) {
      case kOutput:
        request.database = given.Value;
        break;
      case kIndex:
        request.index = given.Value;
        break;
      case kConfig:
        request.config = given.Value;
        break;
      case kListing:
        request.listing = true;
        request.listing_file = given.Value;
        break;
      case kHelp:
        request.help = true;
        break;
      case kVersion:
        request.Version = true;
        break;
      case kFrom:
        if (given.Value == "markdown") {
          request.markdown = true;
        } else if (given.Value != "hypertext") {
          request.error = "--from takes markdown or hypertext, not '" + given.Value + "'";
        }
        break;
      case kEmitSource:
        request.emit_source = given.Value;
        break;
    }
  }
  if (!request.error.empty() || request.help || request.Version) return request;
  request.error = console::MixedFormError(line.operands, "SDIPECB");
  if (!request.error.empty()) return request;
  if (line.operands.empty()) {
    request.error = "no source file named";
    return request;
  }
  request.markdown = request.markdown || IsMarkdownName(line.operands[0]);
  if (line.operands.size() > 1 && !request.markdown) {
    request.error = "one source file at a time ('" + line.operands[1] + "' is a second)";
    return request;
  }
  if (!request.emit_source.empty() && !request.markdown) {
    request.error = "--emit-source is for Markdown sources";
    return request;
  }
  request.Source = line.operands[0];
  request.sources = line.operands;
  for (const std::string& source : request.sources) {
    request.error = console::LongNameError({&source});
    if (!request.error.empty()) return request;
  }
  if (request.database.empty()) request.database = platform::WithExtension(request.Source, ".HYP");
  if (request.index.empty()) request.index = format::IndexPathFor(request.database);
  request.error = console::LongNameError(
      {&request.Source, &request.database, &request.index, &request.config, &request.emit_source});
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
    if (candidate.name.empty() || !platform::ReadableFileExists(candidate.name)) continue;
    // A longer name would be cut when the file is opened: another file.
    if (candidate.name.size() <= platform::kFileNameLength) return candidate;
    if (too_long.empty()) too_long = candidate.name;
  }
  if (!too_long.empty()) {
    return {"", "the built-in defaults (" + too_long + " has a name over " +
                    std::to_string(platform::kFileNameLength) + " characters)"};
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
  int answered = console::AnswerCommandLine("lfx", kLfxUsage, request.error, request.help,
                                            request.Version, out, err);
  if (answered >= 0) return answered;

  ConfigurationChoice config = request.config.empty()
                                   ? FindConfiguration(request.Source, installed_config)
                                   : ConfigurationChoice{request.config, "named by -c"};
  if (config.name.empty()) {
    std::fprintf(err, "lfx: configuration: %s\n", console::ShownName(config.where).c_str());
  } else {
    std::fprintf(err, "lfx: configuration: %s (%s)\n", console::ShownName(config.name).c_str(),
                 console::ShownName(config.where).c_str());
  }

  // A Markdown set is read whole and made into one hypertext source before
  // anything is written.
  std::vector<MarkdownFile> files;
  MarkdownSource markdown;
  if (request.markdown) {
    int early = ReadMarkdownSet(request, files, markdown, err);
    if (early >= 0) return early;
  }

  CompilerOptions options;
  options.SourceName = request.Source;
  options.DatabaseName = request.database;
  options.IndexName = request.index;
  options.PrintChoice = request.listing ? "Y" : "N";
  options.ErrorChoice = "S";
  options.ConfigName = config.name;
  options.BatchChoice = "N";
  ListingTarget listing(request);
  // No screen: the run's window output goes nowhere, and what it reports
  // reaches standard error through the sink.  The run's same-file rule
  // covers the listing file too.
  PosixReport report(request, err, request.markdown ? &markdown : nullptr, &files);
  for (const MarkdownProblem& problem : markdown.problems) {
    report.WriteAt(files, problem.place, false, platform::Cp437ToUtf8(problem.Text));
    ++report.warnings;
  }
  int code = platform::RunProgram([&] {
    int compiled = CompileWith(nullptr, &options, request.markdown ? &markdown.Text : nullptr);
    if (compiled == kExitCompiled && !request.emit_source.empty()) {
      WriteEmittedSource(request, markdown);
    }
    return compiled;
  });

  report.Finish();
  std::size_t errors = report.errors;
  std::size_t warnings = report.warnings;
  if (!platform::LastHaltReport().empty()) {
    std::fprintf(err, "lfx: %s\n", console::ShownName(platform::LastHaltReport()).c_str());
    ++errors;
  }
  std::string named = request.sources.size() > 1
                          ? console::ShownName(request.Source) + " and " +
                                Plural(request.sources.size() - 1, "other file")
                          : console::ShownName(request.Source);
  std::string summary =
      "lfx: " + named + ": " + Plural(errors, "error") + ", " + Plural(warnings, "warning");
  if (code == 0) {
    summary += "; wrote " + console::ShownName(request.database) + " and " +
               console::ShownName(request.index);
    if (!request.emit_source.empty()) summary += " and " + console::ShownName(request.emit_source);
  } else {
    summary += "; compilation aborted with exit code " + std::to_string(code);
  }
  std::fprintf(err, "%s\n", summary.c_str());
  return code;
}

}  // namespace lf::compiler
