// The whole screen as the BGI viewport, with clipping, for the life of the
// object; the caller's viewport comes back afterwards.
#pragma once
#include "platform/bgi.h"

class WholeScreen {
 public:
  WholeScreen() {
    pc::getviewsettings(&saved_);
    pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  }
  ~WholeScreen() { pc::setviewport(saved_.left, saved_.top, saved_.right, saved_.bottom, saved_.clip); }
  WholeScreen(const WholeScreen&) = delete;
  WholeScreen& operator=(const WholeScreen&) = delete;

 private:
  pc::viewporttype saved_{};
};
