// LFX, the hypertext compiler.
#include "compiler/driver.h"
#include "console/program.h"

int main(int argc, char** argv) {
  return RunConsoleProgram(argc, argv, LfxMain);
}
