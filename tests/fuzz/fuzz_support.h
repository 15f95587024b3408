// What the fuzz targets share: a scratch directory private to the process,
// whole-file reads and writes, and the check that ends a run when an input
// breaks a promise of the code under test.
//
// Several fuzzing processes (and the replay tests, under ctest -j) run at
// once, so no target may use a file of the current directory that another
// process could touch: each process makes its own directory once, under the
// system's temporary directory, and removes it when it ends.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// The process's scratch directory, made at the first call; an absolute
// path ending in "/".
inline const std::string& ScratchPath() {
  static const std::string path = [] {
    std::string base = std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/lf_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    static std::string made;
    made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern + "/";
  }();
  return path;
}

// Makes the scratch directory current for one input and the previous one
// current again afterwards, for the units that write into the current
// directory (the printer's LPT1).  libFuzzer writes its corpus and crash
// files between inputs, so they still land where it was started.
class InScratchDirectory {
 public:
  InScratchDirectory() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(ScratchPath());
  }
  ~InScratchDirectory() { std::filesystem::current_path(previous_); }
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

inline void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

inline std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
  std::fclose(f);
  return bytes;
}

// A broken promise: says which, and aborts so that libFuzzer keeps the input
// and the replay test fails.
[[noreturn]] inline void Broken(std::string_view what) {
  std::fprintf(stderr, "broken invariant: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void Require(bool holds, std::string_view what) {
  if (!holds) Broken(what);
}

}  // namespace fuzz
