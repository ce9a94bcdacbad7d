// Seeds of the save slot's own files: system file data and graffiti file data.
#include <string>

#include "kit/save_record_writer.h"
#include "seeds/seeds.h"

ZT_FUZZ_SEEDS(save_record) {
  // The record starts as a new game, so every field not set here keeps its new-game value.
  SaveRecord played = kit::NewSaveRecord();
  played.characterStates[1] = 1;
  played.clearCount = 3;
  played.tables[5][0] = {1234, 5, 15, 21, 0};
  played.designs[0] = 37;
  played.percentages[2] = 100;
  const auto small = kit::GraffitiRecord("TAG", "A COMMENT", kit::GraffitiPixels(0, 9));
  const auto large = kit::GraffitiRecord("", "", kit::GraffitiPixels(1, 2));
  // The comment is 600 letters long, against nine in the small record and none in the large one.
  const auto extra = kit::GraffitiRecord("LONG", std::string(600, 'c'), kit::GraffitiPixels(2, 5));
  out.Add("new-game-small", fuzz::FuzzInputWriter()
                                .Part(kit::SystemFileData(kit::NewSaveRecord(), {1, 2, 3, 4, 5, 6, 7, 8}))
                                .Rest(small)
                                .bytes());
  out.Add("played-large", fuzz::FuzzInputWriter()
                              .Part(kit::SystemFileData(played, {200, 128, 127, 1, 99, 250, 3, 64}))
                              .Rest(large)
                              .bytes());
  // The same played record as above, but with a third argument of 5 to the system file writer,
  // which the other seeds leave at its default.
  out.Add("rotation-5-extra",
          fuzz::FuzzInputWriter().Part(kit::SystemFileData(played, {9, 8, 7, 6, 5, 4, 3, 2}, 5)).Rest(extra).bytes());
  // A copy of the played record, so its earlier changes stay beside the values set below, such as
  // a percentage of 250.
  SaveRecord wild = played;
  wild.characterStates[4] = 9;
  wild.percentages[0] = 250;
  wild.designs[1] = 200;
  wild.tables[0][0] = {1, 6, 20, 0, 0};
  // Without a Rest call the input ends after the system file part, so no graffiti data follows it.
  out.Add("out-of-bounds",
          fuzz::FuzzInputWriter().Part(kit::SystemFileData(wild, {17, 34, 51, 68, 85, 102, 119, 136})).bytes());
}
