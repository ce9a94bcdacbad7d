// Kind 10's data block for tests: written into an enemy data slot at the item offsets the kind reads
// (trees 0 to 6, the vehicle motions M0 to M19, the gunner motions G0 to G2, the two launch-effect motions
// and the two collision definitions), each record naming the others by its offset from the block's start,
// as the stored file does, then relocated as the kind loader relocates it.
#pragma once

#include <array>
#include <cstdint>

#include "SRCGAME/enemies/enemyKind10.h"

namespace kit {

// Every tree is a chain of five nodes (node n the child of node n - 1, one unit above it), so the launch
// node 2, the anchor node 1 and the gunner's muzzle node 4 exist. Every motion is of type 7 over five
// nodes with the frame count given; its root turns about Y by WheelerRootYaw(index, frame), the index
// counting M0..M19, then G0..G2, then effect motions A and B (20..24). The body definition is a sphere of
// radius 20 at (0, 10, 0); the mesh definition (node hit flags 1) a level double-sided quad (x -16..16, z -22..22
// at y 20) of hit flags 1.
struct WheelerBlockSpec {
  std::array<uint16_t, kWheelerMotions> frames;
  std::array<uint16_t, kWheelerGunnerMotions> gunnerFrames{{24, 6, 6}};
  std::array<uint16_t, 2> effectFrames{{10, 50}};
  WheelerBlockSpec() { frames.fill(8); }
};
constexpr int32_t kWheelerKitNodes = 5;
constexpr int32_t kWheelerKitGunnerIndex = kWheelerMotions;
constexpr int32_t kWheelerKitEffectIndex = kWheelerMotions + kWheelerGunnerMotions;

// Writes the block at data slot offset slotBase (0x0, 0x31000, ...) without relocating it; answers its
// image address.
uint32_t WriteWheelerBlockOnly(uint32_t slotBase, const WheelerBlockSpec& spec = WheelerBlockSpec());
// Writes it and calls enemyRelocateKind10 as the kind loader does after reading it into that slot.
uint32_t WriteWheelerBlock(uint32_t slotBase, const WheelerBlockSpec& spec = WheelerBlockSpec());

int32_t WheelerRootYaw(int32_t index, int32_t frame);

}  // namespace kit
