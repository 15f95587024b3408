#include "platform/printer.h"

#include <cstdio>

#include "platform/files.h"

namespace lf::platform {

namespace {

constexpr const char* kPrinterName = "LPT1";

// The open printer file, or nullptr before the first line of the run (or
// after PrinterClose).
std::FILE* printer = nullptr;
// True once this run has created LPT1: lines printed after a PrinterClose
// are added to it rather than starting it afresh.
bool printer_created = false;

// Each line goes out to the file at once, as it went to the printer, so a
// full disk is reported at the line that did not fit and a run that halts
// leaves everything printed so far on disk.
void Emit(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), printer) != bytes.size()) {
    PrinterReset();
    IoError(kPrinterName, ioWriteError);
  }
}

}  // namespace

void PrinterReset() {
  if (printer != nullptr) std::fclose(printer);
  printer = nullptr;
  printer_created = false;
}

void PrintLine(std::string_view line) {
  if (printer == nullptr) {
    printer = std::fopen(kPrinterName, printer_created ? "ab" : "wb");
    if (printer == nullptr) IoError(kPrinterName, ioWriteError);
    printer_created = true;
  }
  Emit(line);
  Emit("\r\n");
  if (std::fflush(printer) != 0) {
    PrinterReset();
    IoError(kPrinterName, ioWriteError);
  }
}

void PrinterClose() {
  if (printer == nullptr) return;
  std::FILE* file = printer;
  printer = nullptr;
  if (std::fclose(file) != 0) IoError(kPrinterName, ioWriteError);
}

}  // namespace lf::platform
