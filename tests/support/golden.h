// Golden files: expected screens and outputs kept as text under tests/golden.
//
// ExpectGolden compares `actual` with tests/golden/<name>; on a difference it
// prints both side by side.  With LF_UPDATE_GOLDEN=1 in the environment it
// writes the file instead, so a deliberate change is one command and a diff
// to review.
#pragma once

#include <string>
#include <vector>

void ExpectGolden(const std::string& name, const std::string& actual);

// A scratch directory of its own for one test, made current for its
// lifetime; the previous directory is restored and the scratch one removed.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }
  // Writes a file in it (bytes as given).
  void Write(const std::string& name, const std::string& bytes) const;
  // Reads a whole file of it; empty when it does not exist.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of its entries (files, links, directories), sorted; a
  // temporary an output left behind would show here.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
  std::string previous_;
};
