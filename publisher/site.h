// A published site written as the compiler writes its outputs: every file to
// a temporary beside its target, then all of them renamed into place as one
// set, so that a reader of the site gets the old file or the new one, never a
// part, and a publish that fails leaves the previous site as it was.
//
// Inside the directory nothing is opened or written through a symbolic
// link: a rename replaces a link itself, and the files lfweb keeps for
// itself (kLockName, kManifestName) are opened without following one; a
// link standing at one of those is removed and the file made anew.  The
// manifest lists what the last publish wrote; a file it does not list (an
// author's own index.html or stylesheet, a link, a pipe) is in the way and
// replaced only when `force` is given.  Publishes into one directory take
// turns on the lock, which the system releases when a publisher dies; the
// next publish removes what a killed one left.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace lf::publisher {

inline constexpr const char* kLockName = ".lfweb-lock";
inline constexpr const char* kManifestName = ".lfweb-manifest";
// The prefix of the directory a publish writes its temporaries in.
inline constexpr const char* kStagingPrefix = ".lfweb-new.";

// One file of the site.
struct SiteFile {
  std::string name;  // the name in the directory
  std::string bytes;
  // The file it was read from, when publishing that very file in place
  // counts as replacing a file of lfweb's own (0 when none).
  dev_t source_device = 0;
  ino_t source_inode = 0;
};

// lfweb's exit codes for a publish.
enum : int {
  exitPublished = 0,
  exitNotFound = 1,     // an input or the viewer's files missing, a name refused
  exitDamaged = 2,      // the database or the index damaged, or not a pair
  exitInTheWay = 3,     // a file lfweb did not write stands where it writes
  exitDirectory = 4,    // a name it writes is taken by a directory
  exitWriteFailed = 5,  // the site could not be written; the old one stays
};

// Writes `files` (and the manifest) into `directory`, made when missing.
// Problems go to `err` as "lfweb: " lines; answers one of the codes above.
int PublishSite(const std::string& directory, const std::vector<SiteFile>& files, bool force,
                std::FILE* err);

// A name as lfweb's messages show it: control characters (C0, DEL and C1)
// written as \xHH, so that no name can move the cursor or change colours.
std::string Shown(const std::string& name);

}  // namespace lf::publisher
