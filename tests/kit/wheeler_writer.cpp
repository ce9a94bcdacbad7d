/*
 * Builds a kind 10 data block in two passes and then relocates it. The general block writer lays
 * down trees and motions from lists of offsets and frame counts, and the two collision definitions
 * are then copied over their reserved place in the result. Until relocation, the definitions refer
 * to their records by offset from the block's start.
 */
#include "kit/wheeler_writer.h"

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/framework/collision.h"
#include "kit/kind_block_writer.h"
#include "kit/offset_block.h"

namespace kit {

namespace {

// The records behind each definition lie between its node and the next item.
void DefNode(OffsetBlock& b, uint32_t at, uint16_t kind, uint16_t attribute, uint32_t shape, const Point3& centre) {
  // The node takes 68 bytes, its last word being at 64, which is why the shape records start at
  // node + 68.
  b.Half(at, kind);
  b.Half(at + 2, attribute);
  b.Word(at + 4, shape);
  b.Word(at + 8, 0);
  for (uint32_t k = 0; k < 3; ++k) b.Float(at + 36 + 4 * k, 1.0f);
  b.Point(at + 48, centre);
  b.Word(at + 60, 0);
  b.Word(at + 64, 0);
}

void Definitions(uint32_t address) {
  OffsetBlock b;
  const uint32_t bodyShape = kWheelerCollisionOffset + 68;
  b.Point(bodyShape, {0.0f, 10.0f, 0.0f});
  b.Float(bodyShape + 12, 20.0f);
  DefNode(b, kWheelerCollisionOffset, kCollisionShapeSphere, 0, bodyShape, {0.0f, 10.0f, 0.0f});
  // The mesh's records have the layout the data-tree relocation fixes: MeshDef as a type-6 array whose
  // 36-byte items are the faces, each with its index list at 24.
  const uint32_t vertices = kWheelerMeshOffset + 68;
  // The corners go crosswise: 0, 1, 2 make one half of the quad and 1, 2, 3 the other.
  const Point3 corners[4] = {
      {-16.0f, 20.0f, -22.0f}, {16.0f, 20.0f, -22.0f}, {-16.0f, 20.0f, 22.0f}, {16.0f, 20.0f, 22.0f}};
  for (uint32_t i = 0; i < 4; ++i) b.Point(vertices + 12 * i, corners[i]);
  // Each record starts where the last one ends: four 12-byte vertices take 48 bytes, four 2-byte
  // indexes 8, the face 36 and the mesh header 12. kDefinitionsEnd adds up the same sizes, so
  // change both together.
  const uint32_t indexes = vertices + 48;
  for (uint32_t i = 0; i < 4; ++i) b.Half(indexes + 2 * i, static_cast<uint16_t>(i));
  const uint32_t face = indexes + 8;
  b.Word(face + 24, indexes);
  b.Word(face + 28, kMeshFaceDoubleSided | 2u);
  b.Half(face + 32, 1);
  b.Half(face + 34, 0);
  const uint32_t mesh = face + 36;
  b.Word(mesh, vertices);
  b.Word(mesh + 4, face);
  b.Half(mesh + 8, 4);
  b.Half(mesh + 10, 1);
  DefNode(b, kWheelerMeshOffset, kCollisionShapeMesh, 1, mesh, {0.0f, 20.0f, 0.0f});
  // The scratch block counts from the block's start, but only the part from the sphere's node on
  // is copied, which keeps the earlier items. Gaps inside that part are overwritten too, so
  // nothing else may lie there.
  const uint32_t from = kWheelerCollisionOffset;
  std::memcpy(ImagePtr(address + from), b.bytes.data() + from, b.bytes.size() - from);
}

}  // namespace

// Past the definitions' records; the motions' key data follow.
constexpr uint32_t kDefinitionsEnd = kWheelerMeshOffset + 68 + 48 + 8 + 36 + 12;

int32_t WheelerRootYaw(int32_t index, int32_t frame) { return KindBlockRootYaw(index, frame); }

uint32_t WriteWheelerBlockOnly(uint32_t slotBase, const WheelerBlockSpec& spec) {
  KindBlockSpec k;
  k.nodes = kWheelerKitNodes;
  k.minimum = kDefinitionsEnd;
  for (uint32_t t : kWheelerTreeOffsets) k.trees.push_back(t);
  // Offsets and frame counts are pushed in pairs and must stay in step. The order also gives the
  // index for WheelerRootYaw: gunner motion 0 comes after the 20 vehicle motions, so it is 20, and
  // the first effect motion is 23.
  for (int32_t m = 0; m < kWheelerMotions; ++m) {
    k.motions.push_back(kWheelerMotionOffsets[m]);
    k.frames.push_back(spec.frames[static_cast<size_t>(m)]);
  }
  for (int32_t g = 0; g < kWheelerGunnerMotions; ++g) {
    k.motions.push_back(kWheelerGunnerMotionOffsets[g]);
    k.frames.push_back(spec.gunnerFrames[static_cast<size_t>(g)]);
  }
  for (int32_t e = 0; e < 2; ++e) {
    k.motions.push_back(kWheelerEffectMotionOffsets[e]);
    k.frames.push_back(spec.effectFrames[static_cast<size_t>(e)]);
  }
  const uint32_t address = WriteKindBlock(slotBase, k);
  Definitions(address);
  return address;
}

uint32_t WriteWheelerBlock(uint32_t slotBase, const WheelerBlockSpec& spec) {
  const uint32_t address = WriteWheelerBlockOnly(slotBase, spec);
  // Comes last, since the definitions have to be in place with their offsets before these are
  // relocated.
  enemyRelocateKind10(0, slotBase);
  return address;
}

}  // namespace kit
