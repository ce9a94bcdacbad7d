/*
 * Turns the block's 32-bit words into host pointers. Table reads and words taken from records
 * share one range check, which a nonzero word must pass before its pointer is handed out.
 */
#include "SRCGAME/stageplay/stagePlayData.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"

namespace {

constexpr u32 kConsoleFirst = 0x8C000000u;
constexpr u32 kConsoleLast = 0x8CFFFFFFu;

const void* Follow(u32 word, u32 minBytes) {
  // A console word is rebased: 0x8C980000 becomes the image base plus 0x980000. Other words are
  // taken as addresses unchanged.
  const void* p = word >= kConsoleFirst && word <= kConsoleLast
                      ? ImagePtr<const void>(host::kNominalImageBase + (word - kConsoleFirst))
                      : reinterpret_cast<const void*>(static_cast<uintptr_t>(word));
  if (!ZT_CHECK_TEXT(host::InImage(p, minBytes == 0 ? 1 : minBytes),
                     "a stage-play block word names a record in the image"))
    return nullptr;
  return p;
}

}  // namespace

const u8* stagePlayDataBase() { return ImagePtr<const u8>(kStagePlayDataAddress); }

const void* stagePlayDataFollow(u32 word, u32 minBytes) { return word == 0 ? nullptr : Follow(word, minBytes); }

const void* stagePlayDataSlot(u32 offset, u32 minBytes) {
  if (!ZT_CHECK_TEXT(offset < stageplayslot::kTableBytes && offset % 4 == 0, "a stage-play block word of the table"))
    return nullptr;
  u32 word;
  std::memcpy(&word, stagePlayDataBase() + offset, sizeof word);
  // A zero word goes to the check here, whereas stagePlayDataFollow returns null before it.
  return Follow(word, minBytes);
}

// Ours but the direction.
const HudLight hudLight = {{-1.0f, -1.0f, -1.0f}, 1.0f, 0.5f, 0xFFFFFFFFu, 0xFF808080u};
