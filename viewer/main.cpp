// The LFVIEW program entry: the host's command tail and backend, then the
// viewer's main routine.
#include "console/program.h"
#include "viewer/driver.h"

int main(int argc, char** argv) {
  return lf::console::RunConsoleProgram(argc, argv, lf::viewer::LfviewMain);
}
