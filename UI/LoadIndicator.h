// The pulsing loading picture in the lower right corner that the boot shows while its data loads, and two
// save indicators of the same kind that no screen shows yet. They hang directly under the video object's
// root, off the overlay stack, so menus pushed meanwhile do not hide them.
#pragma once

#include "HOST/base/types.h"
#include "UI/Overlay.h"

class LoadIndicator : public Overlay {
 public:
  LoadIndicator();
  // The shown indicator forgets itself when it goes (the root's children may be deleted under it).
  ~LoadIndicator() override;
  void Update() override;
};

// Shows a new indicator and remembers it (one shown before stays on screen, no longer remembered).
void ShowLoadIndicator();
// Closes the remembered indicator, if any.
void HideLoadIndicator();
LoadIndicator* ShownLoadIndicator();

// The saving picture of the language in the same corner.
class SaveIndicator : public Overlay {
 public:
  SaveIndicator();
  void Update() override;
};

// The saving picture in the middle of the screen with three warning lines beneath; it stays up for more
// than 90 frames even when asked to go sooner.
class SaveIndicatorWarning : public Overlay {
 public:
  static constexpr int kMinimumFrames = 90;

  SaveIndicatorWarning();
  ~SaveIndicatorWarning() override;
  void Update() override;

  int frames = 0;
  u8 closeRequested = 0;
};

// Shows the warning and paces the frames at 30 a second.
void ShowSaveWarning();
// Lets the warning go once it has been up for more than 90 frames, and paces the frames at 60 a second.
void HideSaveWarning();
SaveIndicatorWarning* ShownSaveWarning();
