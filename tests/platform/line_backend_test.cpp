// The line backend: plain UTF-8 lines out, keys and lines from the input.
#include "platform/screen/line/line_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/base/halt.h"
#include "tests/support/golden.h"

using namespace lf::platform;

namespace {

// The backend between a pipe for its input and a file for its output.
class LineBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    // A pipe lets a test choose between input that is merely absent, with the write end open, and
    // input that has ended, with it closed.
    ASSERT_EQ(::pipe(fds), 0);
    input_read_ = fds[0];
    input_write_ = fds[1];
    output_ = ::open((scratch_.Path() + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(output_, 0);
    backend_ = std::make_unique<LineBackend>(input_read_, output_);
  }
  void TearDown() override {
    // The backend goes first, while the descriptors it was given are still open.
    backend_.reset();
    ::close(input_read_);
    // EndInput may have closed this end already; closing the number twice could hit a descriptor
    // opened since.
    if (input_write_ >= 0) ::close(input_write_);
    ::close(output_);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(input_write_, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  void EndInput() {
    ::close(input_write_);
    input_write_ = -1;
  }
  // Reads the file from its start, so each expectation holds everything sent so far, not just the
  // latest text.
  std::string Output() const { return scratch_.Read("out"); }
  // Ask for no more keys than were typed: the write end is normally still open, so no end of input
  // would break the wait.
  std::string Keys(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += static_cast<char>(backend_->NextKeyByte());
    return keys;
  }

  ScratchDirectory scratch_;
  int input_read_ = -1, input_write_ = -1, output_ = -1;
  std::unique_ptr<LineBackend> backend_;
};

TEST_F(LineBackendTest, TextComesOutAsUtf8LinesInOrder) {
  backend_->Text("\xC9\xCD\xBB plain\n");
  backend_->Text("half ");
  EXPECT_EQ(Output(), "╔═╗ plain\n");  // a line goes out at its end
  backend_->Text("line\n\x01\n");
  EXPECT_EQ(Output(), "╔═╗ plain\nhalf line\n☺\n");
}

TEST_F(LineBackendTest, OpenLineIsSentBeforeInputIsRead) {
  backend_->Text(" Source => ");
  Type("x\n");
  // Waiting for a key sends the unfinished line, or the user would be asked for an answer without
  // seeing the question.
  EXPECT_TRUE(backend_->KeyReady(1000));
  EXPECT_EQ(Output(), " Source => ");
  backend_->Text("x\n");  // the console's copy of the answer
  EXPECT_EQ(Output(), " Source => x\n");
}

TEST_F(LineBackendTest, LineEndsAreEnterAndCrLfIsOne) {
  // Ten keys result: the last "\r\r\n" is a lone CR followed by a CR LF pair, hence two Enters and
  // not three.
  Type("ab\ncd\r\nef\r\r\n");
  EXPECT_EQ(Keys(10), "ab\rcd\ref\r\r");
}

TEST_F(LineBackendTest, Utf8AnswersBecomeCp437) {
  Type("\xc3\xa9t\xc3\xa9\n");
  EXPECT_EQ(Keys(4), "\x82t\x82\r");
}

TEST_F(LineBackendTest, EscAtTheEndOfTheInputIsTheEscKey) {
  Type("\x1b");
  // The pipe is still open here; Esc is simply the last byte to arrive, and it must not be held
  // back for a sequence that never follows.
  EXPECT_TRUE(backend_->KeyReady(1000));
  EXPECT_EQ(backend_->NextKeyByte(), 27);
}

TEST_F(LineBackendTest, NoInputYetIsNoKey) {
  EXPECT_FALSE(backend_->KeyReady(0));
  EXPECT_FALSE(backend_->KeyReady(5));
}

TEST_F(LineBackendTest, EndedInputHaltsWithRuntimeError100) {
  Type("y");
  EndInput();
  backend_->Text("Overwrite (Y/N)? ");
  int code = RunProgram([&] {
    // The byte written before the close is still delivered; only the wait after it halts.
    EXPECT_EQ(backend_->NextKeyByte(), 'y');
    backend_->KeyReady(10);  // nothing more will come
    return 0;
  });
  EXPECT_EQ(code, 100);
  EXPECT_EQ(LastHaltReport(),
            "Runtime error 100: standard input ended while an answer was awaited");
  // The end is lasting: a second program that asks for a key halts the same way.
  EXPECT_EQ(RunProgram([&] { return static_cast<int>(backend_->NextKeyByte()); }), 100);
}

TEST_F(LineBackendTest, ShutdownEndsAnOpenLine) {
  backend_->Text("no line end");
  backend_->Shutdown();
  EXPECT_EQ(Output(), "no line end\n");
  // The line is closed by now, so a repeated call must not add an empty one.
  backend_->Shutdown();
  EXPECT_EQ(Output(), "no line end\n");
}

TEST_F(LineBackendTest, ShutdownAfterAFlushedPromptEndsItsLine) {
  backend_->Text("Press a key ");
  Type("k");
  // Reading the key has already sent the prompt, so no text is pending at Shutdown, yet the line
  // is still open and needs its end. The key itself is not echoed by the backend.
  EXPECT_EQ(backend_->NextKeyByte(), 'k');
  backend_->Shutdown();
  EXPECT_EQ(Output(), "Press a key \n");
}

TEST_F(LineBackendTest, HasNoMouseAndShowsNothing) {
  EXPECT_FALSE(backend_->MouseAvailable());
  backend_->Bell();
  backend_->Present(nullptr, 1, 1, CursorScanLines{6, 7});
  // No text was written, so there is no open line to end and the output stays empty.
  backend_->Shutdown();
  EXPECT_EQ(Output(), "");
}

}  // namespace
