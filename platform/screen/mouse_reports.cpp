#include "platform/screen/mouse_reports.h"

#include <algorithm>
#include <cstddef>

namespace lf::platform {

namespace {

// A wheel spun on and on between two reads still gives a step count.
std::int16_t AddSteps(std::int16_t steps, std::int16_t more) {
  return static_cast<std::int16_t>(std::clamp(steps + more, -32767, 32767));
}

}  // namespace

void MouseReports::Arrive(const MouseReport& report) {
  const std::uint16_t before = arrived_.empty() ? shown_.buttons : arrived_.back().buttons;
  if (report.buttons == before && !arrived_.empty()) {
    MouseReport& last = arrived_.back();
    last.x = report.x;
    last.y = report.y;
    last.wheel = AddSteps(last.wheel, report.wheel);
    return;
  }
  arrived_.push_back(report);
}

MouseReport MouseReports::Latest() const {
  MouseReport latest = arrived_.empty() ? shown_ : arrived_.back();
  latest.wheel = 0;
  return latest;
}

MouseReport MouseReports::Read() {
  MouseReport seen = shown_;
  // Reports that keep the buttons move the pointer and turn the wheel.
  while (!arrived_.empty() && arrived_.front().buttons == seen.buttons) {
    const MouseReport next = arrived_.front();
    arrived_.pop_front();
    seen.x = next.x;
    seen.y = next.y;
    seen.wheel = AddSteps(seen.wheel, next.wheel);
  }
  if (!arrived_.empty()) {
    // The change: one report; for a press, the reports up to the first
    // where every button pressed before the release (or before the end of
    // what has arrived) was down together.
    std::size_t last = 0;
    std::uint16_t buttons = arrived_.front().buttons;
    if (seen.buttons == 0) {
      std::size_t end = 0;
      while (end < arrived_.size() && arrived_[end].buttons != 0) {
        buttons |= arrived_[end++].buttons;
      }
      last = end - 1;
      for (std::size_t i = 0; i < end; ++i) {
        if (arrived_[i].buttons == buttons) {
          last = i;
          break;
        }
      }
    }
    for (std::size_t i = 0; i <= last; ++i) {
      seen.x = arrived_.front().x;
      seen.y = arrived_.front().y;
      seen.wheel = AddSteps(seen.wheel, arrived_.front().wheel);
      arrived_.pop_front();
    }
    seen.buttons = buttons;
  }
  shown_ = seen;
  shown_.wheel = 0;
  return seen;
}

void MouseReports::Settle() {
  if (!arrived_.empty()) shown_ = arrived_.back();
  shown_.wheel = 0;
  arrived_.clear();
}

}  // namespace lf::platform
