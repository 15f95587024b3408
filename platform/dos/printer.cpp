#include "platform/dos/printer.h"

#include <cstdio>
#include <string>

#include "platform/dos/dos_names.h"
#include "platform/dos/output_files.h"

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
bool ClosePrinterFile(std::FILE* file) {
  return file == stdout ? std::fflush(file) == 0 : CloseStream(file);
}

// Each line goes out to the file at once, as it went to the printer, so a
// full disk is reported at the line that did not fit and a run that halts
// leaves everything printed so far on disk.
void Emit(std::string_view bytes) {
  if (!WriteBytes(printer, bytes.data(), bytes.size())) {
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

std::string PrinterFile() {
  return target.standard_output ? std::string() : target.name;
}

void PrinterReset() {
  if (printer != nullptr && printer != stdout) std::fclose(printer);
  printer = nullptr;
  printer_created = false;
}

void PrintLine(std::string_view line) {
  if (printer == nullptr) {
    // Found as any file written is, so that the same-file rule sees the
    // file that is written.
    int dos_error = 0;
    printer = target.standard_output
                  ? stdout
                  : OpenInPlace(target.name, printer_created ? "ab" : "wb", dos_error);
    if (printer == nullptr) IoError(target.name, ioWriteError);
    printer_created = true;
  }
  Emit(line);
  Emit(target.line_end);
  if (!FlushBytes(printer, false)) {
    PrinterReset();
    IoError(target.name, ioWriteError);
  }
}

void PrinterClose() {
  if (printer == nullptr) return;
  std::FILE* file = printer;
  printer = nullptr;
  if (!ClosePrinterFile(file)) IoError(target.name, ioWriteError);
}

}  // namespace lf::platform
