// The character effects' reads of the common data block (the effect model and motion tables, the
// texture-list entries; common/console_block.h) and of the character's grind value table (the rail
// sides): a bare character with all its standing effects and the four hit effects over a few exec passes.
// Input: the action's effect flags (word), the grind variant (word), a flag byte (bit 0 the low half,
// bit 1 a computer-driven rival, bit 2 a spray volume hit), the pointer table's entry count (word) and the
// grind table's block offset (word), then the block; the block starts with the pointer table.
#include <cstring>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaEffect.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/task.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr int kFrames = 12;

void Empty(TaskRecord*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const u32 effectFlags = in.Word();
  const s32 variant = static_cast<s32>(in.Word());
  const uint8_t flags = in.Byte();
  const s32 count = static_cast<s32>(in.Word() % 256);
  const u32 tableAt = in.Word();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  fuzz::FreshTasks();
  charaHooksReset();
  auto* header = ImagePtr<CommonBlockHeader>(kCommonBlockAddress);
  header->count = count;
  header->table = static_cast<void**>(block.At(0));
  taskCreate(nullptr, Empty, nullptr, nullptr, nullptr, sizeof(TaskRecord), 26, 0);
  const TaskId id = (flags & 2) ? 107 : 106;
  auto* c =
      reinterpret_cast<CharaRecord*>(taskCreate(nullptr, Empty, nullptr, nullptr, nullptr, sizeof(CharaRecord), id, 0));
  if (c) {
    c->flags = (flags & 2) ? static_cast<u32>(kCharaComputer) : 0u;
    c->params = charaParamsProgram(0);
    c->modeNumber = kModeBase;
    c->actionEffectFlags = effectFlags;
    c->grindVariant = variant;
    c->lowMotion = flags & 1;
    c->trickTables[0] = c->trickTables[1] = block.At(tableAt);
    c->spray.sprayVolumeHit = (flags & 4) ? 1 : 0;
    c->spray.sprayInReach = 1;
    c->markerFlag = (flags & 8) ? 1 : 0;
    c->speed = 1.5f;
    c->action = 6;
    c->dashHeld = c->dashFrames = 1;
    charaCreateSubTasks(c, nullptr);
    hitEffectCreateA(c, 0);
    hitEffectCreateB(c, 0);
    hitEffectCreateC(c, 0);
    hitEffectCreateD(c, 0);
    for (int frame = 0; frame < kFrames; ++frame) {
      c->actionFrame = static_cast<float>(frame);
      for (Point3& p : c->posedPoints) p.x += 1.0f;
      taskExecFrame();
    }
  }
  taskDestroyAll();
  blockPoolFree();
  charaHooksReset();
  return 0;
}
