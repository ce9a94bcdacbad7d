// What the store pages (achievements, leaderboards) share: the page fades in over the suspended game, and
// when it leaves it fades out, empties itself, fades the game back in, lets the game run and leaves the stack.
#pragma once

#include "HOST/base/types.h"
#include "UI/Overlay.h"

class StorePage : public Overlay {
 public:
  // The pages run at the full frame rate.
  StorePage() : Overlay(true) {}

  static constexpr float kFadeSeconds = 0.5f;
  // The two leaving states every page numbers alike.
  static constexpr s32 kClosingState = 4;
  static constexpr s32 kRevealingState = 5;

  // Leaving by any road (the closing fade, or the stack emptied at once) lets the game run again.
  void Close() override;

  s32 state = 0;
  u8 fadeFinished = 0;

 protected:
  void StartFade(bool fadeIn);
  // The steps of the two leaving states: the closing fade over, the page is emptied and the game fades in;
  // that fade over, the page leaves the stack.
  void StepLeaving();
  // Deletes every child and forgets the pointers into them.
  virtual void Empty() = 0;
};
