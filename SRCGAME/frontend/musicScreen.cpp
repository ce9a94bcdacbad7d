/*
 * Steps through the jukebox with a record that spins once for each change of track. MusicExec
 * drives the states: the entry fade leads into a first spin with track 0 playing, Rest then waits
 * for input, and a change of track goes through state 3 or 4 back to rest. The display reads the
 * same recordFrame and state, so the titles vanish during a spin. The fade task in the record must
 * be set before FadeEnded is asked, as a null one counts as ended.
 */
#include "SRCGAME/frontend/musicScreen.h"

#include "FRAMEWORK/overlay_bridge.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/stageplay/screenFade.h"

namespace {

constexpr u32 kPadBack = 0x2, kPadLeft = 0x40, kPadRight = 0x80;
constexpr u32 kFadeBlack = 0xFF000000u;
constexpr float kFadeSpeed = 0.04f;
constexpr s32 kScreenRoom = 1;
constexpr u32 kWhite = 0xFFFFFFFFu;

MusicScreenRecord* Music(TaskRecord* t) { return reinterpret_cast<MusicScreenRecord*>(t); }

const ZbMotion* Spin() { return hideoutData<ZbMotion>(hideoutslot::kRecordSpin); }
// The spin motion's last frame; -1 without the motion, so that a spin ends at once.
float LastSpinFrame() {
  // A motion of 31 frames gives 30.
  const ZbMotion* spin = Spin();
  return spin != nullptr ? static_cast<float>(spin->frameCount) - 1.0f : -1.0f;
}

bool FadeEnded(const MusicScreenRecord* m) { return m->fadeTask == nullptr || screenFadeTaskState(m->fadeTask) == 0; }

void StartFade(MusicScreenRecord* m, float speed) {
  m->fadeTask = screenFadeCreate(&m->task);
  screenFadeSet(m->fadeTask, kFadeBlack, speed);
}

// Directions are read as held, not pressed, so holding one keeps changing tracks, but only once
// per spin because this runs in state 2 alone. Left wins over right, and the track wraps: 0 goes
// to 26 and 26 to 0.
void Rest(MusicScreenRecord* m) {
  if (padState.pressed & kPadBack) {
    DestroyStatusBar();
    StartFade(m, kFadeSpeed);
    m->state = 5;
    soundPlayEffect(1, nullptr, 0, 0, 3, -1);
    musicPlayGarage();
    return;
  }
  if ((padState.held & kPadLeft) || hideoutStickHeld(0x40)) {
    // Spinning back counts down to 0, so it has to start from the last frame; spinning on starts
    // from the 0 that the rest state leaves.
    m->recordFrame = LastSpinFrame();
    m->track = m->track == 0 ? kJukeboxTracks - 1 : m->track - 1;
    m->state = 3;
  } else if ((padState.held & kPadRight) || hideoutStickHeld(0x80)) {
    m->track = m->track == kJukeboxTracks - 1 ? 0 : m->track + 1;
    m->state = 4;
  } else {
    return;
  }
  musicPlayJukebox(m->track);
}

void MusicInit(TaskRecord* task) {
  MusicScreenRecord* m = Music(task);
  m->state = 0;
  m->track = 0;
  m->recordFrame = 0.0f;
  m->fadeTask = nullptr;
  CreateStatusBar(0, 1);
}

void MusicDestroy(TaskRecord*) { DestroyStatusBar(); }

void MusicExec(TaskRecord* task) {
  MusicScreenRecord* m = Music(task);
  switch (m->state) {
    case 0:
      StartFade(m, -kFadeSpeed);
      m->state = 1;
      break;
    case 1:
      if (!FadeEnded(m)) break;
      taskKill(m->fadeTask);
      m->fadeTask = nullptr;
      // Going to state 4 and not to 2 makes the first track begin with a spin like the later ones.
      m->state = 4;
      musicPlayJukebox(m->track);
      break;
    case 2: Rest(m); break;
    case 3:
      m->recordFrame -= 1.0f;
      if (m->recordFrame <= 0.0f) {
        m->recordFrame = 0.0f;
        m->state = 2;
      }
      break;
    case 4:
      m->recordFrame += 1.0f;
      // The last frame is replaced by 0 before it is drawn. With 31 frames the record shows 1 to
      // 29 and then rests at 0.
      if (m->recordFrame >= LastSpinFrame()) {
        m->recordFrame = 0.0f;
        m->state = 2;
      }
      break;
    case 5:
      if (FadeEnded(m)) m->state = 6;
      break;
    case 6: hideoutSetNext(kScreenRoom); break;
    default: break;
  }
}

void MusicDisplay(TaskRecord* task) {
  const MusicScreenRecord* m = Music(task);
  static ViewRecord view;
  kpInitView(&view);
  kpSetView(&view);
  kpCnkEasySetLight(0.0f, -0.4f, 0.34f);
  kpCnkEasySetLightColor(1, 1, 1);
  kpCnkEasySetLightIntensity(0.45f, 0.4f);
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, 0.0f, 0.0f, -45.0f);
  kpScale(nullptr, 1.0f, 1.0f, 1.0f);
  if (ObjectNode* player = const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kMusicModel)))
    kpCnkEasyDrawObject(player);
  if (ObjectNode* record = const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kRecordModel))) {
    const ZbMotion* spin = Spin();
    // Outside the motion's range, or without a motion, the record is drawn still.
    if (spin != nullptr && m->recordFrame >= 0.0f && m->recordFrame < static_cast<float>(spin->frameCount))
      zbDrawMotion(record, spin, m->recordFrame, kZbDrawEasy);
    else
      kpCnkEasyDrawObject(record);
  }
  kpPopMatrix(1);
  menuDrawTexts(musicScreenTexts(m));
}

}  // namespace

TaskRecord* musicScreenCreate(TaskRecord* parent) {
  return taskCreate(parent, MusicExec, MusicDisplay, MusicInit, MusicDestroy, sizeof(MusicScreenRecord),
                    kTaskIdMusicScreen, 0);
}

MusicScreenRecord* musicScreen() { return Music(taskGet(kTaskIdMusicScreen)); }

std::vector<MenuText> musicScreenTexts(const MusicScreenRecord* m) {
  // The range check guards the two title arrays, which are indexed directly.
  if (m->state != 2 || m->track < 0 || m->track >= kJukeboxTracks) return {};
  return {{130, 135, -40.0f, kWhite, 1.0f, jukeboxTitles[m->track]},
          {130, 165, -40.0f, kWhite, 1.0f, jukeboxArtists[m->track]}};
}
