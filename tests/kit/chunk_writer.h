// Writes chunk models: vertex lists, polygon lists and the ChunkModel record over them, placed in host
// memory or in the console-memory image under console addresses, plus a few ready shapes (a cube, a
// strip grid).
#pragma once

#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"

namespace kit {

struct CnkVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;  // types 41 and 42
  u32 colour = 0;                // types 35 and 42
};

// A stream of vertex chunks.
class VertexListWriter {
 public:
  // One chunk of the type (34, 35, 41, 42, or any other to write a chunk of that type with position
  // records); size is the declared size, -1 for the true one.
  VertexListWriter& Chunk(u8 type, s16 indexOffset, const std::vector<CnkVertex>& vertices, u8 flags = 0, s32 size = -1,
                          s32 count = -1);
  VertexListWriter& End();
  const std::vector<u32>& words() const { return words_; }

 private:
  std::vector<u32> words_;
};

struct StripVertex {
  s16 index;
  s16 u = 0, v = 0;  // types 65, 66
};
struct Strip {
  std::vector<StripVertex> vertices;
  bool reversed = false;  // negative length: opposite winding
};

// A stream of polygon chunks (16-bit words).
class PolygonListWriter {
 public:
  PolygonListWriter& Word(u16 word);
  PolygonListWriter& Blend(u8 source, u8 destination);
  // flags: head bits 12-15 go to the high byte's bits 4-7.
  PolygonListWriter& Texture(u8 flags, u16 word, u8 type = 8);
  // type 16 to 63; a colour is written for each of its bits 0 (diffuse), 1 (ambient), 2 (specular).
  PolygonListWriter& Material(u8 type, u8 flags, u32 diffuse, u32 ambient = 0, u32 specular = 0);
  // type 64 (index), 65 or 66 (index, u, v); userWords per vertex after the second (0 to 3).
  PolygonListWriter& Strips(u8 type, u8 flags, const std::vector<Strip>& strips, u32 userWords = 0);
  // A chunk of type 67 or above with that many filler words.
  PolygonListWriter& Skipped(u8 type, u16 size);
  PolygonListWriter& End();
  const std::vector<u16>& words() const { return words_; }

 private:
  std::vector<u16> words_;
};

// A model whose lists and record live together; Place puts them into the console-memory image at a
// nominal image address and answers the record there, its list pointers as console addresses.
class ChunkModelData {
 public:
  ChunkModelData(const VertexListWriter* vertices, const PolygonListWriter* polygons, float cx = 0, float cy = 0,
                 float cz = 0, float radius = 0);
  // Host memory, host pointers.
  ChunkModel* model() { return &model_; }
  // Bytes the placed model needs.
  u32 PlacedSize() const;
  ChunkModel* Place(u32 nominal);

 private:
  std::vector<u32> vertices_;
  std::vector<u16> polygons_;
  ChunkModel model_{};
};

// The console address of a nominal image address.
u32 ConsoleAddress(u32 nominal);

// A cube of side 2 * half centred on the origin: 24 vertices (four per face, outward normals for type 41
// and 42, colour per face for 35 and 42), each face one 4-vertex strip wound front-facing as seen from
// outside by this library's screen winding.
VertexListWriter CubeVertices(float half, u8 type, s16 indexOffset = 0);
std::vector<Strip> CubeStrips(s16 indexOffset = 0);
// A grid of columns x rows quads in the plane z = depth, x and y in [-extent, extent]; one strip per row
// of 2 * (columns + 1) vertices; vertices of type 41 with normal (0, 0, -1).
VertexListWriter GridVertices(u32 columns, u32 rows, float extent, float depth);
std::vector<Strip> GridStrips(u32 columns, u32 rows);

}  // namespace kit
