// LFVIEW, the hypertext viewer: the DOS form (every word a "/" switch, or
// none) or the POSIX form (`lfview [OPTIONS] DATABASE [FRAME]`).
#include <string>
#include <vector>

#include "console/posix_form.h"
#include "console/program.h"
#include "viewer/driver.h"
#include "viewer/posix_form.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (!lf::console::ChoosesPosixForm(words)) {
    return lf::console::RunConsoleProgram(argc, argv, lf::viewer::LfviewMain);
  }
  lf::viewer::PosixViewing viewing = lf::viewer::ReadLfviewCommandLine(words);
  int answered = lf::viewer::AnswerLfviewCommandLine(viewing, stdout, stderr);
  if (answered >= 0) return answered;
  int missing = lf::viewer::AnswerMissingFrame(viewing, stderr);
  if (missing >= 0) return missing;
  lf::viewer::ViewerOptions options = lf::viewer::SettledViewerOptions(viewing);
  return lf::console::RunConsoleProgram(argc, argv, [&](lf::platform::ConsoleBackend* backend) {
    return lf::viewer::ViewWith(backend, &options);
  });
}
