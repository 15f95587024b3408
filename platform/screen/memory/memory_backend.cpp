#include "platform/screen/memory/memory_backend.h"

#include <algorithm>
#include <string>

#include "platform/base/halt.h"

namespace lf::platform {

namespace {

// After the last scripted mouse change the state it left (a held button, a
// moved pointer) goes on being read for this much virtual time, so repeats
// every 250 ms still run before the script counts as used up.
constexpr int kMouseGraceMs = 60000;

}  // namespace

void MemoryBackend::TypeKeys(std::string_view keys) {
  for (char c : keys) keys_.push_back(static_cast<std::uint8_t>(c));
}

void MemoryBackend::TypeExtended(std::uint8_t scan_code) {
  keys_.push_back(0);
  keys_.push_back(scan_code);
}

void MemoryBackend::MouseAt(int at_ms, MouseReport state) {
  // Kept in order of time; events at the same time keep the order given.
  auto later = std::upper_bound(mouse_events_.begin(), mouse_events_.end(), at_ms,
                                [](int t, const MouseEvent& e) { return t < e.at_ms; });
  mouse_events_.insert(later, MouseEvent{at_ms, state});
  // The script's end moves with its last event.
  idle_since_ms_ = std::max(idle_since_ms_, at_ms);
}

void MemoryBackend::Present(const std::uint8_t*, int, int, CursorScanLines) {
  ++presents_;
}

void MemoryBackend::Text(std::string_view bytes) {
  written_.append(bytes);
}

void MemoryBackend::Bell() {
  ++bells_;
}

bool MemoryBackend::InputRemains() const {
  if (!keys_.empty()) return true;
  // The mouse only counts for a program that can read it.
  if (!mouse_present_ || mouse_events_.empty()) return false;
  return now_ms_ < idle_since_ms_ + kMouseGraceMs;
}

void MemoryBackend::Advance(int ms) {
  now_ms_ += std::max(ms, 0);
  // Every scripted state whose time has come arrives, once, as a terminal
  // report would: states scripted for one moment come in at once.
  for (MouseEvent& e : mouse_events_) {
    if (e.at_ms > now_ms_) break;
    if (!e.arrived) {
      reports_.Arrive(e.state);
      e.arrived = true;
    }
  }
}

bool MemoryBackend::KeyReady(int timeout_ms) {
  if (!keys_.empty()) return true;
  if (!InputRemains()) {
    HaltWithReport(kInputExhaustedCode,
                   "The scripted input is used up while the program waits for input");
  }
  // Waiting for a key that does not come takes the whole timeout; at least
  // a millisecond, so a program polling with no timeout still moves on.
  Advance(std::max(timeout_ms, 1));
  return false;
}

std::uint8_t MemoryBackend::NextKeyByte() {
  if (keys_.empty()) {
    HaltWithReport(kInputExhaustedCode,
                   "The scripted input is used up while the program reads a key");
  }
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void MemoryBackend::Sleep(int ms) {
  sleeps_.push_back(ms);
  Advance(ms);
}

MouseReport MemoryBackend::Mouse() {
  Advance(0);  // states scripted for the current time (time 0 included)
  return reports_.Read();
}

void MemoryBackend::SetMouseRatio(std::uint16_t horizontal, std::uint16_t vertical) {
  ratio_h_ = horizontal;
  ratio_v_ = vertical;
}

void MemoryBackend::ShowTopFrame(std::string_view tag, int level) {
  top_frames_.push_back(std::string(tag) + "@" + std::to_string(level));
}

}  // namespace lf::platform
