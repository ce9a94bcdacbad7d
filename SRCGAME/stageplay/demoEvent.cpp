/*
 * Plays one demo event from its choice to its end. A demo is picked from the story progress and
 * its loader task started; later a runner task creates the player task and waits until that is
 * gone. The player steps through cover, textures, voice, play and fade-out, fires the script's
 * commands by cut and frame, and tells a child task, the cut player, which cut to count and draw.
 * The tasks share the record g. Cuts, objects, motions and texts are pointers inside a loaded data
 * file, so they are checked against the image before they are followed.
 */
#include "SRCGAME/stageplay/demoEvent.h"

#include <cmath>
#include <cstring>

#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCameraMotion.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/stageplay/demoEventData.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/textWindow.h"

namespace {

constexpr u32 kOpaqueBlack = 0xFF000000u;
// The sign gives the direction: positive fades to black, negative brings the picture back.
constexpr float kFadeSpeed = 0.04f;
constexpr float kOneFrame = 1.0f / 30.0f;
constexpr float kBarDepth = -0.2f;
constexpr float kWindowDepth = -0.2f;
constexpr float kCentredDepth = -0.19f;
constexpr float kCaptionDepth = -0.19f;
constexpr s32 kCentredY = 400;
constexpr s32 kCaptionY = 394;
constexpr s32 kCaptionLineStep = 24;
constexpr float kScreenWidth = 640.0f;
constexpr float kFinishFrames = 14.0f;
constexpr float kHandOverFrames = 30.0f;
// These two must stay reciprocal: the caption's alpha is frames * 255 * the inverse, which reaches
// 255 at exactly the ramp's length.
constexpr float kFadeRamp = 7.5f;
constexpr float kFadeRampInverse = 0.13333334f;
constexpr s32 kExtraEndFramesDemo29 = 100;
// A power of two, so a float holds it exactly, and far enough below the top of s32 that PlayStep
// can still add its extra end frames.
constexpr float kMostFramesLeft = 1 << 30;
constexpr s32 kAchievementAttractDemo = 16;
constexpr u32 kStartButton = 0x8;
constexpr s32 kMenuSound = 3;
constexpr float kShadowExtrusion = 500.0f;
constexpr float kEasyShadowExtrusion = 250.0f;
constexpr u32 k3DControlLit = 0x400;
constexpr s32 kLoadKindDemo = 15;

// Graffiti texture set bits of graffitiTexturesLoad by object flag: 0x40 draws with 700, 0x80 with 701,
// 0x100 with 702, so each builds the set it draws with.
struct GraffitiUse {
  s32 objectFlag;
  s32 loadFlag;
  s32 set;
};
constexpr GraffitiUse kGraffiti[3] = {
    {kDemoObjectGraffiti700, 0x1, 0}, {kDemoObjectGraffiti701, 0x2, 1}, {kDemoObjectGraffiti702, 0x4, 2}};

// The player runs through these in rising order, one step a call, except that a first cut without
// a voice goes from kFirstVoice straight to kBegin. The exec ignores values without a name here,
// so a player set to one would stay there.
enum PlayerState : s32 {
  kCover = 0,
  kPrepare = 7,
  kFirstVoice = 9,
  kStartFirstVoice = 10,
  kWaitFirstVoice = 11,
  kFinishFirstVoice = 12,
  kBegin = 13,
  kPlaying = 14,
  kFadingOut = 15,
  kEnd = 17,
};

// The order matters: the display draws from kCutPlaying upwards, so a finished cut stays on the
// screen until the next one starts.
enum CutState : s32 { kCutNew = 0, kCutIdle = 1, kCutPlaying = 2, kCutFinished = 3 };
enum CaptionState : s32 { kCaptionShown = 2, kCaptionEnding = 6 };

// State that outlives a single call and is shared by the player, the cut player's lookup and the
// load. The script pair sits here because the loader task is given its address.
struct Module {
  s32 skipped = 0;
  s32 extraEndFrames = 0;
  TaskRecord* window = nullptr;
  TaskId cutPlayerId = -1;
  const EventDemoCommand* commands = nullptr;  // the playing demo's, once checked
  LoadScriptPair script[2] = {{kLoadKindDemo, 0}, {kLoadKindEnd, 0}};
};
Module g;

// A record of the data file, when all of it lies in the image at a word boundary; null otherwise.
template <typename T>
T* InData(T* p, u32 bytes = sizeof(T)) {
  // The alignment test comes last but matters as much as the range: the records are read as whole
  // words.
  if (!p || !host::InImage(p, bytes) || reinterpret_cast<uintptr_t>(p) % 4 != 0) return nullptr;
  return p;
}

// Record i of an array of the data file, when the array starts inside the image and the record begins
// there too (the address is formed only then); null otherwise.
template <typename T>
T* Nth(T* base, s32 i) {
  if (!base || i < 0 || !host::InImage(base)) return nullptr;
  // Multiplied in 64 bits, because a large index times the record size would wrap in 32 bits and
  // could pass the range test. Just the record's start is tested here; callers pass the result to
  // InData for its full size.
  const u64 at = u64(static_cast<u32>(i)) * sizeof(T);
  return at < host::ImageBytesFrom(base) ? base + i : nullptr;
}

// A text of the data file, when it ends inside the image.
const char* TextOf(s32 word) {
  // Goes through u32 so that a word with its top bit set is not sign-extended into a different
  // 64-bit address.
  const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<u32>(word)));
  const u32 room = host::ImageBytesFrom(text);
  if (!room || !std::memchr(text, 0, room)) return nullptr;
  return text;
}

bool OnScreenRange(float v) { return std::fabs(v) <= 65536.0f; }  // false for NaN too

// Script parameters are integer words, some of which carry a float's bits. They are copied, not
// converted: 0x3F800000 gives 1.0, where a cast would give 1065353216.0.
float FloatOf(s32 word) {
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}

// Entry i of a null-ended pointer list of the data file: null at the end, and where the list leaves the
// image.
template <typename T>
T* ListEntry(T** list, s32 i) {
  // The slot itself is checked before it is read. The pointer found in it is still unchecked, so
  // callers wrap the answer in InData.
  T** slot = Nth(list, i);
  return InData(slot) ? *slot : nullptr;
}

DemoEventCut* CutOf(DemoEventCut** cuts, s32 i) { return InData(ListEntry(cuts, i)); }

DemoEventHeader* Data() { return InData(ImagePtr<DemoEventHeader>(kDemoDataAddress)); }

// These casts rely on the task record being the first member of each structure.
EventDemoPlayer* Player(TaskRecord* task) { return reinterpret_cast<EventDemoPlayer*>(task); }
DemoCutPlayer* CutPlayer(TaskRecord* task) { return reinterpret_cast<DemoCutPlayer*>(task); }
DemoCaption* Caption(TaskRecord* task) { return reinterpret_cast<DemoCaption*>(task); }

DemoEventCut** CutList(const EventDemoPlayer* p) { return p->data ? p->data->cuts : nullptr; }

// The demo's command array when it ends (type 16) inside the image; an array running out of the image is
// refused once, so that no frame walks the rest of the image.
const EventDemoCommand* EndedCommands(const EventDemoPlayer* p) {
  DemoEventScript* script = p->data ? InData(p->data->script) : nullptr;
  const EventDemoCommand* commands = script ? script->commands : nullptr;
  if (!commands) return nullptr;
  // Walks to the end command once. On failure the null answer makes eventDemoScript do nothing, so
  // the demo plays on without its commands.
  for (const EventDemoCommand* c = commands; InData(c); ++c)
    if (c->type == kDemoCommandEnd) return commands;
  ZT_CHECK_TEXT(false, "the demo's command array ends inside the console-memory image");
  return nullptr;
}

// The frame a cut's record must reach before it counts as finished: 0 without a motion.
float FinishFrame(const MotionRecord* motion) {
  const MotionRecord* m = InData(motion);
  // A motion of 60 frames finishes at 74, so its last pose is held for a while before the cut
  // ends.
  return m ? static_cast<float>(m->frameCount) + kFinishFrames : 0.0f;
}

// The latest finish frame of the cut's camera and objects. An empty object list leaves the camera alone
// to decide, so that such a cut ends.
float CutEnd(const DemoEventCut* cut) {
  if (!cut) return 0.0f;
  // The longest motion decides: a camera of 60 frames and an object of 90 give 74 and 104, so the
  // cut ends at 104. With no motion at all the end stays 0 and the cut counts as finished at once.
  float end = 0.0f;
  if (const DemoEventCamera* camera = InData(cut->camera)) end = FinishFrame(camera->motion);
  for (s32 i = 0;; ++i) {
    const DemoEventObject* object = InData(ListEntry(cut->objects, i));
    if (!object) break;
    end = std::fmax(end, FinishFrame(object->motion));
  }
  return end;
}

// Leaves a running fade alone, so a script command cannot restart or reverse it halfway.
void FadeIfIdle(float speed) {
  if (screenFadeState() == 0) screenFadeStart(kOpaqueBlack, speed);
}

// Also used on a freshly created cut player, where it overrides the new and idle states. An index
// past the list leaves a null cut, which finishes on its first counted frame.
void StartCut(DemoCutPlayer* c, s32 n) {
  c->current = CutOf(c->cuts, n);
  c->frame = 0.0f;
  c->state = kCutPlaying;
}

// The player's frame and the cut player's frame restart together, so the script's frame numbers
// count from the start of their cut.
void NextCut(EventDemoPlayer* p) {
  p->cut += 1;
  if (DemoCutPlayer* c = demoCutPlayer()) StartCut(c, p->cut);
  p->frame = 0.0f;
}

s32 Voice(const EventDemoPlayer* p, s32 cut) { return demoEventVoice(p->demo, cut); }

void PrepareTextures(EventDemoPlayer* p) {
  // Collects the graffiti sets of all cuts up front, so none has to be loaded during play. Objects
  // flagged 0x40 and 0x100 together give load flags 0x1 | 0x4 = 0x5. The result is kept because
  // EndPlaying must release the same sets.
  s32 flags = 0;
  DemoEventCut** cuts = CutList(p);
  for (s32 n = 0;; ++n) {
    DemoEventCut* cut = CutOf(cuts, n);
    if (!cut) break;
    for (s32 i = 0;; ++i) {
      const DemoEventObject* object = InData(ListEntry(cut->objects, i));
      if (!object) break;
      for (const GraffitiUse& use : kGraffiti)
        if (object->flags & use.objectFlag) flags |= use.loadFlag;
    }
  }
  p->graffitiFlags = flags;
  graffitiTexturesLoad(flags);
  g.commands = EndedCommands(p);

  // The data's texture lists take the entries the loader filled in the program's lists.
  const DemoEventTexturePair* program = demoEventTextureRow(p->demo);
  DemoEventTexturePair* own = p->data ? p->data->textures : nullptr;
  // The two rows are matched by position. A data list that fails its check is skipped without
  // shifting the others, while a missing pair ends the copy. Entries are shared by pointer, not
  // duplicated.
  for (s32 i = 0; program && program[i].list; ++i) {
    DemoEventTexturePair* pair = InData(Nth(own, i));
    if (!pair || !pair->list) break;
    TextureList* list = InData(pair->list);
    if (!list) continue;
    list->entries = program[i].list->entries;
    list->count = program[i].list->count;
  }
}

void PlayStep(EventDemoPlayer* p) {
  DemoCutPlayer* c = demoCutPlayer();
  DemoEventCut** cuts = CutList(p);
  const DemoEventCut* current = CutOf(cuts, p->cut);
  const bool lastCut = CutOf(cuts, p->cut + 1) == nullptr;
  const float cutFrame = c ? c->frame : 0.0f;
  if (lastCut) {
    const s32 extra = g.extraEndFrames > 0 ? g.extraEndFrames : 0;
    // A last cut ending at 74 starts its fade at frame 44, when 30 frames are left. With 100 extra
    // frames the sum stays above 30 until the cut has finished and the extra count has run down to
    // 30.
    if (!p->fadeOutStarted && demoCutFramesLeft(current, cutFrame) + extra <= kHandOverFrames &&
        screenFadeState() == 0) {
      screenFadeStart(kOpaqueBlack, kFadeSpeed);
      p->fadeOutStarted = 1;
    }
    if (!c || c->state == kCutFinished) {
      // The count is tested before it is lowered: 0 moves on at once, while 100 holds the finished
      // cut for 100 more frames first.
      if (g.extraEndFrames-- <= 0) p->state = kFadingOut;
    }
  } else if (!p->voicePending) {
    // Looks 30 frames ahead, so a cut ending at 74 is handed over once its frame reaches 44.
    if (demoCutFinishedAt(current, cutFrame + kHandOverFrames)) {
      const s32 voice = Voice(p, p->cut + 1);
      if (voice == kDemoEventNoVoice) {
        NextCut(p);
      } else {
        // When the next cut has a voice, the present cut keeps running until the voice reports
        // done; voicePending keeps it from being started again each frame.
        voiceDjStart(voice);
        p->voicePending = 1;
      }
    }
  } else if (voiceDjIsDone()) {
    NextCut(p);
    p->voicePending = 0;
    voiceDjFinish();
  }

  // Runs after a possible cut change and before the frame is raised, so commands at frame 0 of a
  // new cut still fire in the step that starts it.
  eventDemoScript(g.commands, p->cut, p->frame);
  p->frame += 1.0f;

  EventDemoRecord record{};
  // The state is tested again because the last cut may have moved on to the fade-out a few lines
  // above. A running fade also blocks the skip, and bit 0 of the demo's record must allow it.
  if (p->state == kPlaying && (padState.pressed & kStartButton) && screenFadeState() == 0 &&
      eventDemoGetRecord(p->demo, &record) && (record.kind & 1)) {
    // Stays set after the demo is over, for readers of eventDemoSkipped; demoEventReset puts it
    // back to 0.
    g.skipped = 1;
    screenFadeStart(kOpaqueBlack, kFadeSpeed);
    soundPlayEffect(1, nullptr, 0, 0, kMenuSound, -1);
    voiceDjPlay(-1);
    p->state = kFadingOut;
  }
}

void BeginPlaying(EventDemoPlayer* p) {
  letterboxIn(kOneFrame);
  letterboxSetDepth(kBarDepth, 2);
  const TaskId id = eventDemoObjectId();
  TaskRecord* task = id >= 0 ? taskCreate(&p->task, demoCutPlayerExec, demoCutPlayerDisplay, nullptr, nullptr,
                                          sizeof(DemoCutPlayer), id, 0)
                             : nullptr;
  // Kept as an id instead of a pointer, so that demoCutPlayer can find out each time whether the
  // task still exists. With no free id or no task it is -1, and the lookup answers null.
  g.cutPlayerId = task ? id : -1;
  if (DemoCutPlayer* c = demoCutPlayer()) {
    c->cuts = CutList(p);
    StartCut(c, 0);
  }
  screenFadeStart(kOpaqueBlack, -kFadeSpeed);
  p->frame = 0.0f;
  musicResumeAfterEvent();
}

void EndPlaying(EventDemoPlayer* p) {
  graffitiTexturesRelease(p->graffitiFlags);
  letterboxOut(kOneFrame);
  EventDemoRecord record{};
  // The fade is removed only when the demo's record has -1 as its next entry; otherwise it is left
  // as it stands.
  if (eventDemoGetRecord(p->demo, &record) && record.next == -1) screenFadeKill();
  musicResumeAfterEvent();
  // Ends the demo for the runner as well, which waits for this task to disappear.
  taskKill(&p->task);
}

void RunCommand(const EventDemoCommand& c) {
  switch (c.type) {
    case kDemoCommandWindowAt:
    case kDemoCommandWindowCentred: {
      // Where the text lies depends on the type: a placed window has its position in p1 and p2 and
      // the text in p3, a centred one has the text in p1.
      const char* text = TextOf(c.type == kDemoCommandWindowAt ? c.p3 : c.p1);
      if (!text) return;
      // One window serves the whole demo: later window commands move it and replace its text until
      // the delete command drops it.
      if (!g.window) g.window = textWindowCreate(taskGet(kTaskIdDemoPlayer));
      if (!g.window) return;
      if (c.type == kDemoCommandWindowAt) {
        const float x = FloatOf(c.p1), y = FloatOf(c.p2);
        // The window draws at whole pixels: a place no int holds is refused.
        if (!ZT_CHECK_TEXT(OnScreenRange(x) && OnScreenRange(y), "a demo text window's place within +-65536")) return;
        textWindowSetPosition(g.window, x, y, kWindowDepth);
      } else {
        // The inner cast drops the half pixel: a text 201 wide gives 219.5 and is placed at 219.
        const float x =
            static_cast<float>(static_cast<s32>((kScreenWidth - static_cast<float>(textWidth(text))) * 0.5f));
        textWindowSetPosition(g.window, x, static_cast<float>(kCentredY), kCentredDepth);
      }
      textWindowSetText(g.window, text);
      return;
    }
    case kDemoCommandWindowDelete:
      taskKill(g.window);
      g.window = nullptr;
      return;
    case kDemoCommandCaption:
      if (c.p3 == gameLanguage) eventDemoCaption(0.0f, 0.0f, TextOf(c.p1), c.p2, c.p3);
      return;
    case kDemoCommandVoice: voiceDjPlay(c.p1); return;
    case kDemoCommandFadeIn: FadeIfIdle(-kFadeSpeed); return;
    case kDemoCommandFadeOut: FadeIfIdle(kFadeSpeed); return;
    default:
      // The type's distance from the first caption type is the language. A script can list one
      // caption per language at the same frame, since eventDemoCaption drops those that are not in
      // the game's language.
      if (c.type >= kDemoCommandCaptionLanguage0 && c.type <= kDemoCommandCaptionLanguage5)
        eventDemoCaption(FloatOf(c.p1), FloatOf(c.p2), TextOf(c.p3), c.p4, c.type - kDemoCommandCaptionLanguage0);
      return;  // 11, 12 and types outside 1..16 do nothing
  }
}

// Light of an object, by its drawing flags, with the directions carried into view space.
Vector3 ViewDirection(const Vector3& d) {
  // Gives the right direction only once the cut's view is set, which is why demoCutPlayerDisplay
  // sets the camera before it draws objects.
  Vector3 out{};
  kpCalcVector(nullptr, &d, &out);
  return out;
}

void SetLight(const DemoEventLight* light, s32 flags) {
  const DemoEventLightA* a = light ? InData(light->a) : nullptr;
  const DemoEventLightB* b = light ? InData(light->b) : nullptr;
  // An object may carry several drawing flags but gets one light setup: simple wins over tiny, and
  // the rest use the easy light. A missing light record returns early and leaves the light of the
  // previous object in force.
  if (flags & kDemoObjectSimple) {
    if (!a) return;
    const Vector3 d = ViewDirection(a->direction);
    kpCnkSimpleSetLight(d.x, d.y, d.z);
    zbSetShadowLight(&d, kShadowExtrusion);
    kpCnkSimpleSetLightIntensity(a->intensity, a->ambient);
    kpCnkSimpleSetLightColor(a->red / 255.0f, a->green / 255.0f, a->blue / 255.0f);
  } else if (flags & kDemoObjectTiny) {
    if (!b) return;
    const Vector3 d = ViewDirection(b->direction);
    kpCnkTinySetLight(d.x, d.y, d.z);
    kpCnkTinySetLightIntensity(b->intensity, b->ambient);
    kpCnkTinySetLightColor(b->colour1, b->colour2);
  } else {
    if (!a) return;
    const Vector3 d = ViewDirection(a->direction);
    kpCnkEasySetLight(d.x, d.y, d.z);
    zbSetShadowLight(&d, kEasyShadowExtrusion);
    kpCnkEasySetLightIntensity(a->intensity, a->ambient);
    kpCnkEasySetLightColor(a->red / 255.0f, a->green / 255.0f, a->blue / 255.0f);
  }
}

void SetTextures(const DemoEventObject* object) {
  // The first matching flag wins. A graffiti object never falls back to its own list: if the set
  // has none, the texture list set before stays.
  for (const GraffitiUse& use : kGraffiti) {
    if (object->flags & use.objectFlag) {
      if (TextureList* list = graffitiTextureList(use.set)) kpSetTextureList(list);
      return;
    }
  }
  if (TextureList* list = InData(object->textures)) kpSetTextureList(list);
}

void DrawObject(const DemoEventObject* object, const DemoEventLight* light, float frame) {
  ObjectNode* tree = InData(object->tree);
  if (!tree) return;
  SetLight(light, object->flags);
  SetTextures(object);
  const MotionRecord* motion = InData(object->motion);
  const float f =
      motion ? demoEventSampleFrame(frame, motion->frameCount, (object->flags & kDemoObjectLoop) != 0) : frame;
  // Push and pop keep the matrix changes of this tree from reaching the next object.
  kpPushMatrixEx();
  // The flags are tested one by one, not as alternatives, so one tree can be drawn several times
  // in a call, for example as a shadow and then as a simple model.
  if (object->flags & kDemoObjectEasy) {
    kpSet3DControl(k3DControlLit);
    if (motion)
      kpCnkEasyDrawMotion(tree, motion, f);
    else
      kpCnkEasyDrawObject(tree);
  }
  if (object->flags & kDemoObjectTiny) {
    kpSet3DControl(k3DControlLit);
    if (motion)
      zbCnkDrawMotion(tree, motion, f);
    else
      kpCnkTinyDrawObject(tree);
  }
  if (object->flags & kDemoObjectShadow) {
    kpSet3DControl(0);
    const DemoEventLightB* b = light ? InData(light->b) : nullptr;
    // Replaces the shadow light that SetLight may have set from the other light record. Without
    // this record the earlier one stays in use.
    if (b) {
      const Vector3 d = ViewDirection(b->direction);
      zbSetShadowLight(&d, kShadowExtrusion);
    }
    if (motion)
      zbCnkShadowDrawMotion(tree, motion, f);
    else
      zbCnkShadowDrawObject(tree);
  }
  if (object->flags & kDemoObjectSimple) {
    kpSet3DControl(k3DControlLit);
    if (motion)
      kpCnkSimpleDrawMotion(tree, motion, f);
    else
      kpCnkSimpleDrawObject(tree);
  }
  kpPopMatrixEx();
}

// Splits at "$n" into the buffer: answers the line count, each line zero-terminated in turn.
s32 SplitLines(const char* text, char* out, const char** lines, s32 maxLines) {
  s32 count = 0;
  s32 at = 0;
  // Counting starts with the first line, so an empty text still answers one empty line. "ab$ncd"
  // becomes "ab" and "cd". Each two-character mark shrinks to one zero, so the buffer needs no
  // more room than the text with its end.
  lines[count++] = out;
  for (s32 i = 0; text[i]; ++i) {
    // Once the line table is full, a further "$n" is copied as ordinary text instead of writing
    // past the table.
    if (text[i] == '$' && text[i + 1] == 'n' && count < maxLines) {
      out[at++] = '\0';
      lines[count++] = out + at;
      ++i;
      continue;
    }
    out[at++] = text[i];
  }
  out[at] = '\0';
  return count;
}

}  // namespace

// The choice by story progress. cleared may be null: nothing counts as cleared.
s32 eventDemoForProgress(s32 progress, const u8* cleared, s32 chapter) {
  // The flags are indexed up to 12, so a non-null array needs at least 13 entries.
  auto done = [cleared](s32 d) -> s32 { return cleared && cleared[d] ? 1 : 0; };
  const s32 c = done(11);
  switch (progress) {
    case 0: return 0;
    case 1: return 1;
    case 2: return done(7) && c ? 3 : 2;
    case 3: return 20;
    case 4:
    case 8:
    case 12: {
      // Counts how many of the three are cleared, in whatever order: one gives demo 21, two 22,
      // three 23, and none gives no demo.
      const s32 n = done(4) + done(8) + done(12);
      return n >= 1 ? 20 + n : -1;
    }
    case 5: return chapter == 2 ? 6 : 4;
    case 6: return chapter == 2 ? 7 : 5;
    case 7:
      if (chapter == 2) return c ? 11 : 10;
      return c ? 9 : 8;
    case 9: return chapter == 1 ? 12 : 13;
    case 10: return chapter == 1 ? 14 : 15;
    // Chapter 1 gives 16, or 17 once 7 is cleared; other chapters give 18 or 19.
    case 11: return (chapter == 1 ? 16 : 18) + done(7);
    case 13: return 24;
    case 15: return 31;
    case 21: return 25;
    case 22: return 32;
    case 27: return 33;
    default: return -1;
  }
}

s32 eventDemoChoose() {
  s32 demo;
  if (flowGetPrevMode() == kModeAttract) {
    flowRequestMode(kModeGame);
    UnlockAchievement(kAchievementAttractDemo);
    demo = kDemoAttract;
  } else {
    // The following mode is requested before the choice is made, so it takes effect even when no
    // demo fits and 0 is answered.
    flowRequestMode(kModeHideout);
    const SaveRecord* save = frontEndServices().saveRecord.filled() ? saveRecordFields() : nullptr;
    demo = eventDemoForProgress(sceneRecordProgress(), save ? save->cleared : nullptr, save ? save->chapter : 0);
  }
  if (demo < 0) return 0;
  eventDemoLoad(demo);
  return 1;
}

void eventDemoLoad(s32 n) {
  // Must be set before the player starts: its init learns from here which demo to play.
  eventDemoSetCurrent(n);
  // The texture file of the demo's list is the program's texture row of the demo.
  LoadFileEntry* list = ZT_CHECK_TEXT(n >= 0 && n < kDemoEventCount, "a demo event of 0..34 (no textures filled)")
                            ? loadFileList(kLoadKindDemo, n)
                            : nullptr;
  // The row replaces whatever group the list started with: the list's own one-texture group knows
  // nothing of the demo's textures.
  if (list) {
    for (LoadFileEntry* e = list; e->archive != kArchiveListEnd; ++e)
      if (e->type == kLoadTextures) e->textures = demoEventTextureRow(n);
  }
  g.script[0] = LoadScriptPair{kLoadKindDemo, n};
  taskCreateArg(taskGet(kTaskIdFlow), loaderExec, loaderDisplayNone, loaderInit, loaderDestroy,
                sizeof(LoaderTaskRecord), kTaskIdLoader, static_cast<s32>(reinterpret_cast<uintptr_t>(g.script)), 0);
}

TaskRecord* eventDemoStart(TaskRecord* parent) {
  return taskCreate(parent, eventDemoRunnerExec, nullptr, nullptr, nullptr, kDemoRunnerTaskSize, kTaskIdDemoRunner, 0);
}

void eventDemoRunnerExec(TaskRecord* task) {
  // The task must start with 0 here. The runner creates the player, waits until its id is no
  // longer found, and kills itself on the call after that.
  s32& state = *taskData<s32>(task);
  switch (state) {
    case 0:
      taskCreate(task, eventDemoPlayerExec, nullptr, eventDemoPlayerInit, eventDemoPlayerDestroy,
                 sizeof(EventDemoPlayer), kTaskIdDemoPlayer, 0);
      state = 1;
      break;
    case 1:
      if (!taskGet(kTaskIdDemoPlayer)) state = 2;
      break;
    default: taskKill(task); break;
  }
}

void eventDemoPlayerInit(TaskRecord* task) {
  EventDemoPlayer* p = Player(task);
  p->state = kCover;
  p->demo = eventDemoGetCurrent();
  p->cut = 0;
  p->frame = 0.0f;
  p->voicePending = 0;
  p->fadeOutStarted = 0;
  // With null data the demo still ends by itself: the cut list is empty, so the first cut counts
  // as the last one and its end frame is 0.
  p->data = Data();
  g.extraEndFrames = p->demo == kDemoAttract ? kExtraEndFramesDemo29 : 0;
  ZT_CHECK_TEXT(p->demo >= 0 && p->demo < kDemoEventCount, "the demo playing is one of 0..34 (no voices, no textures)");
}

void eventDemoPlayerDestroy(TaskRecord* task) {
  eventDemoSetCurrent(-1);
  eventDemoSetLast(Player(task)->demo);
  // The shared pointers are dropped with the player, so the next demo cannot reuse a window, cut
  // player or command array of this one.
  g.window = nullptr;
  g.cutPlayerId = -1;
  g.commands = nullptr;
}

void eventDemoPlayerExec(TaskRecord* task) {
  EventDemoPlayer* p = Player(task);
  switch (p->state) {
    case kCover:
      // The screen is made black a step before the textures are loaded, so the preparation is not
      // seen.
      screenFadeFull();
      p->state = kPrepare;
      break;
    case kPrepare:
      PrepareTextures(p);
      p->state = kFirstVoice;
      break;
    case kFirstVoice: p->state = Voice(p, 0) == kDemoEventNoVoice ? kBegin : kStartFirstVoice; break;
    case kStartFirstVoice:
      voiceDjStart(Voice(p, 0));
      p->state = kWaitFirstVoice;
      break;
    case kWaitFirstVoice:
      if (voiceDjIsDone()) p->state = kFinishFirstVoice;
      break;
    case kFinishFirstVoice:
      voiceDjFinish();
      p->state = kBegin;
      break;
    case kBegin:
      BeginPlaying(p);
      p->state = kPlaying;
      break;
    case kPlaying: PlayStep(p); break;
    case kFadingOut:
      // The script is no longer run in this state, so commands that fall into the fade-out do not
      // fire.
      p->frame += 1.0f;
      if (screenFadeState() == 0) {
        p->fadeOutStarted = 0;
        p->state = kEnd;
      }
      break;
    case kEnd: EndPlaying(p); break;
    default: break;
  }
}

void demoCutPlayerExec(TaskRecord* task) {
  DemoCutPlayer* c = CutPlayer(task);
  switch (c->state) {
    case kCutNew: c->state = kCutIdle; break;
    case kCutPlaying:
      c->frame += 1.0f;
      if (demoCutFinishedAt(c->current, c->frame)) c->state = kCutFinished;
      break;
    // Keeps counting after the end, so looping motions go on moving while the cut waits for a
    // voice or the extra end frames.
    case kCutFinished: c->frame += 1.0f; break;
    default: break;
  }
}

void demoCutPlayerDisplay(TaskRecord* task) {
  DemoCutPlayer* c = CutPlayer(task);
  const DemoEventCut* cut = InData(c->current);
  if (!cut || c->state < kCutPlaying) return;
  const DemoEventCamera* camera = InData(cut->camera);
  const ViewRecord* view = camera ? InData(camera->view) : nullptr;
  // Without a view the whole cut is left undrawn, objects included.
  if (!view) return;
  const MotionRecord* motion = InData(camera->motion);
  if (motion) {
    const float f = demoEventSampleFrame(c->frame, motion->frameCount, (camera->flags & kDemoCameraLoop) != 0);
    if (eventCameraPathContinuous(view, motion, f))
      kpCameraMotionEx(view, motion, f);
    else
      kpCameraMotionEx(view, motion, std::floor(f + 0.5f));  // the nearest whole frame (f >= 0)
  } else {
    kpSetView(view);
  }
  const DemoEventLight* light = InData(cut->light);
  for (s32 i = 0;; ++i) {
    const DemoEventObject* object = InData(ListEntry(cut->objects, i));
    if (!object) break;
    DrawObject(object, light, c->frame);
  }
}

bool demoCutFinishedAt(const DemoEventCut* cut, float f) { return f >= CutEnd(InData(cut)); }

s32 demoCutFramesLeft(const DemoEventCut* cut, float frame) {
  const float end = CutEnd(InData(cut));
  // Past the end the answer is 0, never negative. Part frames round up: end 74 at frame 43.5
  // leaves 31.
  if (frame >= end) return 0;
  // Frame counts are data: the answer is held where an int holds it.
  return static_cast<s32>(std::fmin(std::ceil(end - frame), kMostFramesLeft));
}

float demoEventSampleFrame(float frame, u32 count, bool loop) {
  // An empty motion would otherwise give a last frame of -1 and a remainder by zero.
  if (count == 0) return 0.0f;
  const float last = static_cast<float>(count) - 1.0f;
  if (frame < last) return frame;
  if (!loop) return last;
  // Wraps the whole part and keeps the fraction: with 60 frames, 61.25 becomes 1.25 when looping,
  // while a motion that does not loop holds at 59.
  const float whole = std::floor(frame);
  return std::fmod(whole, static_cast<float>(count)) + (frame - whole);
}

void eventDemoScript(const EventDemoCommand* commands, s32 cut, float frame) {
  for (const EventDemoCommand* c = commands; InData(c); ++c) {
    if (c->type == kDemoCommandEnd) break;
    const float at = static_cast<float>(c->frame);
    // The half-open range makes a command fire once while the frame rises by 1: one set for frame
    // 10 passes at 10 (9 < 10 <= 10) and fails at 11. The array need not be sorted by time.
    if (c->cut == cut && frame - 1.0f < at && at <= frame) RunCommand(*c);
  }
}

void eventDemoCaption(float, float, const char* text, s32 frames, s32 language) {
  // The position arguments are unnamed because they have no effect: the display centres each line
  // at a fixed height.
  if (language != gameLanguage || !text) return;
  TaskRecord* player = taskGet(kTaskIdDemoPlayer);
  const TaskId id = eventDemoObjectId();
  if (!player || id < 0) return;
  TaskRecord* task =
      taskCreate(player, demoCaptionExec, demoCaptionDisplay, nullptr, nullptr, sizeof(DemoCaption), id, 0);
  if (!task) return;
  DemoCaption* c = Caption(task);
  c->depth = kCaptionDepth;
  std::strncpy(c->text, text, kDemoCaptionTextBytes - 1);
  c->text[kDemoCaptionTextBytes - 1] = '\0';
  c->framesLeft = c->duration = static_cast<float>(frames);
  // White with alpha 0, so the caption is invisible until its exec has run once.
  c->colour = 0x00FFFFFFu;
  c->state = kCaptionShown;
}

void demoCaptionExec(TaskRecord* task) {
  DemoCaption* c = Caption(task);
  if (c->state == kCaptionEnding) {
    taskKill(task);
    return;
  }
  if (c->state != kCaptionShown) return;
  float alpha = 255.0f;
  // With 60 frames the alpha goes 0, 34, 68 and so on, is full from 52 frames left, and falls from
  // 238 at 7 left to 34 at 1. The fade-in is tested first, so it wins where a short caption's two
  // ramps overlap.
  if (c->framesLeft > c->duration - kFadeRamp)
    alpha = (c->duration - c->framesLeft) * 255.0f * kFadeRampInverse;
  else if (c->framesLeft < kFadeRamp)
    alpha = c->framesLeft * 255.0f * kFadeRampInverse;
  // Holds the value in a byte's range before it is cast to unsigned and shifted into the alpha
  // bits.
  alpha = std::fmin(std::fmax(alpha, 0.0f), 255.0f);
  c->colour = (static_cast<u32>(alpha) << 24) | 0x00FFFFFFu;
  c->framesLeft -= 1.0f;
  if (c->framesLeft <= 0.0f) c->state = kCaptionEnding;
}

void demoCaptionDisplay(TaskRecord* task) {
  DemoCaption* c = Caption(task);
  if (c->state != kCaptionShown) return;
  char buffer[kDemoCaptionTextBytes];
  // Each line after the first uses up two characters of the text, so half the buffer plus one is
  // enough for the largest possible count.
  const char* lines[kDemoCaptionTextBytes / 2 + 1];
  const s32 count = SplitLines(c->text, buffer, lines, static_cast<s32>(sizeof lines / sizeof lines[0]));
  for (s32 i = 0; i < count; ++i) {
    // Each line is centred by its own width: 200 wide starts at x 220. Successive lines lie at y
    // 394, 418, 442.
    const s32 x = static_cast<s32>((kScreenWidth - static_cast<float>(textLineWidth(lines[i]))) * 0.5f);
    textDrawColor(x, kCaptionY + kCaptionLineStep * i, c->depth, lines[i], c->colour);
  }
}

// The cut player and the captions draw their ids from this same range; a negative answer means
// none is free.
TaskId eventDemoObjectId() { return taskFindFreeId(kDemoObjectIdFirst, kDemoObjectIdLast); }

s32* eventDemoSkipped() { return &g.skipped; }

DemoCutPlayer* demoCutPlayer() {
  TaskRecord* task = g.cutPlayerId >= 0 ? taskGet(g.cutPlayerId) : nullptr;
  // The exec is compared because an id freed by the cut player can be given to a caption, whose
  // record must not be read as a cut player.
  return task && task->exec == demoCutPlayerExec ? CutPlayer(task) : nullptr;
}

TaskRecord* demoEventWindow() { return g.window; }

// Resets just the shared record; tasks still running are not killed, and the window and cut player
// are simply forgotten.
void demoEventReset() { g = Module{}; }
