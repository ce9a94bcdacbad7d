// A graffiti file read for the design picker: the picture copied into the graffiti image of a size and the
// texts decoded, for each kind of file cell, with the two header bytes the read reports.
// Input: byte 0 the size (low two bits) and the cell kind (bits 2 and 3: own, numbered, browser, past),
// bytes 1 and 2 the first and second header byte, then the file's data as the read leaves it.
#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/frontend/graffitiPicker.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  if (size < 3) return 0;
  const s32 row = data[0] & 3, kind = kPickerCellOwn + ((data[0] >> 2) & 3);
  const size_t bytes = fuzz::PlaceLoadedBlock(ImagePtr(kPickerReadAddress), data + 3, size - 3, 0, 1u << 20);
  GraffitiPickerRecord p{};
  p.row = row < kPickerSizes ? row : 0;
  std::memset(p.title, 'x', sizeof p.title);
  graffitiPickerCopyPicture(&p, kind, bytes, data[1], data[2]);
  volatile size_t total = std::strlen(p.title) + std::strlen(p.comment1) + std::strlen(p.comment2);
  (void)total;
  return 0;
}
