// The save slot's own files as the load reads them: the system file's data unscrambled (every rotation
// the load tries) and brought into bounds, and the pixels of a design found in a graffiti file's data.
// Input: the system file's 1016 bytes as a part (a shorter part is padded with zeros), then the rest as a
// graffiti file's data, looked into for each of the three sizes.
#include <cstdlib>
#include <cstring>

#include "SRCGAME/frontend/backupFile.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::FuzzInput in(data, size);
  fuzz::Bytes system = in.Part();
  system.resize(kSaveSystemDataBytes, 0);
  SaveRecord record;
  if (saveDataDecode(system.data(), &record)) {
    // What the bounds promise every reader of the record.
    if (record.version != kSaveRecordVersion) std::abort();
    for (const auto& table : record.tables)
      for (const SaveRecordEntry& e : table)
        if (e.grade > kSaveGradeMax || e.character > kSaveCharacterMax) std::abort();
    for (u8 state : record.characterStates)
      if (state > kSaveStateMax) std::abort();
    for (u8 percent : record.percentages)
      if (percent > kSavePercentMax) std::abort();
    for (u8 design : record.designs)
      if (design >= 128) std::abort();
  }
  // The graffiti file's data on the heap at its exact size, so a read past it faults.
  const fuzz::Bytes rest = in.Rest();
  u8* file = static_cast<u8*>(std::malloc(rest.size() ? rest.size() : 1));
  if (!rest.empty()) std::memcpy(file, rest.data(), rest.size());
  u32 sum = 0;
  for (s32 n = 0; n < kGraffitiFileCount; ++n) {
    if (const u8* pixels = graffitiFilePixels(file, rest.size(), n)) {
      if (pixels < file || pixels + kGraffitiImagePixels[n] * 2 > file + rest.size()) std::abort();
      for (u32 i = 0; i < kGraffitiImagePixels[n] * 2; i += 512) sum += pixels[i];
      sum += pixels[kGraffitiImagePixels[n] * 2 - 1];
    }
  }
  std::free(file);
  return static_cast<int>(sum & 0);
}
