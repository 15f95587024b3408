#include "console/program.h"

#include <cstdio>

#include "console/console.h"
#include "console/posix_form.h"
#include "platform/base/halt.h"
#include "platform/dos/command_tail.h"
#include "platform/screen/host_backend.h"

namespace lf::console {

int RunConsoleProgram(int argc, char** argv,
                      const std::function<int(platform::ConsoleBackend* backend)>& program) {
  platform::SetCommandTail(platform::JoinArguments(argc, argv));
  std::unique_ptr<platform::ConsoleBackend> backend = platform::MakeHostBackend();
  int code = platform::RunProgram([&] { return program(backend.get()); });
  // What the program wrote last is shown before the terminal is given back.
  // A program that never started the console on this backend has nothing
  // of its own on it to show.
  if (&Backend() == backend.get()) PresentScreen();
  backend->Shutdown();
  const std::string& report = platform::LastHaltReport();
  // A file name in the report is shown with its control characters escaped.
  if (!report.empty()) std::fprintf(stderr, "%s\n", ShownName(report).c_str());
  return code;
}

}  // namespace lf::console
