// The same-file rule: nothing a run writes (database, index, the printer
// file when it prints, the batch file) is a file it reads or another file
// it writes, by any spelling, link or device.  A clash ends the run with
// code 7 before anything is created, or is refused at the batch dialog;
// either way nothing on disk changes.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "compiler/run_files.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

namespace {

const std::string& kConfig = kConfigLines;
// Two frames that link to each other, so a run that is not refused compiles them and has a real
// database and index to write.
const std::string kSource =
    ":Welcome\r\nRead the \\Topics\\ first\r\n:Topics\r\nBack to \\Welcome\\ now\r\n";
// Appended to the expected text of the refusals. That text is compared with the very end of the
// output, so anything written after the exit message fails the case.
const std::string kCode7 = "\nHyperText Compiler terminating with code 7\n";

// Every entry of a directory tree: a file's bytes, a link's target, or the
// kind of anything else.
void Snapshot(const std::string& dir, std::map<std::string, std::string>& entries) {
  // A directory that cannot be opened adds no entries and reports nothing.
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // Following "." or ".." would make the recursion below loop back on itself.
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    // lstat looks at a link itself, where stat would follow it. A dangling link such as L.HYX is
    // thus still recorded, and one to /dev/null is not read as a device.
    struct stat st;
    ::lstat(path.c_str(), &st);
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      // readlink adds no terminating zero, so the string is built from the returned length; a
      // failure returns -1 and gives an empty target.
      ssize_t n = ::readlink(path.c_str(), target, sizeof target);
      entries[path] = "link to " + std::string(target, n > 0 ? n : 0);
    } else if (S_ISDIR(st.st_mode)) {
      // The directory gets an entry of its own, so even an empty one that appears or vanishes
      // shows as a difference.
      entries[path] = "directory";
      Snapshot(path, entries);
    } else {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      std::string bytes;
      // The int keeps EOF apart from a data byte of 0xFF, which a char might not.
      for (int c; f && (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
      if (f) std::fclose(f);
      // The inode number is part of the entry, so a file replaced by a new one with the same bytes
      // still counts as a change.
      entries[path] = "file " + std::to_string(st.st_ino) + ": " + bytes;
    }
  }
  ::closedir(d);
}

// Paths are relative to the current directory, so the scratch directory must be current when this
// is called. The map sorts by path, which makes two snapshots comparable whatever order readdir
// returns.
std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> entries;
  Snapshot(".", entries);
  return entries;
}

// Whether keys is empty also selects the check: without keys the run must end with code 7 and said
// must close the output; with keys the batch dialog must refuse the name and said may stand
// anywhere in it.
struct ClashCase {
  const char* name;
  std::function<void()> setup;  // run in the scratch directory beside help.txt and lfx.cfg
  std::string tail;
  std::string keys;  // typed at the batch dialog
  std::string said;  // the end of what the run wrote
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const ClashCase& c, std::ostream* os) {
  *os << c.name;
}

// The defaults give a run without listing, printer messages or batch dialog: Tail("help.txt",
// "X.HYP", "X.HYX") yields "/Shelp.txt /DX.HYP /IX.HYX /PN /ES /Clfx.cfg /BN".
std::string Tail(const std::string& source, const std::string& database, const std::string& index,
                 const std::string& choices = "/PN /ES", const std::string& config = "lfx.cfg",
                 const std::string& batch = "/BN") {
  return "/S" + source + " /D" + database + " /I" + index + " " + choices + " /C" + config + " " +
         batch;
}

// Fills setup where the two standard files are enough; calling an empty std::function would throw.
void Nothing() {}

// clang-format off
const ClashCase kClashes[] = {
    {"DatabaseIsTheSource", Nothing, Tail("help.txt", "HELP.TXT", "help.hyx"), "",
     "The hypertext database (HELP.TXT) would overwrite the source text file (HELP.TXT)." + kCode7},
    {"IndexIsTheSourceByDotPath", Nothing, Tail("help.txt", "help.hyp", ".\\help.txt"), "",
     "The hypertext index (.\\HELP.TXT) would overwrite the source text file (HELP.TXT)." + kCode7},
    {"DatabaseIsTheSourceByDotDot", [] { ::mkdir("sub", 0755); },
     Tail("help.txt", "sub\\..\\Help.Txt", "help.hyx"), "",
     "The hypertext database (SUB\\..\\HELP.TXT) would overwrite the source text file (HELP.TXT)." +
         kCode7},
    {"DatabaseIsTheSourceByDrive", Nothing, Tail("help.txt", "C:HELP.TXT", "help.hyx"), "",
     "The hypertext database (C:HELP.TXT) would overwrite the source text file (HELP.TXT)." + kCode7},
    {"DatabaseIsTheSourceThroughASymlink", [] { ::symlink("help.txt", "link.hyp"); },
     Tail("help.txt", "link.hyp", "help.hyx"), "",
     "The hypertext database (LINK.HYP) would overwrite the source text file (HELP.TXT)." + kCode7},
    {"DatabaseIsTheSourceByAHardLink", [] { ::link("help.txt", "hard.hyp"); },
     Tail("help.txt", "hard.hyp", "help.hyx"), "",
     "The hypertext database (HARD.HYP) would overwrite the source text file (HELP.TXT)." + kCode7},
    {"DatabaseIsTheConfig", Nothing, Tail("help.txt", "lfx.cfg", "help.hyx"), "",
     "The hypertext database (LFX.CFG) would overwrite the configuration file (LFX.CFG)." + kCode7},
    {"IndexIsAMissingConfig", Nothing, Tail("help.txt", "help.hyp", "new.cfg", "/PN /ES", "new.cfg"),
     "", "The hypertext index (NEW.CFG) would overwrite the configuration file (NEW.CFG)." + kCode7},
    {"IndexIsTheDatabase", Nothing, Tail("help.txt", "help.hyp", "HELP.HYP"), "",
     "The hypertext index (HELP.HYP) would overwrite the hypertext database (HELP.HYP)." + kCode7},
    {"IndexIsTheNewDatabaseThroughADanglingSymlink", [] { ::symlink("NEW.HYP", "L.HYX"); },
     Tail("help.txt", "NEW.HYP", "L.HYX"), "",
     "The hypertext index (L.HYX) would overwrite the hypertext database (NEW.HYP)." + kCode7},
    {"IndexIsTheDatabaseDevice",
     [] {
       ::symlink("/dev/null", "null.hyp");
       ::symlink("/dev/null", "null.hyx");
     },
     Tail("help.txt", "null.hyp", "null.hyx"), "",
     "The hypertext index (NULL.HYX) would overwrite the hypertext database (NULL.HYP)." + kCode7},
    {"PrinterIsTheSource", [] { std::rename("help.txt", "LPT1"); },
     Tail("LPT1", "X.HYP", "X.HYX", "/PY /ES"), "",
     "The printer file (LPT1) would overwrite the source text file (LPT1)." + kCode7},
    {"PrinterIsTheDatabase", Nothing, Tail("help.txt", "LPT1", "X.HYX", "/PY /ES"), "",
     "The printer file (LPT1) would overwrite the hypertext database (LPT1)." + kCode7},
    {"PrinterIsTheConfigForMessages", [] { std::rename("lfx.cfg", "lpt1"); },
     Tail("help.txt", "X.HYP", "X.HYX", "/PN /EP", "lpt1"), "",
     "The printer file (LPT1) would overwrite the configuration file (LPT1)." + kCode7},
    {"PrinterIsTheIndexForBothDevices", Nothing, Tail("help.txt", "X.HYP", "LPT1", "/PN /EB"), "",
     "The printer file (LPT1) would overwrite the hypertext index (LPT1)." + kCode7},
    // The batch file is checked where its name is typed: refused there, and
    // asked for again (the script then ends).
    {"BatchFileIsTheSource", [] { std::rename("help.txt", "SRC.BAT"); },
     Tail("src.bat", "X.HYP", "X.HYX", "/PN /ES", "lfx.cfg", "/BY"), "ysrc\r",
     " SRC -- Would overwrite the source text file."},
    {"BatchFileIsTheConfig", [] { std::rename("lfx.cfg", "cfg.bat"); },
     Tail("help.txt", "X.HYP", "X.HYX", "/PN /ES", "cfg.bat", "/BY"), "ycfg\r",
     " CFG -- Would overwrite the configuration file."},
    {"DefaultBatchFileIsTheDatabase", Nothing,
     Tail("help.txt", "ABCDEFNS.BAT", "X.HYX", "/PN /ES", "lfx.cfg", "/BY"), "y\r",
     " ABCDEFNS -- Would overwrite the hypertext database."},
    {"BatchFileIsThePrinterWhenItPrints", [] { ::symlink("LPT1", "PRN.BAT"); },
     Tail("help.txt", "X.HYP", "X.HYX", "/PY /ES", "lfx.cfg", "/BY"), "yprn\r",
     " PRN -- Would overwrite the printer file."},
};
// clang-format on

class ClashTest : public ::testing::TestWithParam<ClashCase> {};

TEST_P(ClashTest, RefusedAndNothingOnDiskChanges) {
  const ClashCase& c = GetParam();
  ScratchDirectory scratch;
  scratch.Write("help.txt", kSource);
  scratch.Write("lfx.cfg", kConfig);
  // Runs after both files are written, since several setups rename or link them.
  c.setup();
  // Taken after the setup, so its links and renames belong to the state that must survive the run.
  std::map<std::string, std::string> before = Snapshot();
  LfxSession session(c.tail);
  session.backend.TypeKeys(c.keys);
  int code = RunProgram([&] { return LfxMain(&session.backend); });
  const std::string written = session.Written();
  if (c.keys.empty()) {
    EXPECT_EQ(code, kExitSameFile) << written;
    // A shorter output would make the subtraction below wrap round and substr throw, so the test
    // stops here with the text shown.
    ASSERT_GE(written.size(), c.said.size()) << written;
    EXPECT_EQ(written.substr(written.size() - c.said.size()), c.said) << written;
  } else {
    // The script holds a single name, so the prompt that follows the refusal finds no more keys
    // and the run ends with this code.
    EXPECT_EQ(code, kInputExhaustedCode) << "the name is asked for again\n" << written;
    EXPECT_NE(written.find(c.said), std::string::npos) << written;
  }
  EXPECT_EQ(Snapshot(), before);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Matrix, ClashTest, ::testing::ValuesIn(kClashes),
                         [](const auto& info) { return std::string(info.param.name); });

// The printer file is no output of a run that prints nothing: a database
// named LPT1 is then an ordinary file.
TEST(SameFileRuleTest, PrinterFileCountsOnlyWhenTheRunPrints) {
  ScratchDirectory scratch;
  scratch.Write("help.txt", kSource);
  scratch.Write("lfx.cfg", kConfig);
  LfxSession session(Tail("help.txt", "LPT1", "help.hyx"));
  EXPECT_EQ(RunProgram([&] { return LfxMain(&session.backend); }), 0) << session.Written();
  // Seven records of 80 bytes, 560 in all, show that LPT1 holds the compiled database and no
  // printer output.
  EXPECT_EQ(scratch.Read("LPT1").size(), 80u * 7);

  CompilerOptions options;
  // A listing (Y) or messages sent to the printer (P or B) each make a run print. "YES" does not
  // count as "Y".
  const struct {
    const char *print, *errors;
    bool prints;
  } choices[] = {
      {"Y", "S", true}, {"N", "P", true}, {"N", "B", true}, {"N", "S", false}, {"YES", "S", false}};
  for (const auto& choice : choices) {
    // Both choices are set on every pass, so sharing one options object carries nothing over from
    // the previous row.
    options.PrintChoice = choice.print;
    options.ErrorChoice = choice.errors;
    EXPECT_EQ(RunPrints(options), choice.prints) << choice.print << " " << choice.errors;
  }
}

// A batch name that clashes is refused; the next one is written, and the
// source is untouched.
TEST(SameFileRuleTest, BatchNameAskedAgainAfterAClash) {
  ScratchDirectory scratch;
  scratch.Write("SRC.BAT", kSource);
  scratch.Write("lfx.cfg", kConfig);
  LfxSession session(Tail("src.bat", "X.HYP", "X.HYX", "/PN /ES", "lfx.cfg", "/BY"));
  // The y asks for a batch file, "src" becomes SRC.BAT and clashes with the source, and "ok"
  // answers the repeated prompt.
  session.backend.TypeKeys("ysrc\rok\r");
  EXPECT_EQ(RunProgram([&] { return LfxMain(&session.backend); }), 0) << session.Written();
  EXPECT_EQ(scratch.Read("SRC.BAT"), kSource);
  // The saved command has its file names in upper case and /BN where the run was given /BY, so
  // running the batch file does not open the batch dialog again.
  EXPECT_EQ(scratch.Read("OK.BAT"), "LFX120 /SSRC.BAT /DX.HYP /IX.HYX /PN /ES /CLFX.CFG /BN\r\n");
}

}  // namespace
