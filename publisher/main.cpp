// lfweb: publishes a compiled hypertext for a web server.
#include <string>
#include <vector>

#include "platform/dos/command_tail.h"
#include "publisher/publish.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  return lf::publisher::LfwebMain(words, lf::platform::ExecutablePath(argv[0]), stdout, stderr);
}
