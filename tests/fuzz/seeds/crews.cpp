// Seeds of the crews' entry lists and the appearance scenes: a scene record followed by crew entries,
// written by the kit and taken as one console block.
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "common/console_block.h"
#include "common/fuzz_support.h"
#include "kit/crew_writer.h"
#include "seeds/seeds.h"

namespace {

// Scratch address in the image; each input rewrites its records here before they are copied out.
constexpr u32 kBlockAt = 0x20400000;

// count goes into the header apart from the entries, so it can be smaller or larger than the list.
fuzz::Bytes CrewInput(u8 kind, u32 count, u8 sceneKind, u8 sceneCount, u8 options, const kit::AppearSceneSpec& scene,
                      const std::vector<EnemyCrewEntry>& entries) {
  kit::WriteAppearScene(kBlockAt, scene);
  // The entries start right behind the scene record, with no gap; the size below counts on that.
  kit::WriteCrewEntries(kBlockAt + sizeof(EnemyAppearSceneData), entries);
  const size_t bytes = sizeof(EnemyAppearSceneData) + entries.size() * sizeof(EnemyCrewEntry);
  fuzz::FuzzInputWriter w;
  w.Byte(kind).Word(count).Byte(sceneKind).Byte(sceneCount).Float(150).Float(0).Float(60).Byte(options);
  return w.Rest(fuzz::ConsoleBlockOf(ImagePtr<u8>(kBlockAt), bytes)).bytes();
}

EnemyCrewEntry Entry(float x, float z, s32 prop) { return {{x, 0, z}, {0, 0x4000, 0}, prop}; }

}  // namespace

// The image must be mapped before CrewInput writes the records.
ZT_FUZZ_SEEDS(crew_placement) {
  fuzz::MapImage();
  const std::vector<EnemyCrewEntry> crew = {Entry(150, 30, 0), Entry(140, 40, 0), Entry(150, 50, 1), Entry(160, 40, 0),
                                            Entry(170, 50, 2)};
  kit::AppearSceneSpec scene;
  out.Add("kind26-members-and-props-alarm", CrewInput(0, 4, 0, 3, 1, scene, crew));
  out.Add("kind27-throws-then-retires", CrewInput(1, 4, 1, 5, 3, scene, crew));
  out.Add("kind28-pairs", CrewInput(2, 3, 7, 2, 1, scene, crew));
  // Asks for 40 entries from a list of five.
  out.Add("kind29-count-past-the-list", CrewInput(3, 40, 12, 9, 3, scene, crew));
  // Changes the shared scene, so the seeds above must be built before this. The one below also has
  // no entries, and its block is the scene record alone.
  scene.duration = 0;
  out.Add("one-frame-scene-no-crew", CrewInput(0, 0, 24, 1, 0, scene, {}));
}
