// The texture-slot table of the PVR targets: a small table (so that a full table is reached too), set up
// afresh for every input over the recording video object, and emptied after it.
#pragma once

#include "KAPPO/kpTex.h"
#include "common/fuzz_support.h"

namespace fuzz {

class TextureSlots {
 public:
  TextureSlots() {
    UseRecordingVideo();
    kpInitTexture(slots_, kCount);
  }
  ~TextureSlots() {
    kpReleaseTextureAll();
    static TextureList none{nullptr, 0};
    kpSetTextureList(&none);
    kpInitTexture(nullptr, 0);
  }
  TextureSlots(const TextureSlots&) = delete;
  TextureSlots& operator=(const TextureSlots&) = delete;

 private:
  static constexpr s32 kCount = 8;
  TextureSlot slots_[kCount] = {};
};

}  // namespace fuzz
