// Writes the stage data of the arena (area module 3) at the addresses of the shared sample layout
// (SRCGAME/stages/areas/areaLayout.h, the arena block), as it lies in the image once loaded: the stage
// model with its looping motion, the rotating base with its two collision meshes and motions, the four
// targets and the core with their spray templates and motions, the core's texture tables, the sentinel's
// models and rest and attack motions, and the arm's link definition, link and tip models. The image must
// be mapped.
#pragma once

#include <memory>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areas/area3.h"
#include "SRCGAME/stages/areas/areaLayout.h"
#include "kit/collision_writer.h"
#include "kit/spray_writer.h"

namespace kit {

struct ArenaFrames {
  u16 stage = 60;
  u16 base = 40;
  u16 targetIdle = 30;
  u16 targetBreak = 300;  // past the odd targets' sound end at 259
  u16 core = 20;
  u16 sentinelRest = 20;
  u16 sentinelAttack = 320;  // past the arm's frame 297
};

class ArenaWriter {
 public:
  // Clears the arena block and writes every item.
  explicit ArenaWriter(const ArenaFrames& frames = {});
  template <class T = u8>
  T* At(u32 offset) const {
    return ImagePtr<T>(areaLayout::arenaRegion::kBase + offset);
  }
  ImageArena& Pool() { return pool_; }

  // The texture chunk's id word of an arm link (k 0 to 3) or tip model.
  u16 LinkTexture(s32 k) const;
  u16 TipTexture(s32 k) const;
  // The attribute word of entry k of the core's 16- or 2-entry table (written as 100 + k, 200 + k).
  u32 Table16(s32 k) const { return At<TextureNameEntry>(areaLayout::arenaRegion::kCoreTable16)[k].attributes; }
  u32 Table2(s32 k) const { return At<TextureNameEntry>(areaLayout::arenaRegion::kCoreTable2)[k].attributes; }

 private:
  ObjectNode* Tree(u32 offset, bool textured);
  ZbMotion* Motion(u32 offset, u16 frames, s32 nodes = 1);
  void Spray(u32 offset, const Point3& at);
  void Mesh(u32 offset);

  ImageArena pool_;
  std::vector<std::unique_ptr<SprayTemplateWriter>> sprays_;
};

}  // namespace kit
