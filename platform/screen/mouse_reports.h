// The mouse reports that have arrived, handed to the program one read at a
// time: the one folding every backend's mouse goes through.
//
// A DOS program reads the mouse's state when it likes (the driver's "get
// position and button status"), but a terminal sends each change as it
// happens (a browser too), and over a slow line a click, its press and its release, comes
// in one piece, as does a click of both buttons.  Read hands the reports on
// so that every press is seen once, in order:
// - a read goes no further than the next change of the buttons, so a press
//   and its release are seen by two reads;
// - a press reads as every button pressed with it that has arrived before
//   its release: both buttons pressed read as both, whichever went down or
//   up first (the reports up to the moment all of them were down are one);
// - the position is the latest one of the reports a read takes;
// - the wheel's steps add up until a read takes them.
#pragma once

#include <deque>

#include "platform/screen/backend.h"

namespace lf::platform {

class MouseReports {
 public:
  // One report as it arrived; its wheel is the steps it turned.
  void Arrive(const MouseReport& report);
  // True when reports have arrived that no read has taken.
  bool Waiting() const { return !arrived_.empty(); }
  // The buttons and the pointer as the last report to arrive left them.
  MouseReport Latest() const;
  // The state the next read sees, with the steps turned since the last.
  MouseReport Read();
  // Takes what has arrived as already read: the buttons and the pointer as
  // they are now, no press or wheel step of them left for a read to see.
  void Settle();
  // Whether reports have arrived that no read has taken yet.
  bool Unread() const { return !arrived_.empty(); }

 private:
  // What has arrived and not been read: one entry per change of the buttons
  // (reports that change nothing are folded into the one before).
  std::deque<MouseReport> arrived_;
  MouseReport shown_;  // what the last read saw (its wheel is 0)
};

}  // namespace lf::platform
