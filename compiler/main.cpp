// LFX, the hypertext compiler: the DOS form (every word a "/" switch, or
// none) or the POSIX form (`lfx [OPTIONS] SOURCE`).
#include <string>
#include <vector>

#include "compiler/driver.h"
#include "compiler/posix_form.h"
#include "console/posix_form.h"
#include "console/program.h"
#include "platform/dos/command_tail.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (lf::console::ChoosesPosixForm(words)) {
    return lf::compiler::LfxPosixMain(
        words, lf::compiler::InstalledConfiguration(lf::platform::ExecutablePath(argv[0])), stdout,
        stderr);
  }
  return lf::console::RunConsoleProgram(argc, argv, lf::compiler::LfxMain);
}
