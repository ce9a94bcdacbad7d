// PVR texture files named by a texture list: loaded into a slot (the whole file read into memory),
// selected, read back into the image in the console layout and reloaded from the same bytes in the image.
// Input: a flag byte (1 read back, 2 reload, bits 4-7 the reload level), then the file.
#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "common/fuzz_input.h"
#include "common/texture_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const fuzz::Bytes file = in.Rest();
  install.Write("DATA/TEX/FUZZ.PVR", file);

  fuzz::TextureSlots slots;
  static const char kName[] = "TEX\\FUZZ.PVR";
  TextureNameEntry entry{};
  kpSetTextureName(&entry, kName, 0, 0);
  TextureList list{&entry, 1};
  kpLoadTexture(&list);
  kpSetTextureList(&list);
  if (kpSetTexture(0) == 1) {
    // The read-back goes to the image's last megabyte, the reload reads the file's bytes from there.
    u8* place = ImagePtr(0x20F00000u);
    if (flags & 1) kpReceiveTextureNum(0, place);
    if (flags & 2) {
      u8* texels = fuzz::PlaceAtImageEnd(file);
      kpReLoadTextureNum(0, file.size() >= 16 ? texels + 16 : texels, KPD_TEXATTR_TYPE_MEMORY, flags >> 4);
    }
  }
  kpReleaseTexture(&list);
  return 0;
}
