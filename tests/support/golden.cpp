/*
 * Compares output with stored text and gives tests a directory to work in. The comparison is on
 * whole contents; splitting into lines serves only the failure report. A scratch directory changes
 * the current directory of the whole process, so nested ones must end in reverse order, and
 * threads cannot each have their own. Its file helpers use the stored path rather than the current
 * directory.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

void ExpectGolden(const std::string& name, const std::string& actual) {
  std::string path = std::string(LF_SOURCE_DIR) + "/tests/golden/" + name;
  const char* update = std::getenv("LF_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::string expected = ReadWhole(path);
  if (expected == actual) return;
  std::vector<std::string> want = Lines(expected), got = Lines(actual);
  std::ostringstream report;
  report << "golden file " << name << " differs (expected | actual); "
         << "LF_UPDATE_GOLDEN=1 rewrites it\n";
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    // The shorter side is padded with empty lines so that every line of the longer one is shown.
    std::string w = i < want.size() ? want[i] : "", g = i < got.size() ? got[i] : "";
    report << (w == g ? "  " : "! ") << w << " | " << g << "\n";
  }
  ADD_FAILURE() << report.str();
}

ScratchDirectory::ScratchDirectory() {
  char cwd[4096];
  previous_ = getcwd(cwd, sizeof cwd) ? cwd : "/tmp";
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/lftest.XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  path_ = buf.data();
  if (chdir(path_.c_str()) != 0) std::abort();
}

ScratchDirectory::~ScratchDirectory() {
  // The directory is left before it is removed; if that fails, it stays on disk.
  if (chdir(previous_.c_str()) != 0) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
}

std::string ScratchDirectory::Read(const std::string& name) const {
  return ReadWhole(path_ + "/" + name);
}

bool ScratchDirectory::Exists(const std::string& name) const {
  struct stat st;
  // stat follows links, so a dangling link counts as absent here although Entries lists it.
  return stat((path_ + "/" + name).c_str(), &st) == 0;
}

std::vector<std::string> ScratchDirectory::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}
