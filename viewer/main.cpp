// The LFVIEW program entry: the host's command tail and backend, then the
// viewer's main routine.
#include "console/program.h"
#include "viewer/driver.h"

int main(int argc, char** argv) {
  return RunConsoleProgram(argc, argv, LfviewMain);
}
