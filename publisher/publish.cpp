/*
 * Runs the lfweb command from its words to its exit code. LfwebMain reads the command line, finds
 * the viewer's files, the database and the index, and has ReadHypertext check the pair. It then
 * gathers the whole site in memory as a list of named files: database pieces, the pair, the viewer
 * and the pages. Only when every name has proved unique does PublishSite receive the list, so an
 * earlier failure ends the run before the directory is handed on. Each failure found here gives
 * one line on err and its own return.
 */
#include "publisher/publish.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "console/posix_form.h"
#include "format/index_path.h"
#include "platform/dos/dos_names.h"
#include "publisher/hypertext.h"
#include "publisher/pages.h"
#include "publisher/site.h"

namespace lf::publisher {

const char* const kLfwebUsage =
    "Usage: lfweb [OPTIONS] DATABASE [INDEX] DIRECTORY\n"
    "Publish the hypertext DATABASE (a .HYP file) and its INDEX (default: DATABASE\n"
    "with .HYX, both found without regard to case) into DIRECTORY, made when\n"
    "missing, for a static web server: an HTML page for every frame, the viewer,\n"
    "and the database and index.\n"
    "\n"
    "      --force       replace files in DIRECTORY that lfweb did not write\n"
    "      --lang=LANG   the language of the pages (default: en)\n"
    "  -h, --help        show this help and exit\n"
    "      --version     show the version and exit\n"
    "\n"
    "Exit codes: 0 published; 1 a file not found, a name that cannot be published,\n"
    "or no directory; 2 a damaged database or index, or not a pair; 3 a file lfweb\n"
    "did not write is in the way; 4 a name taken by a directory; 5 the site could\n"
    "not be written (it is as it was); 64 a command line lfweb cannot read.  See\n"
    "lfweb(1).\n";

namespace {

// These values are matched against given.which and stand in the order of kLfwebOptions; a new
// option must take the same place in both.
enum { kForce, kLang, kHelp, kVersion };
const std::vector<console::PosixOption> kLfwebOptions = {
    {0, "force", console::PosixOption::kFlag},
    {0, "lang", console::PosixOption::kValue},
    {'h', "help", console::PosixOption::kFlag},
    {0, "version", console::PosixOption::kFlag},
};

// The files of the viewer a site serves, from the web build: the page
// fetches the viewer compressed, and plain where the browser cannot inflate.
const char* const kViewerFiles[] = {"lfview.js",      "lfview.wasm",     "lfview.js.gz",
                                    "lfview.wasm.gz", "lanternfolio.js", "lanternfolio.css",
                                    "lfstatic.css"};

// The three paths stay empty when error is set or when help or version is asked for.
struct Request {
  std::string database, index, directory;
  std::string lang = "en";
  bool force = false, help = false, Version = false;
  std::string error;
};

// A language tag as HTML's lang takes it: letters, digits and "-".
bool LanguageTag(const std::string& tag) {
  // "en" and "de-CH" pass; "-en", "en-" and an empty value do not.
  if (tag.empty() || tag.size() > 35 || tag.front() == '-' || tag.back() == '-') return false;
  for (char c : tag) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return true;
}

Request ReadCommandLine(const std::vector<std::string>& words) {
  Request request;
  console::PosixCommandLine line = console::ReadPosixCommandLine(words, kLfwebOptions);
  request.error = line.error;
  // Options are taken in the order given, so the last --lang wins.
  for (const console::PosixCommandLine::Given& given : line.Options) {
    if (given.which == kForce) request.force = true;
    if (given.which == kLang) request.lang = given.Value;
    if (given.which == kHelp) request.help = true;
    if (given.which == kVersion) request.Version = true;
  }
  // Returning before the operands are counted lets --help work without a database or directory.
  if (!request.error.empty() || request.help || request.Version) return request;
  if (!LanguageTag(request.lang)) {
    request.error = "'" + request.lang + "' is not a language tag (such as en or de-CH)";
  } else if (line.operands.size() < 2) {
    request.error = "a database and a directory are needed";
  } else if (line.operands.size() > 3) {
    request.error =
        "a database, an index and a directory at most ('" + line.operands[3] + "' is more)";
  } else {
    request.database = line.operands[0];
    request.directory = line.operands.back();
    // With two operands the index path is derived from the database's; with three the middle one
    // is the index.
    request.index =
        line.operands.size() == 3 ? line.operands[1] : format::IndexPathFor(request.database);
  }
  return request;
}

std::string BaseName(const std::string& path) {
  // Without a slash rfind answers npos, and npos + 1 wraps to 0, so the whole path is the name.
  return path.substr(path.rfind('/') + 1);
}

bool RegularFile(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts as one.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file a name gives, or else the one in its directory whose name
// differs only in letter case, as the viewer finds it; empty when none.
std::string FindFile(const std::string& path) {
  // An exact match wins over names that differ in case.
  if (RegularFile(path)) return path;
  const std::string dir = console::DirectoryOf(path);
  const std::string base = BaseName(path);
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) return "";
  std::string found;
  while (const dirent* entry = ::readdir(listing)) {
    // The directory is joined without adding a slash, so dir must be empty or end in one. If
    // several names match, the first that readdir yields is taken, and that order is not defined.
    if (::strcasecmp(entry->d_name, base.c_str()) == 0 && RegularFile(dir + entry->d_name)) {
      found = dir + entry->d_name;
      break;
    }
  }
  ::closedir(listing);
  return found;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  // An empty file is a success with no bytes: the failed insertion marks the string stream, not
  // the input.
  return !in.bad();
}

std::string Upper(std::string name) {
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The viewer's files: beside the program in files/ in a build, or under
// share/lanternfolio/web once installed.
std::string ViewerDirectory(const std::string& program, std::string& looked) {
  const std::string here = console::DirectoryOf(program);
  const std::string candidates[] = {here + "files", here + "../share/lanternfolio/web"};
  for (const std::string& dir : candidates) {
    bool all = true;
    // A directory counts only when it holds every viewer file; a partly filled one is passed over
    // for the next.
    for (const char* name : kViewerFiles) all = all && RegularFile(dir + "/" + name);
    if (all) return dir;
  }
  looked = candidates[0] + " and " + candidates[1];
  return "";
}

void Say(std::FILE* err, const std::string& line) {
  std::fprintf(err, "lfweb: %s\n", Shown(line).c_str());
}

}  // namespace

int LfwebMain(const std::vector<std::string>& words, const std::string& program, std::FILE* out,
              std::FILE* err) {
  const Request request = ReadCommandLine(words);
  int answered = console::AnswerCommandLine("lfweb", kLfwebUsage, Shown(request.error),
                                            request.help, request.Version, out, err);
  // A negative answer means the command line left nothing to say and the publishing goes on.
  if (answered >= 0) return answered;

  std::string looked;
  const std::string viewer = ViewerDirectory(program, looked);
  if (viewer.empty()) {
    Say(err, "the viewer's files are missing (looked in " + looked + ")");
    return exitNotFound;
  }
  const std::string database_file = FindFile(request.database);
  if (database_file.empty()) {
    Say(err, "HyperText database (" + request.database + ") not found");
    return exitNotFound;
  }
  const std::string index_file = FindFile(request.index);
  if (index_file.empty()) {
    Say(err, "HyperText index (" + request.index + ") not found");
    return exitNotFound;
  }

  // The page names the files in its markup and its addresses: DOS names.
  Site site;
  // The published name comes from the file found, not from the word typed: books/guide.hyp is
  // published as GUIDE.HYP.
  site.database = Upper(BaseName(database_file));
  site.index = Upper(BaseName(index_file));
  site.lang = request.lang;
  site.Title = platform::WithExtension(site.database, "");
  for (const std::string& name : {site.database, site.index}) {
    // A hidden name would be taken for one of lfweb's own files.
    if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") != std::string::npos ||
        name[0] == '.') {
      Say(err, name +
                   ": a published file's name may hold only letters, digits, '.', '_' and '-', "
                   "and begin with no '.'");
      return exitNotFound;
    }
  }
  // Directories and letter case are gone by now, so a/GUIDE and b/guide collide here although they
  // are different files.
  if (site.database == site.index) {
    Say(err, "the database and the index have the same name (" + site.database + ")");
    return exitNotFound;
  }

  std::string database, index;
  if (!ReadWhole(database_file, database) || !ReadWhole(index_file, index)) {
    Say(err, "cannot read " + (database.empty() ? database_file : index_file));
    return exitNotFound;
  }
  Hypertext hypertext;
  // An empty or truncated database is refused here, so the loop below makes at least one piece.
  if (std::string problem = ReadHypertext(database, index, hypertext); !problem.empty()) {
    Say(err, database_file + ", " + index_file + ": " + problem);
    return exitDamaged;
  }
  site.database_size = database.size();

  // The database's pieces and the pair whole go in first, the pages that
  // name them after, as one set.
  std::vector<SiteFile> files;
  // A database of 160000 bytes gives .000 and .001 of 65536 bytes each and .002 with the remaining
  // 28928.
  for (std::size_t at = 0, n = 0; at < database.size(); at += kPieceSize, ++n) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%03zu", n);
    files.push_back({site.database + suffix, database.substr(at, kPieceSize)});
  }
  struct stat st;
  files.push_back({site.database, database});
  // The device and inode record which file on disk the bytes came from. They go to files.back(),
  // so this must directly follow the push of that file; if stat fails the fields keep their
  // defaults.
  if (::stat(database_file.c_str(), &st) == 0) {
    files.back().source_device = st.st_dev;
    files.back().source_inode = st.st_ino;
  }
  files.push_back({site.index, index});
  if (::stat(index_file.c_str(), &st) == 0) {
    files.back().source_device = st.st_dev;
    files.back().source_inode = st.st_ino;
  }
  for (const char* name : kViewerFiles) {
    SiteFile file{name, ""};
    if (!ReadWhole(viewer + "/" + name, file.bytes)) {
      Say(err, "cannot read the viewer's file " + viewer + "/" + name);
      return exitNotFound;
    }
    files.push_back(std::move(file));
  }
  for (const Frame& frame : hypertext.frames) {
    // The first frame is known by its address, here and in StaticPage, so the loop must go by
    // reference; a copy would never be the first and no index.html would be made.
    const bool first = &frame == &hypertext.frames.front();
    files.push_back({PageName(frame.Tag, first), StaticPage(hypertext, frame, site)});
  }
  // A database with only its header record is valid, and its site still needs an index.html.
  if (hypertext.frames.empty()) files.push_back({"index.html", EmptyPage(site)});

  // Every name once, whatever its case, as a web server on any file system
  // serves it.
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Each file is compared with those before it, which meets every pair once. Frames tagged Intro
    // and INTRO give Intro.html and INTRO.html and are refused, as is a database named INDEX.HTML
    // beside the first frame's page.
    for (std::size_t j = 0; j < i; ++j) {
      if (::strcasecmp(files[i].name.c_str(), files[j].name.c_str()) == 0 ||
          ::strcasecmp(files[i].name.c_str(), kManifestName) == 0 ||
          ::strcasecmp(files[i].name.c_str(), kLockName) == 0) {
        Say(err, files[i].name + ": two of the published files would have this name");
        return exitNotFound;
      }
    }
  }

  // PublishSite's result is the program's exit code; the summary on out appears only on success.
  const int code = PublishSite(request.directory, files, request.force, err);
  if (code == exitPublished) {
    std::fprintf(out,
                 "lfweb: %s holds %s and %s, a page for each of its %zu frames and the viewer: "
                 "serve it and open index.html\n",
                 Shown(request.directory).c_str(), site.database.c_str(), site.index.c_str(),
                 hypertext.frames.size());
  }
  return code;
}

}  // namespace lf::publisher
