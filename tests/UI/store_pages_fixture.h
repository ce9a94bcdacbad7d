// The achievements and leaderboards pages' tests: a test store of their own, frames that run the store's
// answers and the request's time-out before the menus (as the frame flush does), the interface sound each
// frame asked for, and fonts whose drawn text can be read back from the image.
#pragma once

#include <string>

#include "FRAMEWORK/images.h"
#include "kit/store_fixture.h"
#include "ui_fixture.h"

namespace uitest {

// Every glyph of the readable font is 8 wide and 12 high and carries its code in its texels, so a text
// image made with it reads back as the text that was drawn (characters up to U+024F and U+3000-U+30FF).
std::vector<uint8_t> ReadableFont();
// The text drawn into an image with the readable font; stops at the first cell without a glyph.
std::u16string ReadText(const ImageTexture* image);

// Interface sounds of the mixer's first sequence voice.
enum MenuSound { kNoSound = -1, kCursorSound = 0, kConfirmSound = 1, kBackSound = 3 };

class StorePageTest : public UiTest {
 protected:
  StorePageTest();
  void SetUp() override;
  void TearDown() override;

  // One frame of 1/30 s: the frame clock, the store's callbacks and the request's time-out, then the pad
  // read and the element tree. Answers the interface sound the frame asked for (the last one).
  int Step();
  void Steps(int n);
  // Steps until the frame clock has run the given seconds more.
  void StepSeconds(double seconds);
  // The pad state read in the next frame, released for the one after; answers that frame's sound.
  int Press(u16 buttons);
  int PressTriggers(bool left, bool right);

  kit::StoreFixture fx;
};

}  // namespace uitest
