#include "kit/pause_block_writer.h"

#include <cstring>

#include "HOST/base/memory.h"

namespace kit {

void PauseCardWords(StagePlayBlockFile& block, uint16_t motionFrames) {
  for (uint32_t model : {0x110u, 0x118u, 0x120u, 0x128u, 0x130u, 0x138u, 0x140u, 0x14Cu, 0x158u, 0x164u, 0x16Cu})
    block.Node(model);
  for (uint32_t motion : {0x114u, 0x11Cu, 0x124u, 0x12Cu, 0x134u, 0x13Cu, 0x15Cu, 0x160u, 0x168u})
    block.Motion(motion, motionFrames);
  for (uint32_t model : {0x000u, 0x004u, 0x190u, 0x194u, 0x19Cu, 0x1A4u, 0x1ACu, 0x180u, 0x188u}) block.Node(model);
  for (uint32_t motion : {0x198u, 0x1A0u, 0x1A8u, 0x1B0u, 0x184u, 0x18Cu}) block.Motion(motion, motionFrames);
  for (uint32_t n = 0; n < 36; ++n) block.Node(stageplayslot::kMapModels + 4 * n);
}

void NoticeWords(StagePlayBlockFile& block, uint16_t arrowFrames, uint16_t noticeFrames) {
  block.Node(stageplayslot::kArrowModel);
  block.Motion(stageplayslot::kArrowMotion, arrowFrames);
  for (uint32_t model : {0x054u, 0x060u, 0x068u}) {
    block.Node(model);
    block.Motion(model + 4, noticeFrames);
  }
}

void MessageWindowSprites(StagePlayBlockFile& block) {
  for (int n = 0; n < 6; ++n)
    block.Sprites(stageplayslot::kWindowSpritesFirst + 4 * static_cast<uint32_t>(n),
                  {{16.0f, 16.0f, MessageSpriteColour(n)}});
}

void TutorialCardWords(StagePlayBlockFile& tutorial, uint16_t motionFrames) {
  for (uint32_t model : {0x000u, 0x004u, 0x008u}) tutorial.Node(model);
  for (uint32_t motion : {0x00Cu, 0x010u, 0x014u, 0x018u, 0x01Cu}) tutorial.Motion(motion, motionFrames);
}

uint32_t BlockWord(uint32_t blockConsole, uint32_t offset) {
  uint32_t w;
  std::memcpy(&w, ImagePtr<const uint8_t>(blockConsole - 0x8C000000u + host::kNominalImageBase) + offset, 4);
  return w;
}

}  // namespace kit
