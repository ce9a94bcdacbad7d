/*
 * Makes the data block of a vehicle, with node trees, motions and collision definitions at fixed
 * offsets and the key and shape data they refer to appended behind. Links inside the block are
 * offsets from its start. Vehicle11Block returns it in that form; WriteVehicle11Block copies it
 * into an enemy data slot and then has the program's own relocation run on it.
 */
#include "kit/vehicle11_writer.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/framework/collision.h"
#include "kit/offset_block.h"

namespace kit {

namespace {

constexpr uint32_t kNodeSize = 52;

using Block = OffsetBlock;
// Nodes lie back to back, each linked to the next, and the last link is 0. Three nodes at 0x100
// link to 0x134, 0x168 and nothing. The room at the offset must hold 52 bytes per node.
void Chain(Block& b, uint32_t at, int32_t nodes) {
  for (int32_t n = 0; n < nodes; ++n) {
    const uint32_t node = at + kNodeSize * static_cast<uint32_t>(n);
    b.Node(node, n + 1 < nodes ? node + kNodeSize : 0, n == 0 ? 0.0f : 2.0f);
  }
}

// Key data of one track over n frames: positions, then 32-bit angles, then scales.
struct Keys {
  uint32_t position, rotation, scale;
};
Keys TrackKeys(Block& b, uint16_t frames, bool root) {
  // Braces evaluate left to right, so the three key arrays lie in this order, each with 12 bytes
  // per frame.
  Keys k{b.Append(12u * frames), b.Append(12u * frames), b.Append(12u * frames)};
  for (uint32_t f = 0; f < frames; ++f) {
    // Only the root track moves, along Vehicle11Track0; the others hold at 2, the value Chain
    // gives its later nodes.
    b.Point(k.position + 12 * f, root ? Vehicle11Track0(static_cast<int32_t>(f)) : Point3{0.0f, 2.0f, 0.0f});
    for (uint32_t c = 0; c < 3; ++c) b.Float(k.scale + 12 * f + 4 * c, 1.0f);
  }
  return k;
}

void Motion(Block& b, uint32_t at, uint16_t frames, int32_t tracks) {
  // A motion has at least one frame, so its tracks always have a key to point to.
  frames = frames ? frames : 1;
  const uint32_t list = b.Append(16u * static_cast<uint32_t>(tracks));
  const Keys root = TrackKeys(b, frames, true);
  // All tracks after the first share one set of keys. A single track needs no second set, so none
  // is appended.
  const Keys rest = tracks > 1 ? TrackKeys(b, frames, false) : root;
  b.Half(at, 7);
  b.Half(at + 2, frames);
  b.Word(at + 4, list);
  for (int32_t n = 0; n < tracks; ++n) {
    const Keys& k = n == 0 ? root : rest;
    const uint32_t e = list + 16u * static_cast<uint32_t>(n);
    b.Word(e, 7);
    b.Word(e + 4, k.position);
    b.Word(e + 8, k.rotation);
    b.Word(e + 12, k.scale);
  }
}

// Fills a definition node in the fixed part of the block. Shape and tracked are block offsets, and
// a tracked value of 0 means there is no point list, as for Quad.
void DefNode(Block& b, uint32_t at, uint16_t kind, uint32_t shape, uint32_t tracked, const Point3& centre) {
  b.Half(at, kind);
  b.Half(at + 2, 0);
  b.Word(at + 4, shape);
  b.Word(at + 8, tracked);
  for (uint32_t k = 0; k < 3; ++k) b.Float(at + 36 + 4 * k, 1.0f);
  b.Point(at + 48, centre);
  b.Word(at + 60, 0);
  b.Word(at + 64, 0);
}

void Sphere(Block& b, uint32_t at) {
  const uint32_t sphere = b.Append(16);
  b.Point(sphere, {0.0f, 4.0f, 0.0f});
  b.Float(sphere + 12, 8.0f);
  // Two 16-byte entries, each a rear point followed by its index; the 8-byte list record after
  // them holds their offset and the count of 2.
  const uint32_t points = b.Append(32);
  for (uint32_t i = 0; i < 2; ++i) {
    b.Point(points + 16 * i, kKind11RearPoints[i]);
    b.Word(points + 16 * i + 12, i);
  }
  const uint32_t list = b.Append(8);
  b.Word(list, points);
  b.Word(list + 4, 2);
  DefNode(b, at, kCollisionShapeSphere, sphere, list, {0.0f, 4.0f, 0.0f});
}

// The mesh's records have the layout the data-tree relocation fixes: MeshDef as a type-6 array whose
// 36-byte items are the faces, each with its index list at 24.
void Quad(Block& b, uint32_t at) {
  // The face is level at height 4, spanning 12 in x and 24 in z about the middle.
  const uint32_t vertices = b.Append(48);
  const Point3 corners[4] = {{-6.0f, 4.0f, -12.0f}, {6.0f, 4.0f, -12.0f}, {-6.0f, 4.0f, 12.0f}, {6.0f, 4.0f, 12.0f}};
  for (uint32_t i = 0; i < 4; ++i) b.Point(vertices + 12 * i, corners[i]);
  const uint32_t indexes = b.Append(8);
  for (uint32_t i = 0; i < 4; ++i) b.Half(indexes + 2 * i, static_cast<uint16_t>(i));
  const uint32_t face = b.Append(36);
  b.Word(face + 24, indexes);
  b.Word(face + 28, kMeshFaceDoubleSided | 2u);
  b.Half(face + 32, 1);
  b.Half(face + 34, 0);
  const uint32_t mesh = b.Append(12);
  b.Word(mesh, vertices);
  b.Word(mesh + 4, face);
  b.Half(mesh + 8, 4);
  b.Half(mesh + 10, 1);
  DefNode(b, at, kCollisionShapeMesh, mesh, 0, {0.0f, 4.0f, 0.0f});
}

}  // namespace

std::vector<uint8_t> Vehicle11Block(const Vehicle11BlockSpec& spec) {
  Block b;
  // The fixed part has to exist before the first append; otherwise appended data would land on the
  // offsets that trees, motions and definitions are written to.
  b.bytes.resize(kKind11BlockMinimum, 0);
  for (uint32_t at : kKind11BodyTreeOffsets) Chain(b, at, kVehicle11BodyNodes);
  Chain(b, kKind11ShadowTreeOffset, 1);
  for (uint32_t at : kKind11PartTreeOffsets) Chain(b, at, 1);
  Chain(b, kKind11PieceTreeOffset, 1);
  for (uint32_t at : kKind11FurtherTreeOffsets) Chain(b, at, 1);
  for (int32_t m = 0; m < kKind11BodyMotions; ++m)
    Motion(b, kKind11BodyMotionOffsets[m], spec.bodyFrames[static_cast<size_t>(m)], kVehicle11BodyNodes);
  for (uint32_t at : kKind11PartMotionOffsets) Motion(b, at, spec.partFrames, 1);
  Motion(b, kKind11PieceMotionOffset, spec.pieceFrames, 1);
  Motion(b, kKind11FurtherMotionOffset, spec.furtherFrames, 1);
  // The first definition is the sphere with the tracked points. The other three are equal quads,
  // each with vertices and faces of its own.
  Sphere(b, kKind11ModelDefinitionOffset);
  Quad(b, kKind11MeshDefinitionOffset);
  Quad(b, kKind11ThirdDefinitionOffset);
  Quad(b, kKind11FurtherDefinitionOffset);
  return b.bytes;
}

uint32_t WriteVehicle11Block(uint32_t slotBase, const Vehicle11BlockSpec& spec) {
  const std::vector<uint8_t> bytes = Vehicle11Block(spec);
  const uint32_t address = kEnemyDataBase + slotBase;
  std::memcpy(ImagePtr(address), bytes.data(), bytes.size());
  // Must follow the copy, as it works on the data in the slot. Every call brings fresh offsets, so
  // a slot can be written again.
  enemyRelocateKind11(0, slotBase);
  return address;
}

}  // namespace kit
