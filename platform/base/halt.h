// Ending a program with an exit code.
//
// Every way a program ends early (an exit code from a dialog, the table
// overflow, a run-time I/O error) goes through Halt.  Halt never returns: it
// unwinds to RunProgram, which the program entry (and every test that runs a
// whole program in-process) uses to turn the halt into an exit code.
#pragma once

#include <functional>
#include <string>

namespace lf::platform {

// Thrown by Halt and caught only by RunProgram.
struct ProgramHalt {
  int code;
  std::string report;  // a line for standard error, or empty
};

[[noreturn]] void Halt(int code);

// Halts with a one-line report (a run-time error) that the program entry
// writes on standard error once the terminal is given back.
[[noreturn]] void HaltWithReport(int code, std::string report);

// Runs a program's main routine: its return value, or the code it halted
// with, is the exit code.  The report of the last halt (empty when there was
// none) stays readable in LastHaltReport until the next RunProgram.
int RunProgram(const std::function<int()>& main_routine);
const std::string& LastHaltReport();

}  // namespace lf::platform
