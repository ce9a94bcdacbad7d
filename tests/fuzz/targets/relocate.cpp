// Relocation of loaded blocks right after they are read: a 'PTEX' or 'PLAY' block placed flush with the
// image's end and relocated, or placed in player slot 0 and relocated there, after which a character's
// records are looked up in the slots as the character code does; or the common block at its address,
// relocated and its pointer table read.
// Input: the kind byte (0 'PTEX', 1 'PLAY', 2 common; bit 4 places a 'PTEX' or 'PLAY' block in slot 0),
// the character byte, then the block (offsets from the block's start, as the files hold them).
#include "SRCGAME/framework/relocate.h"

#include <algorithm>
#include <cstring>

#include "HOST/base/memory.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

// Copies the block to a fixed place of the image (at most room bytes) and gives the place back zeroed.
class FixedPlace {
 public:
  FixedPlace(u32 nominal, const fuzz::Bytes& bytes, size_t room)
      : at_(ImagePtr(nominal)), size_(std::min(bytes.size(), room)) {
    if (size_) std::memcpy(at_, bytes.data(), size_);
  }
  ~FixedPlace() { std::memset(at_, 0, size_); }
  u8* at() const { return at_; }

 private:
  u8* at_;
  size_t size_;
};

void LookUp(s32 character) {
  volatile uintptr_t seen = 0;
  seen = seen + reinterpret_cast<uintptr_t>(playDataModel(character));
  seen = seen + reinterpret_cast<uintptr_t>(playDataSlot32(character));
  seen = seen + reinterpret_cast<uintptr_t>(playDataGroup5(character, 3));
  seen = seen + reinterpret_cast<uintptr_t>(playTexList(character));
  seen = seen + reinterpret_cast<uintptr_t>(playTexSlot19(character));
  seen = seen + reinterpret_cast<uintptr_t>(playTexGroup5(character, 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const uint8_t kind = in.Byte();
  const s32 character = static_cast<s8>(in.Byte());
  const fuzz::Bytes block = in.Rest();
  switch (kind & 3) {
    case 0:
    case 1: {
      const bool play = (kind & 3) == 1;
      if (kind & 0x10) {
        const u32 nominal = kPlayerSlotBase[0] + (play ? kPlayBlockOffset : 0);
        FixedPlace place(nominal, block, play ? 0x10000 : kPlayBlockOffset);
        if (play)
          playBlockRelocate(place.at());
        else
          texBlockRelocate(place.at());
        LookUp(character);
      } else {
        u8* at = fuzz::PlaceAtImageEnd(block, 4);
        if (play)
          playBlockRelocate(at);
        else
          texBlockRelocate(at);
      }
      break;
    }
    default: {
      FixedPlace place(kCommonBlockAddress, block, 0x10000);
      commonBlockRelocate();
      volatile uintptr_t seen = 0;
      for (s32 i = -1; i < 8; ++i) seen = seen + reinterpret_cast<uintptr_t>(commonDataEntry(i));
      break;
    }
  }
  return 0;
}
