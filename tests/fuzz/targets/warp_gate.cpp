// Warp gates of the stage's data (common/console_block.h): up to four gates registered from the block,
// and up to three movers' steps matched against them.
// Input: a count byte (low 2 bits: gates - 1, next 2 bits: movers - 1), the gates' block offsets (words),
// each mover's from and to points (floats), then the block.
#include "SRCGAME/stages/warpGate.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

Point3 ReadPoint(fuzz::FuzzInput& in) {
  Point3 p;
  p.x = in.Float();
  p.y = in.Float();
  p.z = in.Float();
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const uint8_t counts = in.Byte();
  const int gates = 1 + (counts & 3), movers = 1 + ((counts >> 2) & 3) % 3;
  u32 gateAt[4];
  for (int i = 0; i < gates; ++i) gateAt[i] = in.Word();
  Point3 from[3], to[3];
  for (int i = 0; i < movers; ++i) {
    from[i] = ReadPoint(in);
    to[i] = ReadPoint(in);
  }
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  warpGateFrameReset();
  for (int i = 0; i < gates; ++i) warpGateRegister(static_cast<const WarpGate*>(block.At(gateAt[i])));
  const WarpGate* crossed[3] = {};
  for (int i = 0; i < movers; ++i) warpGateMoverRegister(&from[i], &to[i], &crossed[i], 100 + i);
  warpGateMatchAll();
  volatile uintptr_t seen = 0;
  for (const WarpGate* g : crossed) seen = seen + reinterpret_cast<uintptr_t>(g);
  warpGateFrameReset();
  return 0;
}
