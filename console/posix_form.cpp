/*
 * Decides whether a command line is in the POSIX form, splits one that is into options and
 * operands, and words the replies to the user. The reader matches each option against the caller's
 * table and records it by its index there, in the order given, with problems returned as text in
 * the result. The two operand checks likewise return a message, or an empty string for no
 * complaint. Nothing is kept between calls.
 */
#include "console/posix_form.h"

#include "platform/dos/dos_names.h"

namespace lf::console {

namespace {

// The option of the table with that short letter or long name, or npos.
std::size_t FindShort(const std::vector<PosixOption>& table, char letter) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Letter 0 marks an option without a short form, so a zero byte in a word must not match it.
    if (table[i].letter != 0 && table[i].letter == letter) return i;
  }
  return std::string::npos;
}

std::size_t FindLong(const std::vector<PosixOption>& table, std::string_view name) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The word "--=x" yields an empty name, which would otherwise match an option that has only a
    // letter.
    if (!table[i].name.empty() && table[i].name == name) return i;
  }
  return std::string::npos;
}

}  // namespace

bool ChoosesPosixForm(const std::vector<std::string>& words) {
  // The first word alone decides: after a DOS first word the whole tail is
  // the DOS grammar's, blanks after a switch letter and bare words included.
  if (words.empty()) return false;
  const std::string& first = words.front();
  // A word beginning with "/" is a DOS switch unless a file of that name
  // exists; a directory does not count, so /bin stays the switch /B with
  // the value IN.
  return first.empty() || first[0] != '/' || platform::HostFileExists(first);
}

PosixCommandLine ReadPosixCommandLine(const std::vector<std::string>& words,
                                      const std::vector<PosixOption>& table) {
  PosixCommandLine line;
  bool options_end = false;
  // The first error ends the reading; what was collected before it stays in the result.
  for (std::size_t i = 0; i < words.size() && line.error.empty(); ++i) {
    const std::string& word = words[i];
    // A lone "-" and an empty word are operands, and options may still follow an operand until
    // "--" is met.
    if (options_end || word.size() < 2 || word[0] != '-') {
      line.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    if (word[1] == '-') {
      std::string_view body = std::string_view(word).substr(2);
      std::size_t equals = body.find('=');
      // Without "=" the position is npos and the whole body is the name; "--out=a=b" splits at the
      // first "=" into "out" and "a=b".
      std::string_view name = body.substr(0, equals);
      std::size_t which = FindLong(table, name);
      if (which == std::string::npos) {
        line.error = "unknown option '--" + std::string(name) + "'";
        break;
      }
      PosixCommandLine::Given given{which, "", equals != std::string_view::npos};
      if (given.has_value) given.Value = body.substr(equals + 1);
      if (table[which].takes == PosixOption::kFlag && given.has_value) {
        line.error = "option '--" + std::string(name) + "' takes no value";
      } else if (table[which].takes == PosixOption::kValue && !given.has_value) {
        if (i + 1 == words.size()) {
          line.error = "option '--" + std::string(name) + "' needs a value";
        } else {
          // Advancing i consumes the next word as the value, even one that begins with "-". An
          // option that is neither kFlag nor kValue never gets here: it takes a value only after
          // "=".
          given.Value = words[++i];
          given.has_value = true;
        }
      }
      line.Options.push_back(given);
      continue;
    }
    // Short options, possibly grouped; one that takes a value ends the group.
    for (std::size_t k = 1; k < word.size(); ++k) {
      std::size_t which = FindShort(table, word[k]);
      if (which == std::string::npos) {
        line.error = std::string("unknown option '-") + word[k] + "'";
        // Leaves only the group; the error text then stops the outer loop.
        break;
      }
      PosixCommandLine::Given given{which, "", false};
      if (table[which].takes != PosixOption::kFlag) {
        // If a is a flag and o takes a value, "-aofile" gives a, then o with "file"; "-ao file"
        // gives the same through the next word.
        if (k + 1 < word.size()) {
          given.Value = word.substr(k + 1);
          given.has_value = true;
        } else if (table[which].takes == PosixOption::kValue) {
          if (i + 1 == words.size()) {
            line.error = std::string("option '-") + word[k] + "' needs a value";
            break;
          }
          given.Value = words[++i];
          given.has_value = true;
        }
        line.Options.push_back(given);
        break;
      }
      line.Options.push_back(given);
    }
  }
  return line;
}

// The slash is kept, so a file name can be appended directly: "a/b" gives "a/", "/b" gives "/",
// and "b" gives "".
std::string DirectoryOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// An error outranks help, and help outranks version; -1 means nothing was answered and the program
// should go on.
int AnswerCommandLine(std::string_view program, const char* usage, const std::string& error,
                      bool help, bool version, std::FILE* out, std::FILE* err) {
  std::string name(program);
  if (!error.empty()) {
    // The error may quote the user's words, so its control characters are escaped before printing.
    std::fprintf(err, "%s: %s\n%s", name.c_str(), ShownName(error).c_str(), usage);
    return kExitUsage;
  }
  if (help) {
    std::fputs(usage, out);
    return 0;
  }
  if (version) {
    std::fprintf(out, "%s (Lanternfolio) %s\n", name.c_str(),
                 std::string(kLanternfolioVersion).c_str());
    return 0;
  }
  return -1;
}

std::string MixedFormError(const std::vector<std::string>& operands, std::string_view letters) {
  // An operand needs a successor to be suspect, and i + 1 keeps the test from wrapping on an empty
  // list.
  for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
    const std::string& word = operands[i];
    if (word.size() != 2 || word[0] != '/' || platform::HostFileExists(word)) continue;
    // Small letters are raised before the lookup, so `letters` must hold capitals: "/o" is sought
    // as "O".
    char letter = word[1] >= 'a' && word[1] <= 'z' ? static_cast<char>(word[1] - 32) : word[1];
    if (letters.find(letter) == std::string_view::npos) continue;
    return "'" + word + " " + operands[i + 1] + "' mixes the two forms: the POSIX form takes " +
           "no switches, and a DOS command line begins with its first switch (" + word +
           operands[i + 1] + ")";
  }
  return "";
}

std::string LongNameError(std::initializer_list<const std::string*> names) {
  for (const std::string* name : names) {
    // Counts bytes; a name of exactly kFileNameLength passes.
    if (name->size() > platform::kFileNameLength) {
      return "'" + *name + "' is longer than the " + std::to_string(platform::kFileNameLength) +
             " characters a file name may have";
    }
  }
  return "";
}

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (char c : name) {
    // As unsigned, bytes from 0x80 up pass unchanged, keeping UTF-8 text whole; a signed char
    // would make them negative and escape them.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code != 0x7F) {
      shown += c;
      continue;
    }
    switch (c) {
      case '\t':
        shown += "\\t";
        break;
      case '\n':
        shown += "\\n";
        break;
      case '\r':
        shown += "\\r";
        break;
      default: {
        const char* const digits = "0123456789ABCDEF";
        shown += "\\x";
        // Always two digits: byte 27 becomes "\x1B".
        shown += digits[code >> 4];
        shown += digits[code & 0xF];
      }
    }
  }
  return shown;
}

}  // namespace lf::console
