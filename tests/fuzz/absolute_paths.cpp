// Linked into the libFuzzer programs only (not the replays).
//
// libFuzzer writes a find (crash-<hash>, or -minimize_crash's
// minimized-from-<hash>) while the input that gave it still runs, and the
// source target runs each input in a scratch directory of its own: a
// relative artifact path would put the find there, where nobody looks.
// Before libFuzzer reads its flags, the artifact paths given are made
// absolute against the directory the fuzzer was started in, and that
// directory is the prefix when none is given.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // libFuzzer keeps the pointers for the whole run.
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  const std::string here = std::filesystem::current_path().string() + "/";
  bool prefix_given = false;
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    for (std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
      if (arg.starts_with(flag) && !std::string_view(arg).substr(flag.size()).starts_with('/'))
        arg = std::string(flag) + here + arg.substr(flag.size());
    }
    prefix_given = prefix_given || arg.starts_with("-artifact_prefix=");
    args.push_back(arg);
  }
  if (!prefix_given) args.push_back("-artifact_prefix=" + here);
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
  return 0;
}
