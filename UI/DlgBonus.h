// The bonus gallery: a carousel of large tiles that slides to the selected one. The first tile plays the
// bonus movie; the others play a looping preview of a soundtrack track once its achievement is unlocked
// (a locked one shows a padlock and refuses). The game is suspended while the gallery is open.
#pragma once

#include <cstddef>
#include <vector>

#include "HOST/base/types.h"
#include "UI/DlgBase.h"

// What a tile shows or plays. Pictures shown full screen are a kind of the gallery with no entry.
enum BonusKind : s32 { kBonusPicture = 0, kBonusVideo = 1, kBonusMusic = 2 };

struct BonusEntry {
  static constexpr size_t kPathLength = 255;

  s32 kind = kBonusMusic;
  // The movie name or the Ogg file; empty for a locked entry.
  char path[kPathLength + 1] = {};
  s32 loopStart = 0;
  s32 loopEnd = 0;
};

// Copies the path into the entry; one longer than the entry holds is refused and leaves it empty, so a
// cut name never plays.
bool SetBonusEntryPath(BonusEntry* entry, const char* path);

class DlgBonus : public DlgBase {
 public:
  enum : s32 { kMoviePlaying = 7 };
  static constexpr int kEntryRoom = 20;
  static constexpr s32 kTileStep = 440;
  static constexpr s32 kTileY = 360;
  static constexpr s32 kTileWidth = 400;
  static constexpr s32 kTileHeight = 300;
  static constexpr int kPreviewVoice = 2;

  explicit DlgBonus(const DlgBaseParams& params);
  ~DlgBonus() override;

  void Update() override;
  void init() override;
  void OnClosing() override;
  void BuildButtons() override;
  void OnSelect() override;

  // Slides the carousel by this frame's share of the distance left and places the tiles.
  void LayOutCarousel();

  // Parallel to the buttons: entry i is tile i.
  std::vector<BonusEntry> entries;
  // The slide distance still to go.
  float carouselOffset = 0.0f;
};
