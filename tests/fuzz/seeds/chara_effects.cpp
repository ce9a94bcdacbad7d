// Seeds of the character effects' target: a common block's pointer table with the effect model and motion
// tables (models as empty nodes, motions of a few frames) and the cone's texture list, and a grind table.
#include <cstring>
#include <vector>

#include "SRCGAME/characters/charaCommonData.h"
#include "SRCGAME/framework/zbMotion.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "seeds/seeds.h"

namespace {

// Records at block offsets; pointer words name block offsets as console pointers.
class Block {
 public:
  explicit Block(size_t tableEntries) : bytes_(4 * tableEntries, 0) {}
  u32 Append(const void* p, size_t n) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    const u32 at = static_cast<u32>(bytes_.size());
    const u8* b = static_cast<const u8*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return at;
  }
  u32 Words(size_t n) {
    const std::vector<u32> zeros(n, 0);
    return Append(zeros.data(), 4 * n);
  }
  void Pointer(u32 at, u32 target) {
    const u32 v = fuzz::kConsolePointerBase + target;
    std::memcpy(&bytes_[at], &v, 4);
  }
  void Word(u32 at, u32 v) { std::memcpy(&bytes_[at], &v, 4); }
  const fuzz::Bytes& bytes() const { return bytes_; }

 private:
  fuzz::Bytes bytes_;
};

fuzz::Bytes Input(u32 effectFlags, s32 variant, uint8_t flags, u32 count, u32 tableAt, const Block& b) {
  return fuzz::FuzzInputWriter()
      .Word(effectFlags)
      .Word(static_cast<u32>(variant))
      .Byte(flags)
      .Word(count)
      .Word(tableAt)
      .Rest(b.bytes())
      .bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(chara_effects) {
  constexpr u32 kEntries = 51;
  Block b(kEntries);
  const u32 models = b.Words(kCharaCommonModelCount);
  const u32 motions = b.Words(kCharaCommonModelCount);
  for (s32 n = 0; n < kCharaCommonModelCount; ++n) {
    ZbMotion m{};
    m.type = 1;
    m.frameCount = static_cast<u16>(3 + n % 5);
    b.Pointer(motions + 4 * static_cast<u32>(n), b.Append(&m, sizeof m));
  }
  b.Pointer(4 * kCharaCommonEffectModels, models);
  b.Pointer(4 * kCharaCommonEffectMotions, motions);
  b.Pointer(0, b.Words(8));  // the cone's texture list
  const u32 grind = b.Words(4);
  for (u32 i = 0; i < 4; ++i) b.Word(grind + 4 * i, 7 + i);
  out.Add("every-effect", Input(0xFF, 1, 0, kEntries, grind, b));
  out.Add("rival-low-half-volume", Input(0x81, 2, 7, kEntries, grind, b));
  out.Add("marker-ground", Input(0x3F, 0, 8, kEntries, grind, b));
  out.Add("short-table", Input(0x1, 3, 0, 10, grind, b));
}
