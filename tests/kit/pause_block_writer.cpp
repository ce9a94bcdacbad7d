/*
 * Fills a stage-play or tutorial block file with placeholder nodes, motions and sprite sets at the
 * words the screens read. PauseCardWords gathers its words from the program's own layout tables,
 * while the other writers use fixed offsets. BlockWord reads a word back from the console-memory
 * image once a block is installed there.
 */
#include "kit/pause_block_writer.h"

#include <cstring>
#include <set>

#include "HOST/base/memory.h"
#include "SRCGAME/stageplay/pauseLayout.h"

namespace kit {

void PauseCardWords(StagePlayBlockFile& block, uint16_t motionFrames) {
  // Every word the program's card layouts and map views name, once each.
  std::set<uint32_t> models, motions;
  // The tables hold console addresses; the block file takes offsets from the start of the
  // stage-play data.
  auto word = [](uint32_t address) { return address - kStagePlayDataConsole; };
  for (s32 d = 0; d < kPauseDistricts; ++d) {
    for (const PauseLayoutRow* layout : {pausePauseLayout(d), pauseIntroLayout(d)})
      for (const PauseLayoutRow* row = layout; row && row->model != 0; ++row) {
        // Rows and districts may name the same word again; the sets keep one of each, so no word
        // gets a second record.
        models.insert(word(row->model));
        if (row->pauseMotion) motions.insert(word(row->pauseMotion));
        if (row->introMotion) motions.insert(word(row->introMotion));
      }
    // Stays 0 unless pauseMapViews sets it, and then no view is read.
    s32 count = 0;
    const PauseMapView* views = pauseMapViews(d, &count);
    for (s32 v = 0; v < count; ++v)
      for (const u32* m = views[v].models; *m != 0; ++m) models.insert(word(*m));
  }
  // The map markers: the player, the skaters, the spots and the enemies, with the motions of those that
  // have one.
  for (uint32_t model : {stageplayslot::kMarkerPlayer, stageplayslot::kMarkerSkater, stageplayslot::kMarkerSpot, 0x194u,
                         0x19Cu, 0x1A4u, 0x1ACu, 0x180u, 0x188u})
    models.insert(model);
  for (uint32_t motion : {0x198u, 0x1A0u, 0x1A8u, 0x1B0u, 0x184u, 0x18Cu}) motions.insert(motion);
  // Written only after all the words are gathered, in rising order of offset, so the layout is the
  // same on each run.
  for (uint32_t m : models) block.Node(m);
  for (uint32_t m : motions) block.Motion(m, motionFrames);
}

void NoticeWords(StagePlayBlockFile& block, uint16_t arrowFrames, uint16_t noticeFrames) {
  block.Node(stageplayslot::kArrowModel);
  block.Motion(stageplayslot::kArrowMotion, arrowFrames);
  // Each notice's motion word follows its model word: model 0x054 has its motion at 0x058.
  for (uint32_t model : {0x054u, 0x060u, 0x068u}) {
    block.Node(model);
    block.Motion(model + 4, noticeFrames);
  }
}

void MessageWindowSprites(StagePlayBlockFile& block) {
  // The sets lie one word apart and differ in colour, so set 5 is 0xFF0000A5.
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
  // Takes the console address to its place in the image: 0x8C001000 is 0x1000 past the nominal
  // base. The offset is added in bytes.
  std::memcpy(&w, ImagePtr<const uint8_t>(blockConsole - 0x8C000000u + host::kNominalImageBase) + offset, 4);
  return w;
}

}  // namespace kit
