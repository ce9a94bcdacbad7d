// Seeds of the demo events' target: files from the kit's demo writer (cuts with held and moving cameras,
// every drawing flag, the graffiti flags, commands of every type with their texts, a command array
// without its end) for demos with and without voices.
#include "SRCGAME/stageplay/demoEvent.h"
#include "common/fuzz_input.h"
#include "kit/demo_event_writer.h"
#include "seeds/seeds.h"

namespace {

fuzz::Bytes Input(uint8_t demo, uint8_t frames, const kit::DemoEventFile& file) {
  fuzz::Bytes out{demo, frames};
  const std::vector<uint8_t> bytes = file.Bytes(kDemoDataConsole);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

}  // namespace

ZT_FUZZ_SEEDS(demo_event) {
  kit::DemoEventFile file;
  kit::DemoCutSpec first;
  first.camera.frames = 12;
  first.camera.flags = 0x1;
  first.objects = {{10, 0x01, true}, {0, 0x02, false}, {8, 0x08, false}, {6, 0x30, false}, {0, 0x41, false}};
  kit::DemoCutSpec second;
  second.camera.frames = 6;
  second.camera.positions = {{0, 0, 10}, {0, 0, 10}, {40, 0, 10}};
  second.objects = {{4, 0x182, false}, {0, 0x120, true}};
  kit::DemoCutSpec third;  // a held camera and no objects
  file.cuts = {first, second, third};
  file.commands = {
      {1, 0, 1, {kit::DemoFloatWord(80.0f), kit::DemoFloatWord(60.0f), 0, 0}, "TYPED$wTEXT$nLINE", 2},
      {2, 0, 3, {0, 0, 0, 0}, "CENTRED", 0},
      {4, 0, 2, {0, 12, 1, 0}, "CAPTION$nTWO", 0},
      {6, 1, 1, {0, 0, 0, 9}, "LANGUAGE ONE", 2},
      {10, 1, 1, {0, 0, 0, 9}, "LANGUAGE FIVE", 2},
      {13, 1, 2, {7, 0, 0, 0}, "", -1},
      {3, 1, 4, {0, 0, 0, 0}, "", -1},
      {15, 2, 0, {0, 0, 0, 0}, "", -1},
      {14, 2, 2, {0, 0, 0, 0}, "", -1},
      {11, 0, 0, {0, 0, 0, 0}, "", -1},
      {77, 0, 0, {0, 0, 0, 0}, "", -1},
  };
  file.textureLists = 2;
  out.Add("three-cuts-every-flag-and-command", Input(0, 240, file));
  out.Add("demo-29-with-voices", Input(29, 240, file));
  kit::DemoEventFile open = file;
  open.endCommands = false;
  out.Add("commands-without-their-end", Input(25, 120, open));
  kit::DemoEventFile empty;
  out.Add("no-cuts", Input(3, 10, empty));
}
