// The stage's loaded tables as the stage state reads them (common/console_block.h): the section table with
// its visible lists, the camera-zone table, the null-ended trigger-quad list, the timed list and the two
// light tables, all in one block, followed over a few tracked frames of a moving player.
// Input: the section count byte (0 to 63), the start section byte, the block offsets (words) of the
// section table, the zone table, the quad list, the timed list, the stage light table and the character
// light table, the player's start point and step (floats), then the block.
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageState.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

Point3 ReadPoint(fuzz::FuzzInput& in) {
  Point3 p;
  p.x = in.Float();
  p.y = in.Float();
  p.z = in.Float();
  return p;
}

// What the hooks saw, summed as unsigned words (wrapping).
volatile u32 g_seen = 0;
void Quad(s32 index, s32 crossing) { g_seen = g_seen + u32(index) + u32(crossing); }
void Timed(StageTimedEntry* entry, s32 area) { g_seen = g_seen + u32(entry->kind) + u32(area); }
void Changed(s32 now, s32 before) { g_seen = g_seen + u32(now) - u32(before); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const s32 sections = in.Byte() % 64;
  const s32 start = static_cast<s8>(in.Byte());
  const u32 sectionsAt = in.Word(), zonesAt = in.Word(), quadsAt = in.Word(), timedAt = in.Word();
  const u32 lightsAt = in.Word(), coloursAt = in.Word();
  Point3 player = ReadPoint(in);
  const Point3 step = ReadPoint(in);
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;

  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  kpUnitMatrix(nullptr);
  stageStateReset();
  const auto* zones = static_cast<const CameraZoneTable*>(block.At(zonesAt));
  stageSetCallbacks(Changed, Changed, static_cast<const StageSection*>(block.At(sectionsAt)), zones, sections, nullptr,
                    start);
  stageSetTriggerQuads(Quad, static_cast<TriggerQuad* const*>(block.At(quadsAt)));
  stageTimedSetHook(Timed);
  stageTimedSetList(static_cast<StageTimedEntry*>(block.At(timedAt)), 0);
  stageSetTimeLeft(1000);
  stageTimerStart();
  stageLightInit(1, 1, 1, 0, -1, 0, 1, 0.5f, static_cast<const StageLightRow*>(block.At(lightsAt)));
  u32 lightColour = 0, ambientColour = 0;
  float direction[3] = {};
  stageColorInit(&lightColour, &ambientColour, direction, 255, 255, 255, 64, 64, 64, 0, -1, 0,
                 static_cast<const StageColorRow*>(block.At(coloursAt)));
  for (s32 frame = 0; frame < 8; ++frame) {
    stageSetPlayerPoint(&player);
    stageTrackFrame();
    player = {player.x + step.x, player.y + step.y, player.z + step.z};
    const s32 section = stageGetSection();
    g_seen = g_seen + u32(stageSectionVisibleInPass(frame, section, frame & 7));
    stageLightFadeTo(section, 2);
    stageColorSet(frame);
    stageLightStep();
  }
  // Once only: a visible list without its end marker is walked up to the image's end.
  g_seen = g_seen + u32(stageSectionVisible(stageGetSection(), start));
  stageZoneLookup(zones);
  stageTimedLastDue(static_cast<StageTimedEntry*>(block.At(timedAt)), 0);
  stageTimedClear(static_cast<StageTimedEntry*>(block.At(timedAt)));
  stageLightOff();
  stageColorOff();
  stageClearCallbacks();
  stageStateReset();
  return 0;
}
