/*
 * Gathers the names a compilation reads and writes into two lists, pairing a name with its role
 * and file identity, so that clashes are found by identity and not by spelling. OutputClash tests
 * outputs against inputs first, then outputs among themselves, and words the first match as a
 * message. BatchFileClash holds one further name against both lists. Both build the lists anew
 * from the options on every call.
 */
#include "compiler/run_files.h"

#include <vector>

#include "compiler/command_line.h"
#include "compiler/diagnostics.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/printer.h"

namespace lf::compiler {

namespace {

// The order of the members matters: identity is initialized from name, so name must be declared
// before it.
struct RunFile {
  std::string_view role;
  std::string name;  // as handed to the host
  // What the same-file rule compares, found once however many files the
  // name is compared with.
  platform::FileIdentity identity = platform::IdentifyFile(name);
};

// An empty configuration name stands for the built-in configuration: no file.
std::vector<RunFile> Inputs(const CompilerOptions& Options) {
  std::vector<RunFile> inputs = {{"the source text file", OpenName(Options.SourceName).str()}};
  if (!Options.ConfigName.empty()) {
    inputs.push_back({"the configuration file", OpenName(Options.ConfigName).str()});
  }
  return inputs;
}

std::vector<RunFile> Outputs(const CompilerOptions& Options) {
  std::vector<RunFile> outputs = {{"the hypertext database", OpenName(Options.DatabaseName).str()},
                                  {"the hypertext index", OpenName(Options.IndexName).str()}};
  std::string printer = platform::PrinterFile();
  // An empty printer name adds no entry, so the list holds two or three files.
  if (RunPrints(Options) && !printer.empty()) outputs.push_back({"the printer file", printer});
  return outputs;
}

std::string Named(const RunFile& file) {
  return std::string(file.role) + " (" + file.name + ")";
}

}  // namespace

bool RunPrints(const CompilerOptions& Options) {
  return ListingChosen(Options.PrintChoice) || ErrorRouteChosen(Options.ErrorChoice) != erScreen;
}

std::string OutputClash(const CompilerOptions& Options) {
  std::vector<RunFile> inputs = Inputs(Options);
  std::vector<RunFile> outputs = Outputs(Options);
  for (const RunFile& input : inputs) {
    for (const RunFile& output : outputs) {
      if (!platform::SameFile(output.identity, input.identity)) continue;
      std::string text = Named(output) + " would overwrite " + Named(input) + ".";
      // Roles begin with a lower-case "the" to fit mid-sentence; the capital is set for the role
      // that opens the message.
      text[0] = 'T';
      return text;
    }
  }
  // Meets each pair once: with three outputs, 1-0, 2-0, then 2-1.
  for (std::size_t later = 1; later < outputs.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (!platform::SameFile(outputs[later].identity, outputs[earlier].identity)) continue;
      std::string text =
          Named(outputs[later]) + " would overwrite " + Named(outputs[earlier]) + ".";
      text[0] = 'T';
      return text;
    }
  }
  return {};
}

std::string_view BatchFileClash(const CompilerOptions& Options, std::string_view file_name) {
  const platform::FileIdentity batch_file = platform::IdentifyFile(file_name);
  for (const auto& files : {Inputs(Options), Outputs(Options)}) {
    for (const RunFile& file : files) {
      // The role views a string literal, so it outlives the lists built for this loop.
      if (platform::SameFile(batch_file, file.identity)) return file.role;
    }
  }
  return {};
}

}  // namespace lf::compiler
