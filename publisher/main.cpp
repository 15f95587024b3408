// lfweb: publishes a compiled hypertext for a web server.
#include <string>
#include <vector>

#include "console/posix_form.h"
#include "publisher/publish.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  return lf::publisher::LfwebMain(words, lf::console::ExecutablePath(argv[0]), stdout, stderr);
}
