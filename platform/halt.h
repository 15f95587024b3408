// Ending a program with an exit code.
//
// Every way a program ends early (an exit code from a dialog, the table
// overflow, a run-time I/O error) goes through Halt.  Halt never returns: it
// unwinds to RunProgram, which the program entry (and every test that runs a
// whole program in-process) uses to turn the halt into an exit code.
#pragma once

#include <functional>

// Thrown by Halt and caught only by RunProgram.
struct ProgramHalt {
  int code;
};

[[noreturn]] void Halt(int code);

// Runs a program's main routine: its return value, or the code it halted
// with, is the exit code.  Presents the console before returning, so what the
// program wrote stays on the terminal.
int RunProgram(const std::function<int()>& main_routine);
