/*
 * Encodes vertex and polygon chunks as word streams and binds them into a model record. A caller
 * chains chunk calls on the two list writers, closes each list with End, and passes them to
 * ChunkModelData, which keeps copies and can place them in the image. The cube and grid helpers
 * come in pairs: the strips index the vertices in exactly the order their partner wrote them.
 */
#include "kit/chunk_writer.h"

#include <cstring>

#include "HOST/base/memory.h"

namespace kit {

namespace {

// Copies the bit pattern rather than converting the value: 1.0f becomes 0x3F800000.
u32 floatWord(float f) {
  u32 w;
  std::memcpy(&w, &f, 4);
  return w;
}

}  // namespace

// Writes two head words (type, flags and size; then index offset and count) and the records. Each
// record is the position, then the normal, then the colour, as far as the type has them.
VertexListWriter& VertexListWriter::Chunk(u8 type, s16 indexOffset, const std::vector<CnkVertex>& vertices, u8 flags,
                                          s32 size, s32 count) {
  std::vector<u32> records;
  for (const CnkVertex& v : vertices) {
    records.push_back(floatWord(v.x));
    records.push_back(floatWord(v.y));
    records.push_back(floatWord(v.z));
    if (type == kCnkVertexNormal || type == kCnkVertexNormalColour) {
      records.push_back(floatWord(v.nx));
      records.push_back(floatWord(v.ny));
      records.push_back(floatWord(v.nz));
    }
    if (type == kCnkVertexColour || type == kCnkVertexNormalColour) records.push_back(v.colour);
  }
  // The size counts the second head word and the records: 24 vertices with normals but no colour
  // give 1 + 24 * 6 = 145.
  const u32 trueSize = 1 + u32(records.size());
  // A size below the true one changes only this field; the records are still written in full.
  const u16 sizeField = u16(size < 0 ? trueSize : u32(size));
  words_.push_back(u32(type) | u32(flags) << 8 | u32(sizeField) << 16);
  // A count given by the caller likewise changes only the field, not the number of records.
  const u16 countField = u16(count < 0 ? vertices.size() : u32(count));
  words_.push_back(u32(u16(indexOffset)) | u32(countField) << 16);
  words_.insert(words_.end(), records.begin(), records.end());
  // A declared size beyond the records is padded so the next chunk starts where the size says.
  for (u32 i = trueSize; size >= 0 && i < u32(size); ++i) words_.push_back(0);
  return *this;
}

VertexListWriter& VertexListWriter::End() {
  words_.push_back(kCnkEnd);
  return *this;
}

PolygonListWriter& PolygonListWriter::Word(u16 word) {
  words_.push_back(word);
  return *this;
}

PolygonListWriter& PolygonListWriter::Blend(u8 source, u8 destination) {
  // The source goes to bits 3-5 of the high byte and the destination to bits 0-2: source 4 and
  // destination 5 give 0x25.
  return Word(u16(kCnkBlend | (u32(source & 7) << 3 | (destination & 7)) << 8));
}

PolygonListWriter& PolygonListWriter::Texture(u8 flags, u16 word, u8 type) {
  Word(u16(type | u32(flags) << 8));
  return Word(word);
}

PolygonListWriter& PolygonListWriter::Material(u8 type, u8 flags, u32 diffuse, u32 ambient, u32 specular) {
  // The offset from the first material type is a bit mask of the colours present: offset 5 writes
  // diffuse and specular, so the data size is 4 words.
  const u32 k = u32(type) - kCnkMaterialFirst;
  std::vector<u16> data;
  auto colour = [&](u32 c) {
    // Each colour takes two words, low half first.
    data.push_back(u16(c));
    data.push_back(u16(c >> 16));
  };
  if (k & 1) colour(diffuse);
  if (k & 2) colour(ambient);
  if (k & 4) colour(specular);
  Word(u16(type | u32(flags) << 8));
  Word(u16(data.size()));
  words_.insert(words_.end(), data.begin(), data.end());
  return *this;
}

PolygonListWriter& PolygonListWriter::Strips(u8 type, u8 flags, const std::vector<Strip>& strips, u32 userWords) {
  std::vector<u16> body;
  // Strip count and user word count share one word, so the strip count must stay below 1 <<
  // kCnkStripUserShift.
  body.push_back(u16(strips.size() | (userWords << kCnkStripUserShift)));
  for (const Strip& s : strips) {
    const s32 n = s32(s.vertices.size());
    // The sign carries the winding: a reversed strip of 4 stores -4, which is 0xFFFC.
    body.push_back(u16(s.reversed ? -n : n));
    for (s32 i = 0; i < n; ++i) {
      const StripVertex& v = s.vertices[size_t(i)];
      body.push_back(u16(v.index));
      if (type != kCnkStrip) {
        body.push_back(u16(v.u));
        body.push_back(u16(v.v));
      }
      // User words belong to triangles, and the first triangle is complete at the third vertex: a
      // strip of 4 with userWords 2 gets 4 filler words.
      if (i >= 2)
        for (u32 k = 0; k < userWords; ++k) body.push_back(0xEEEE);
    }
  }
  Word(u16(type | u32(flags) << 8));
  // Known only once the body is built, hence the separate buffer. The six cube strips without u
  // and v take 1 + 6 * (1 + 4) = 31 words.
  Word(u16(body.size()));
  words_.insert(words_.end(), body.begin(), body.end());
  return *this;
}

PolygonListWriter& PolygonListWriter::Skipped(u8 type, u16 size) {
  Word(u16(type));
  Word(size);
  for (u16 i = 0; i < size; ++i) Word(0x00FF);  // end words inside the chunk must be stepped over
  return *this;
}

PolygonListWriter& PolygonListWriter::End() { return Word(kCnkEnd); }

// The words are copied, so the writers may change or go away afterwards; the record points into
// this object's own vectors. A null writer leaves its list pointer null.
ChunkModelData::ChunkModelData(const VertexListWriter* vertices, const PolygonListWriter* polygons, float cx, float cy,
                               float cz, float radius) {
  if (vertices) vertices_ = vertices->words();
  if (polygons) polygons_ = polygons->words();
  model_.vertexList = vertices ? vertices_.data() : nullptr;
  model_.polygonList = polygons ? polygons_.data() : nullptr;
  model_.centre[0] = cx;
  model_.centre[1] = cy;
  model_.centre[2] = cz;
  model_.radius = radius;
}

u32 ChunkModelData::PlacedSize() const {
  // The 16-bit polygon words are rounded up to 4 bytes: 3 words are 6 bytes and count as 8.
  return u32(sizeof(ChunkModel) + vertices_.size() * 4 + (polygons_.size() * 2 + 3) / 4 * 4);
}

// Lays out the record, then the vertex list, then the polygon list. The record is first copied
// with its host pointers, and each list that exists then replaces its pointer by a console
// address; a missing list keeps its null.
ChunkModel* ChunkModelData::Place(u32 nominal) {
  auto* record = ImagePtr<ChunkModel>(nominal);
  *record = model_;
  u32 at = nominal + sizeof(ChunkModel);
  if (model_.vertexList) {
    std::memcpy(ImagePtr(at), vertices_.data(), vertices_.size() * 4);
    record->vertexList = reinterpret_cast<void*>(uintptr_t(ConsoleAddress(at)));
    at += u32(vertices_.size() * 4);
  }
  if (model_.polygonList) {
    std::memcpy(ImagePtr(at), polygons_.data(), polygons_.size() * 2);
    record->polygonList = reinterpret_cast<void*>(uintptr_t(ConsoleAddress(at)));
  }
  return record;
}

// Keeps the offset from the image base: offset 0x1000 becomes 0x8C001000.
u32 ConsoleAddress(u32 nominal) { return 0x8C000000u | (nominal - host::kNominalImageBase); }

namespace {

struct Axis {
  float x, y, z;
};
Axis scale(Axis a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Axis add(Axis a, Axis b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

VertexListWriter CubeVertices(float half, u8 type, s16 indexOffset) {
  // For each face the outward normal n and tangents t1, t2 with t1 x t2 = n.
  static const Axis kFaces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  // Corners a, b, d, c of the face (a = -t1 - t2, b = t1 - t2, c = t1 + t2, d = -t1 + t2): strip order.
  static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  std::vector<CnkVertex> vertices;
  for (int f = 0; f < 6; ++f) {
    const Axis n = kFaces[f][0], t1 = kFaces[f][1], t2 = kFaces[f][2];
    for (const auto& c : kCorner) {
      // Starts at the face's centre n and steps along both tangents: the first corner of the +x
      // face is (1, -1, -1) * half.
      const Axis p = scale(add(add(n, scale(t1, c[0])), scale(t2, c[1])), half);
      CnkVertex v;
      v.x = p.x;
      v.y = p.y;
      v.z = p.z;
      v.nx = n.x;
      v.ny = n.y;
      v.nz = n.z;
      // Every face gets its own colour: face 0 is 0xFF2000FF, face 5 is 0xFFC0505F.
      v.colour = 0xFF000000u | (0x20u * u32(f + 1)) << 16 | u32(0x10 * f) << 8 | u32(0xFF - 0x20 * f);
      vertices.push_back(v);
    }
  }
  VertexListWriter w;
  w.Chunk(type, indexOffset, vertices).End();
  return w;
}

// Face f uses the four consecutive vertices from 4 * f, so indexOffset must equal the one given to
// CubeVertices. Bit 0 of i steps u and bit 1 steps v, in step with the two tangents of kCorner.
std::vector<Strip> CubeStrips(s16 indexOffset) {
  std::vector<Strip> strips;
  for (s16 f = 0; f < 6; ++f) {
    Strip s;
    for (s16 i = 0; i < 4; ++i)
      s.vertices.push_back({s16(indexOffset + 4 * f + i), s16(i & 1 ? 256 : 0), s16(i & 2 ? 256 : 0)});
    strips.push_back(s);
  }
  return strips;
}

// Writes (columns + 1) * (rows + 1) vertices, row by row. Both counts must be at least 1, as the
// positions divide by them.
VertexListWriter GridVertices(u32 columns, u32 rows, float extent, float depth) {
  std::vector<CnkVertex> vertices;
  for (u32 j = 0; j <= rows; ++j) {
    for (u32 i = 0; i <= columns; ++i) {
      CnkVertex v;
      v.x = -extent + 2 * extent * float(i) / float(columns);
      v.y = -extent + 2 * extent * float(j) / float(rows);
      v.z = depth;
      v.nz = -1.0f;
      vertices.push_back(v);
    }
  }
  VertexListWriter w;
  w.Chunk(kCnkVertexNormal, 0, vertices).End();
  return w;
}

// Alternates between vertex rows j and j + 1: with 2 columns the first strip is 0, 3, 1, 4, 2, 5.
// The column count must match that of GridVertices, whose index offset is 0.
std::vector<Strip> GridStrips(u32 columns, u32 rows) {
  std::vector<Strip> strips;
  for (u32 j = 0; j < rows; ++j) {
    Strip s;
    for (u32 i = 0; i <= columns; ++i) {
      s.vertices.push_back({s16(j * (columns + 1) + i)});
      s.vertices.push_back({s16((j + 1) * (columns + 1) + i)});
    }
    strips.push_back(s);
  }
  return strips;
}

}  // namespace kit
