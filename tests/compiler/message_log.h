// The compiler's messages as a test reads them: through the message sink,
// collected from the start of each run (ResetDiagnostics).  The compiler
// itself keeps none.
#pragma once

#include <string>
#include <vector>

#include "compiler/diagnostics.h"

class MessageLog : public lf::compiler::MessageSink {
 public:
  MessageLog() {
    lf::compiler::SetMessageSink(this);
    Current() = this;
  }
  ~MessageLog() override {
    lf::compiler::SetMessageSink(nullptr);
    Current() = nullptr;
  }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  void RunStarted() override {
    messages.clear();
    problems.clear();
    screen_lines.clear();
    printer_lines.clear();
  }
  void Reported(const lf::compiler::ReportedMessage& message) override {
    messages.push_back(message);
  }
  void Problem(const lf::compiler::RunProblem& problem) override { problems.push_back(problem); }
  void Shown(int device, const std::string& line) override {
    (device == lf::compiler::erScreen ? screen_lines : printer_lines).push_back(line);
  }

  // The log of the test that runs now.
  static MessageLog*& Current() {
    static MessageLog* log = nullptr;
    return log;
  }

  std::vector<lf::compiler::ReportedMessage> messages;
  std::vector<lf::compiler::RunProblem> problems;
  std::vector<std::string> screen_lines;
  std::vector<std::string> printer_lines;
};

// What the current run reported, and the lines its messages wrote to the
// screen and to the printer, in order.
inline const std::vector<lf::compiler::ReportedMessage>& ReportedMessages() {
  return MessageLog::Current()->messages;
}
inline const std::vector<std::string>& ScreenMessageLines() {
  return MessageLog::Current()->screen_lines;
}
inline const std::vector<std::string>& PrinterMessageLines() {
  return MessageLog::Current()->printer_lines;
}
