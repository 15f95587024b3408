// The floor under a compile: what any program that reads a source and
// puts a database and index safely in place must do.  It reads SOURCE once,
// writes outputs of the given sizes beside their targets in blocks, syncs
// them and renames them into place, and nothing else.
//   io_floor SOURCE DATABASE DATABASE_BYTES INDEX INDEX_BYTES
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 256 * 1024;

bool ReadAll(const char* name, std::vector<char>& block) {
  int fd = ::open(name, O_RDONLY);
  if (fd < 0) return false;
  ssize_t got = 0;
  while ((got = ::read(fd, block.data(), block.size())) > 0) {
  }
  ::close(fd);
  return got == 0;
}

// The temporary's descriptor and name, written full with `bytes` bytes.
int WriteTemporary(const std::string& target, std::size_t bytes, const std::vector<char>& block,
                   std::string& temp) {
  std::vector<char> name(target.begin(), target.end());
  const char suffix[] = ".XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  int fd = ::mkstemp(name.data());
  if (fd < 0) return -1;
  temp = name.data();
  while (bytes > 0) {
    std::size_t n = bytes < block.size() ? bytes : block.size();
    if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) return -1;
    bytes -= n;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: io_floor SOURCE DATABASE BYTES INDEX BYTES\n");
    return 2;
  }
  std::vector<char> block(kBlock, 'x');
  if (!ReadAll(argv[1], block)) return 1;
  std::string targets[2] = {argv[2], argv[4]};
  std::size_t sizes[2] = {std::strtoul(argv[3], nullptr, 10), std::strtoul(argv[5], nullptr, 10)};
  std::string temps[2];
  int fds[2];
  for (int i = 0; i < 2; ++i) {
    fds[i] = WriteTemporary(targets[i], sizes[i], block, temps[i]);
    if (fds[i] < 0) return 1;
  }
  for (int i = 0; i < 2; ++i) {
    if (::fsync(fds[i]) != 0 || ::close(fds[i]) != 0) return 1;
  }
  for (int i = 0; i < 2; ++i) {
    if (std::rename(temps[i].c_str(), targets[i].c_str()) != 0) return 1;
  }
  return 0;
}
