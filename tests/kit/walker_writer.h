// The path walkers' data for tests: placement lists with their path nodes in the console-memory image, and
// a stage set's walker tables (the block at the set's place, pointing at one-node trees and at motions of a
// given length, all in the image).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/pathWalkers.h"

namespace kit {

struct WalkerSpec {
  uint8_t model = 0;
  uint8_t walkClass = 0;
  uint8_t stumble = 0;
  std::vector<Point3> nodes;
  int32_t yaw = 0;
  int nodeCount = -1;         // -1: the number of nodes
  uint32_t nodesAt = 0;       // nonzero: the nodes word as written (a nominal image address or any word)
  bool rawNodesWord = false;  // with nodesAt: write the word unchanged instead of as an image address
};

// Writes the records at the nominal image address, ended by a record of model 255 unless end is false, and
// their nodes after them; answers the list.
PathWalkerPlacement* WriteWalkerList(uint32_t at, const std::vector<WalkerSpec>& walkers, bool end = true);

// A stage set's walker data: a tree for each listed model, walk motions by class and reaction motions by
// number of the given frame counts (0: none).
struct WalkerSetSpec {
  std::vector<int> models;
  std::map<int, uint16_t> walkFrames;
  std::map<int, uint16_t> reactionFrames;
};
// Writes the set's block at its place and the trees and motions from the nominal image address on.
PathWalkerSetBlock* WriteWalkerSet(int set, uint32_t dataAt, const WalkerSetSpec& spec);

}  // namespace kit
