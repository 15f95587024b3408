// No message is kept once it has been shown and printed: the memory a
// compile holds does not grow with the number of its messages.  Read from
// the C library's count of bytes in use, sampled at every message (the
// peak itself, on a source of millions, is a benchmark figure: make bench).
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <string>

#include "compiler/diagnostics.h"
#include "compiler/driver.h"
#include "platform/base/halt.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

using namespace lf::compiler;

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define LF_MALLOC_COUNTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LF_MALLOC_COUNTS 0
#endif
#endif
#ifndef LF_MALLOC_COUNTS
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
#define LF_MALLOC_COUNTS 1
#else
#define LF_MALLOC_COUNTS 0
#endif
#endif

#if LF_MALLOC_COUNTS
// The bytes in use at the first message of the run, and the most at any.
struct InUseAtMessages : MessageSink {
  InUseAtMessages() { SetMessageSink(this); }
  ~InUseAtMessages() override { SetMessageSink(nullptr); }
  void Reported(const ReportedMessage&) override {
    std::size_t now = mallinfo2().uordblks;
    if (first == 0) first = now;
    most = std::max(most, now);
  }
  std::size_t first = 0;
  std::size_t most = 0;
};

// The growth of the bytes in use from the first message of a compile to
// its last, over one frame whose lines past the 23rd are each a warning.
std::size_t GrowthWith(int warnings) {
  ScratchDirectory scratch;
  std::string source = ":Long\r\n";
  for (int l = 1; l <= 23 + warnings; ++l) source += "line\r\n";
  scratch.Write("long.txt", source);
  scratch.Write("lfx.cfg", kConfigLines);
  CompilerOptions options;
  options.SourceName = "LONG.TXT";
  options.DatabaseName = "LONG.HYP";
  options.IndexName = "LONG.HYX";
  options.PrintChoice = "N";
  options.ErrorChoice = "S";
  options.ConfigName = "LFX.CFG";
  options.BatchChoice = "N";
  InUseAtMessages sampler;
  int code = lf::platform::RunProgram([&] { return CompileWith(nullptr, &options); });
  EXPECT_EQ(code, kExitCompiled);
  return sampler.most - sampler.first;
}

TEST(MessageMemoryTest, DoesNotGrowWithTheNumberOfMessages) {
  std::size_t few = GrowthWith(1000);
  std::size_t many = GrowthWith(50000);
  EXPECT_LT(many, few + 64 * 1024) << "1,000 warnings: " << few << " bytes; 50,000: " << many;
}
#endif

}  // namespace
