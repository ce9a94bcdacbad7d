// The scene list and the mission set as they are read from their archives to their addresses (console
// addresses in them turned into image addresses): records selected by position, every getter read, and
// the ended tables of the stage record counted.
// Input: the scene position byte, the stage position byte, the scene list file as a part, then the
// mission set file.
#include <algorithm>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

// The file read to its address as the archive's relocation scan leaves it; zeroed again afterwards.
class PlacedFile {
 public:
  PlacedFile(u32 nominal, const fuzz::Bytes& bytes, size_t room)
      : at_(ImagePtr(nominal)), size_(std::min(bytes.size(), room)) {
    if (size_) std::memcpy(at_, bytes.data(), size_);
    for (size_t i = 0; i + 4 <= size_; i += 4) {
      u32 v;
      std::memcpy(&v, at_ + i, 4);
      if (v >= 0x8C000000u && v <= 0x8CFFFFFFu) {
        v = TranslateConsoleAddress(v);
        std::memcpy(at_ + i, &v, 4);
      }
    }
  }
  ~PlacedFile() { std::memset(at_, 0, size_); }

 private:
  u8* at_;
  size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const s32 scene = in.Byte(), stage = in.Byte();
  const fuzz::Bytes sceneFile = in.Part();
  const fuzz::Bytes stageFile = in.Rest();
  PlacedFile scenes(kSceneListAddress, sceneFile, kMissionSetAddress - kSceneListAddress);
  PlacedFile stages(kMissionSetAddress, stageFile, 0x10000);
  sceneRecordSelect(0);
  stageRecordSelect(0);
  sceneRecordSelect(scene);
  stageRecordSelect(stage);
  volatile u32 sum = 0;
  sum = sum + sceneRecordStage() + sceneRecordMissionSet() + sceneRecordType() + sceneRecordRival() +
        sceneRecordIntroMode() + sceneRecordTime();
  volatile float at = sceneRecordStartPos()->x + sceneRecordRestartPos()->y;
  (void)at;
  sum = sum + (sceneRecordStartAngle()->y ^ sceneRecordRestartAngle()->z);
  sum = sum + stageRecordValue4() + stageRecordValue76();
  sum = sum + stageRecordSpawnCount() + stageRecordPathCount() + stageRecordEventCount() + stageRecordRouteCount() +
        stageRecordWalkCount() + stageRecordSwapCount() + stageRecordObjectCount();
  // What the stage runner leaves after a run.
  sceneRecordSelect(0);
  stageRecordSelect(0);
  return 0;
}
