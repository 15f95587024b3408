// lfx's POSIX form: `lfx [OPTIONS] SOURCE`.
//
// A thin layer over the compiler's run: it reads the GNU-style command line,
// derives the output names beside the source, finds the configuration, and
// hands settled options to CompileWith, which runs the same passes as the
// DOS form on no screen at all.  What the run reported is then written on
// standard error in the form editors and build tools read
// (FILE:LINE: warning: TEXT, FILE:LINE: error: TEXT, each followed by the
// source line), with one line naming the configuration and a summary line.
// It never asks a question and never offers a batch file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lf::compiler {

// What the command line asks for, once read.
struct PosixCompilation {
  std::string Source;                // the first source
  std::vector<std::string> sources;  // every source (more than one: a Markdown set)
  bool markdown = false;             // --from=markdown, or a first source named *.md, *.markdown
  std::string emit_source;           // --emit-source: the hypertext a Markdown set becomes
  std::string database;              // -o, else Source with .HYP
  std::string index;                 // --index, else Database with .HYX
  std::string config;                // -c, else empty: searched for
  bool listing = false;              // --listing
  std::string listing_file;          // --listing=FILE; empty: standard output
  bool help = false;                 // -h, --help
  bool Version = false;              // --version
  std::string error;                 // what is wrong with the command line, or empty
};

// Reads the words after the program name.
PosixCompilation ReadLfxCommandLine(const std::vector<std::string>& words);

// Where the configuration comes from when -c does not name it: LFX.CFG
// beside the source, else in the current directory, else `installed` (the
// installed default), each found without regard to case; else nothing (an
// empty name), and the built-in defaults are used.  `where` says which, for
// the one line the compiler writes about it.
struct ConfigurationChoice {
  std::string name;
  std::string where;
};
ConfigurationChoice FindConfiguration(const std::string& source, const std::string& installed);

// The installed default configuration of a program at `executable`:
// <prefix>/share/lanternfolio/LFX.CFG for <prefix>/bin/lfx, so that a
// relocated installation still finds its own.
std::string InstalledConfiguration(const std::string& executable);

// The usage lfx prints for --help and, on standard error, for a command line
// it cannot read.
extern const char* const kLfxUsage;

// Runs the POSIX form: messages to `err`, --help, --version and a listing
// without a file name to `out`.  Answers the exit code.
int LfxPosixMain(const std::vector<std::string>& words, const std::string& installed_config,
                 std::FILE* out, std::FILE* err);

}  // namespace lf::compiler
