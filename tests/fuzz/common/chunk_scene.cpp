/*
 * Prepares what a chunk-model target needs to draw one input. ChunkScene puts the drawing
 * library's global state into a known condition, and its destructor clears the control word and
 * the queue again. LoadedBlock copies the input to the image's end and rewrites stored offsets as
 * pointers in place. Its walks go on with the offset Relocate answers, because the word itself
 * already holds a pointer by then.
 */
#include "common/chunk_scene.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "common/fuzz_support.h"

namespace fuzz {
namespace {

constexpr u32 kWorkBuffer = 0x20E00000u;
constexpr s32 kWorkEntries = 3413;
constexpr u32 kBeyond = 8192;

}  // namespace

ChunkScene::ChunkScene(u32 control) {
  Install::Get();
  // Must come before kpInitVertexBuffer below, whose buffer lies inside the image.
  MapImage();
  UseRecordingVideo();
  // The queue is initialised once per process; later inputs only reset it.
  static const bool queue = [] {
    OnceForTheRun once;
    kpInitPolygonQueue(25000, 15000, -10000, 10000, 5000);
    return true;
  }();
  (void)queue;
  kpQueueReset();
  ScreenState& s = kpScreenState();
  s.screen = {500.0f, 640.0f, 480.0f, 320.0f, 240.0f};
  s.aspectX = s.aspectY = 1.0f;
  s.nearZ = 1.0f;
  s.farZ = 60000.0f;
  s.clipX0 = s.clipY0 = 0.0f;
  s.clipX1 = 639.0f;
  s.clipY1 = 479.0f;
  // Static, so the storage handed to kpInitMatrix outlives this constructor and is still there
  // while the target draws.
  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  kpUnitMatrix(nullptr);
  // The models stand a little way in front of the camera.
  kpTranslate(nullptr, 0.0f, 0.0f, 20.0f);
  kpInitRenderState(nullptr);
  static TextureList none{nullptr, 0};
  kpSetTextureList(&none);
  kpInitVertexBuffer(ImagePtr(kWorkBuffer), kWorkEntries);
  kpSet3DControl(control);
  kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
  kpCnkSimpleSetLightIntensity(1.0f, 0.2f);
  kpCnkSimpleSetLight(0.0f, 0.0f, 1.0f);
  kpCnkEasySetLightIntensity(1.0f, 0.2f);
  kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
  kpCnkTinySetLightIntensity(1.0f, 0.2f);
  kpCnkTinySetLight(0.0f, 0.0f, 1.0f);
}

ChunkScene::~ChunkScene() {
  kpSet3DControl(0);
  kpQueueReset();
}

LoadedBlock::LoadedBlock(const Bytes& bytes, bool console)
    : data_(PlaceAtImageEnd(bytes, 4)), size_(bytes.size()), console_(console) {}

void* LoadedBlock::PointerTo(u32 offset) const {
  if (offset == 0) return nullptr;
  const u32 base = console_ ? ConsoleAddressOf(data_) : static_cast<u32>(reinterpret_cast<uintptr_t>(data_));
  return reinterpret_cast<void*>(static_cast<uintptr_t>(base + offset));
}

u32 LoadedBlock::Relocate(u32 wordOffset) {
  // A word that does not fit in the block is left alone and answers 0, the same as a stored null.
  if (!Holds(wordOffset, 4)) return 0;
  u32 offset;
  std::memcpy(&offset, data_ + wordOffset, 4);
  // Offsets lead into the block or up to 8 KB past it, that is past the image's end, where a read faults.
  // (Offsets into the zeroed image before the block would only make walks over zeros, which end at the
  // image's end but slowly under the sanitizers.)
  offset %= static_cast<u32>(size_) + kBeyond;
  std::memcpy(data_ + wordOffset, &offset, 4);
  const u32 pointer = static_cast<u32>(reinterpret_cast<uintptr_t>(PointerTo(offset)));
  std::memcpy(data_ + wordOffset, &pointer, 4);
  return offset;
}

ChunkModel* LoadedBlock::RelocateModel(u32 offset) {
  if (Holds(offset, sizeof(ChunkModel)) && offset % 4 == 0 && models_.insert(offset).second) {
    Relocate(offset + offsetof(ChunkModel, vertexList));
    Relocate(offset + offsetof(ChunkModel, polygonList));
  }
  return static_cast<ChunkModel*>(RootAt(offset));
}

ObjectNode* LoadedBlock::RelocateTree(u32 offset) {
  // The offset goes into nodes_ before the recursion, so a cycle or a shared child ends here.
  // Relocating a record twice would take its finished pointers for offsets.
  if (Holds(offset, sizeof(ObjectNode)) && offset % 4 == 0 && nodes_.insert(offset).second) {
    RelocateModel(Relocate(offset + offsetof(ObjectNode, model)));
    RelocateTree(Relocate(offset + offsetof(ObjectNode, child)));
    RelocateTree(Relocate(offset + offsetof(ObjectNode, sibling)));
  }
  return static_cast<ObjectNode*>(RootAt(offset));
}

MotionRecord* LoadedBlock::RelocateMotion(u32 offset) {
  if (Holds(offset, sizeof(MotionRecord)) && offset % 4 == 0) {
    u16 kind;
    std::memcpy(&kind, data_ + offset + offsetof(MotionRecord, kind), 2);
    const u32 n = kind & 0x3F;
    const u32 table = Relocate(offset + offsetof(MotionRecord, keyTable));
    // The table is walked in steps of 8 * n bytes, but only the first n words of each step are
    // pointers. For n = 3 a step is 24 bytes: the words at 0, 4 and 8 are relocated and the other
    // 12 bytes stay as they are.
    if (n >= 1 && n <= 4)
      for (u32 at = table; Holds(at, 8 * n); at += 8 * n)
        for (u32 i = 0; i < n; ++i) Relocate(at + 4 * i);
  }
  return static_cast<MotionRecord*>(RootAt(offset));
}

}  // namespace fuzz
