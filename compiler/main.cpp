// LFX, the hypertext compiler.
#include "compiler/driver.h"
#include "console/program.h"

int main(int argc, char** argv) {
  return lf::console::RunConsoleProgram(argc, argv, lf::compiler::LfxMain);
}
