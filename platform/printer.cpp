#include "platform/printer.h"

#include <cstdio>
#include <string>

#include "platform/files.h"

namespace lf::platform {

namespace {

constexpr const char* kPrinterName = "LPT1";

// The file standing in for the printer, and whether it is standard output.
struct PrinterTarget {
  std::string name = kPrinterName;
  bool standard_output = false;
  const char* line_end = "\r\n";
};
PrinterTarget target;

// The open printer file, or nullptr before the first line of the run (or
// after PrinterClose).
std::FILE* printer = nullptr;
// True once this run has created LPT1: lines printed after a PrinterClose
// are added to it rather than starting it afresh.
bool printer_created = false;

// Standard output is never closed here: it belongs to the process.
int ClosePrinterFile(std::FILE* file) {
  return file == stdout ? std::fflush(file) : std::fclose(file);
}

// Each line goes out to the file at once, as it went to the printer, so a
// full disk is reported at the line that did not fit and a run that halts
// leaves everything printed so far on disk.
void Emit(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), printer) != bytes.size()) {
    PrinterReset();
    IoError(target.name, ioWriteError);
  }
}

}  // namespace

void PrintToFile(std::string_view name) {
  PrinterReset();
  target = {std::string(name), name.empty(), "\n"};
  if (target.standard_output) target.name = "standard output";
}

void PrintToLpt1() {
  PrinterReset();
  target = PrinterTarget{};
}

void PrinterReset() {
  if (printer != nullptr) ClosePrinterFile(printer);
  printer = nullptr;
  printer_created = false;
}

void PrintLine(std::string_view line) {
  if (printer == nullptr) {
    printer = target.standard_output
                  ? stdout
                  : std::fopen(target.name.c_str(), printer_created ? "ab" : "wb");
    if (printer == nullptr) IoError(target.name, ioWriteError);
    printer_created = true;
  }
  Emit(line);
  Emit(target.line_end);
  if (std::fflush(printer) != 0) {
    PrinterReset();
    IoError(target.name, ioWriteError);
  }
}

void PrinterClose() {
  if (printer == nullptr) return;
  std::FILE* file = printer;
  printer = nullptr;
  if (ClosePrinterFile(file) != 0) IoError(target.name, ioWriteError);
}

}  // namespace lf::platform
