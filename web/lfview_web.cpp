// LFVIEW's entry in a browser.  The page starts the viewer with a command
// tail, as a shell started lfview, once it has put the hypertext's database
// and index into the viewer's file system; the same routine runs again when
// the reader starts again.  The screen, keys and mouse are the web backend's.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "console/program.h"
#include "platform/base/cp437.h"
#include "viewer/driver.h"

extern "C" {

// The command tail as CP437 bytes (a frame name from the page's address may
// hold any of them).  Answers the exit code lfview would have ended with.
EMSCRIPTEN_KEEPALIVE int LfwebRun(const std::uint8_t* tail, int length) {
  std::string command(reinterpret_cast<const char*>(tail), static_cast<std::size_t>(length));
  char name[] = "lfview";
  char* argv[] = {name, command.data(), nullptr};
  return lf::console::RunConsoleProgram(2, argv, lf::viewer::LfviewMain);
}

// The glyph of a CP437 code, so that the page draws what the terminal draws.
EMSCRIPTEN_KEEPALIVE unsigned LfwebGlyph(int code) {
  return static_cast<unsigned>(lf::platform::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
}

}  // extern "C"
