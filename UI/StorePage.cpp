#include "UI/StorePage.h"

#include "FRAMEWORK/system.h"
#include "UI/Overlay.h"

namespace {
constexpr u32 kBlack = 0xFF000000u;
}

void StorePage::Close() {
  Overlay::Close();
  SetGameSuspended(false);
}

void StorePage::StartFade(bool fadeIn) {
  // The flag belongs to the fade that runs now; an earlier fade's notice must not end this one at once.
  fadeFinished = 0;
  AddChild(new Fader(kFadeSeconds, fadeIn, kBlack, 0));
}

void StorePage::StepLeaving() {
  if (!fadeFinished) return;
  if (state == kClosingState) {
    Empty();
    SetImage(nullptr);
    colour = 0;
    state = kRevealingState;
    StartFade(true);
    SetGameSuspended(false);
  } else if (state == kRevealingState) {
    fadeFinished = 0;
    PopOverlay();
    // Nothing is left to show; without its fader the page cannot ask to pop a second time.
    Empty();
  }
}
