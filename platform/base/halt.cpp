#include "platform/base/halt.h"

#include <utility>

namespace lf::platform {

namespace {

// The report of the last halt, for the program entry to write on standard
// error once the terminal is given back.
std::string last_halt_report;

}  // namespace

void Halt(int code) {
  throw ProgramHalt{code, ""};
}

void HaltWithReport(int code, std::string report) {
  throw ProgramHalt{code, std::move(report)};
}

int RunProgram(const std::function<int()>& main_routine) {
  last_halt_report.clear();
  try {
    return main_routine();
  } catch (ProgramHalt& halt) {
    last_halt_report = std::move(halt.report);
    return halt.code;
  }
}

const std::string& LastHaltReport() {
  return last_halt_report;
}

}  // namespace lf::platform
