/*
 * Keeps one entry for each button, so the current index picks both the tile on screen and what it
 * plays. The font is set before the tiles are built, because they take it, and they get their
 * places from the layout that follows. An active update moves the selection first, then acts on
 * confirm or back, and slides the tiles last. While the movie plays the carousel stands still,
 * until a button or the end of the movie makes the gallery active again.
 */
#include "UI/DlgBonus.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/xfont.h"
#include "KAPPO/kpRender.h"
#include "UI/ProgramData.h"
#include "UI/Widgets.h"

namespace {

constexpr u32 kGalleryTitleId = 6;
constexpr u32 kVideoLabelId = 197;
constexpr float kTitleY = 100.0f;
constexpr float kTitleTurnDivisor = 6.0f;
constexpr u32 kTileColour = 0x80202020u;
constexpr u32 kTileTextColour = 0xFFFFFF00u;
constexpr float kSnapDistance = 0.1f;
constexpr double kSlideRate = 5.0;
constexpr s32 kCarouselCentreX = 640;
constexpr int kFullVolume = 1024;
constexpr int kCentred = 0;

const char kVideoPicture[] = "video001.png";
const char kLockedPicture[] = "locked.png";
const char kJapaneseMusicPicture[] = "kvzr_jp.png";
const char kMusicPicture[] = "kvzr_us.png";

// The preview of music row i loops between these sample positions.
struct LoopPoints {
  s32 start, end;
};
// Matched to MusicTrackTable by position: reordering one table without the other gives tracks the
// wrong loop, which the size check below cannot notice.
constexpr LoopPoints kMusicLoops[] = {
    {1232060, 8866361}, {1380770, 8638386}, {55659, 8476319},   {898205, 9232109},
    {545840, 9807063},  {1299200, 8155944}, {1879149, 7171153},
};
static_assert(std::size(kMusicLoops) == kMusicTrackCount, "a loop for every music row");

}  // namespace

// The path is emptied before it is checked, so a refused name leaves no old one behind. strnlen
// stops at 256: a name of 255 characters fits with its terminator, while 256 means too long.
bool SetBonusEntryPath(BonusEntry* entry, const char* path) {
  if (!entry) return false;
  entry->path[0] = '\0';
  if (!path) return false;
  const size_t n = strnlen(path, BonusEntry::kPathLength + 1);
  if (n > BonusEntry::kPathLength) return false;
  std::memcpy(entry->path, path, n);
  entry->path[n] = '\0';
  return true;
}

DlgBonus::DlgBonus(const DlgBaseParams& p) : DlgBase(p) { entries.reserve(kEntryRoom); }

// Resumes the game even when the dialog is deleted without passing through OnClosing.
DlgBonus::~DlgBonus() { SetGameSuspended(false); }

void DlgBonus::init() {
  DlgBase::init();
  SetGameSuspended(true);
  SetFont(new XFont("PAUSEMENU.FNT"));
  SetPicture(LoadImageTexture("BACKGROUND1.PNG"));
  AddChild(new StatusBar(true, true));
  AddChild(new Title(MenuString(kGalleryTitleId), false, kTitleY, kTitleTurnDivisor));
  BuildButtons();
  LayOutCarousel();
}

void DlgBonus::BuildButtons() {
  entries.clear();
  auto addTile = [&](const BonusEntry& entry, const char* picture, const WideChar* label) {
    BtnParams p;
    p.value = static_cast<s32>(entries.size());
    p.width = kTileWidth;
    p.height = kTileHeight;
    p.imageName = picture;
    p.text = label;
    p.textPlacement = BtnBase::kTextBelow;
    p.font = font;
    p.colour = kTileColour;
    p.textColour = kTileTextColour;
    p.pulse = 0;
    // The entry and its button are added together, since OnSelect uses the button's index to find
    // the entry.
    entries.push_back(entry);
    AddButton(new BtnBase(p));
  };

  BonusEntry video;
  video.kind = kBonusVideo;
  SetBonusEntryPath(&video, kBonusMovieName);
  addTile(video, kVideoPicture, MenuString(kVideoLabelId));

  const char* unlockedPicture = MenuLanguage() == kLanguageJapanese ? kJapaneseMusicPicture : kMusicPicture;
  for (int row = 0; row < kMusicTrackCount; ++row) {
    const MusicTrack& track = MusicTrackTable[row];
    BonusEntry music;
    music.kind = kBonusMusic;
    music.loopStart = kMusicLoops[row].start;
    music.loopEnd = kMusicLoops[row].end;
    // An unlocked row whose file does not fit the entry stays locked.
    const bool unlocked =
        IsAchievementUnlocked(track.achievement) && SetBonusEntryPath(&music, track.file) && music.path[0] != '\0';
    // OnSelect takes an empty path as the sign of a locked tile; the picture plays no part there.
    if (!unlocked) music.path[0] = '\0';
    addTile(music, unlocked ? unlockedPicture : kLockedPicture, track.title);
  }
  if (BtnBase* b = CurrentButton()) b->SetHighlight(true);
}

// Moves by a share of what is left, so the slide starts fast and slows down. With 440 left and a
// delta of 0.02 the step is 440 * 0.02 * 5 = 44, which leaves 396: the current tile stands at 640
// + 396 = 1036, its neighbours 440 to either side.
void DlgBonus::LayOutCarousel() {
  const float size = std::fabs(carouselOffset);
  if (size < kSnapDistance) {
    carouselOffset = 0.0f;
  } else {
    const float step = static_cast<float>(size * GetFrameClock()->delta * kSlideRate);
    // From a delta of 0.2 on, the step covers the whole distance, so a slow frame ends the slide
    // instead of swinging past the centre.
    carouselOffset = step >= size ? 0.0f : carouselOffset - std::copysign(step, carouselOffset);
  }
  const s32 shift = static_cast<s32>(carouselOffset);
  for (size_t i = 0; i < buttons.size(); ++i)
    buttons[i]->SetPosition(kCarouselCentreX + (static_cast<s32>(i) - current) * kTileStep + shift, kTileY);
}

void DlgBonus::Update() {
  if (state == kActive) {
    const s32 old = current;
    const s32 last = static_cast<s32>(buttons.size()) - 1;
    if (MenuDirectionPressed(kMenuRight) && current < last) {
      ++current;
      MenuPlayCursor();
    }
    if (MenuDirectionPressed(kMenuLeft) && current > 0) {
      --current;
      MenuPlayCursor();
    }
    if (MenuPressed(InputDevices::kConfirm)) {
      OnSelect();
    } else if (MenuPressed(InputDevices::kBack)) {
      StartClose();
      MenuPlayBack();
    }
    if (current != old) {
      // The offset makes up for the new centre, so nothing jumps: going from tile 0 to 1 at rest
      // puts tile 1 at 640 + 440, where it already stood. Adding to the offset keeps an unfinished
      // slide smooth.
      carouselOffset += static_cast<float>((current - old) * kTileStep);
      buttons[static_cast<size_t>(old)]->SetHighlight(false);
      buttons[static_cast<size_t>(current)]->SetHighlight(true);
    }
    LayOutCarousel();
  } else if (state == kMoviePlaying) {
    if (MenuPressed(InputDevices::kConfirm) || MenuPressed(InputDevices::kBack)) {
      GameStopMovie();
      state = kActive;
      MenuPlayBack();
    }
    // The state is tested again because a button press just above may already have stopped the
    // movie.
    if (state == kMoviePlaying && GameIsMovieDone()) {
      GameStopMovie();
      state = kActive;
    }
  }
  DlgBase::Update();
}

void DlgBonus::OnSelect() {
  if (state != kActive) return;
  if (current < 0 || static_cast<size_t>(current) >= entries.size()) return;
  const BonusEntry& entry = entries[static_cast<size_t>(current)];
  if (entry.kind == kBonusVideo) {
    MenuPlayConfirm();
    // Keeps the preview from sounding over the movie. If the movie does not start, the gallery
    // stays active, without the preview.
    AudioPlayback::OggStop(kPreviewVoice);
    kpSetBackColor(0);
    // The movie plays with its default sound track.
    if (GamePlayMovie(entry.path)) state = kMoviePlaying;
    return;
  }
  if (entry.kind != kBonusMusic) return;
  if (entry.path[0] == '\0') {
    MenuPlayBack();
    return;
  }
  MenuPlayConfirm();
  AudioPlayback::OggSetPause(kPreviewVoice, false);
  AudioPlayback::OggSetPan(kPreviewVoice, kCentred);
  AudioPlayback::OggSetVolume(kPreviewVoice, kFullVolume);
  AudioPlayback::OggPlay(kPreviewVoice, entry.path, 0, 0, true, entry.loopStart, entry.loopEnd, 0);
}

void DlgBonus::OnClosing() {
  DlgBase::OnClosing();
  SetGameSuspended(false);
}
