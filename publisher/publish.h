// lfweb, the publish command: reads its command line, finds the hypertext
// and the viewer's files, and writes the site (site.h) of a compiled
// hypertext: a static page for every frame (pages.h), the viewer, the
// database and index whole, and the database in pieces.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lf::publisher {

extern const char* const kLfwebUsage;

// The whole run: `words` are the arguments after the program's name,
// `program` the program's own file (the viewer's files are found from it).
// Answers the exit code (site.h, or 64 for a command line it cannot read).
int LfwebMain(const std::vector<std::string>& words, const std::string& program, std::FILE* out,
              std::FILE* err);

}  // namespace lf::publisher
