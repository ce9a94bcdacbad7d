/*
 * Collects quads in one shared vertex array and a list of strips, then hands both to a grid writer
 * that places them in the arena.
 */
#include "kit/chara_stage_writer.h"

#include <vector>

namespace kit {

void StageQuad(std::vector<Point3>& vertices, std::vector<StripSpec>& strips, s16 id, Point3 a, Point3 b, Point3 c,
               Point3 d) {
  // Taken before the insert, so the second quad's indexes are 4 to 7.
  const s16 first = static_cast<s16>(vertices.size());
  // Strip order swaps the last two corners: the triangles are a, b, d and b, d, c, sharing the
  // diagonal b-d.
  vertices.insert(vertices.end(), {a, b, d, c});
  StripSpec strip;
  strip.indexes = {first, static_cast<s16>(first + 1), static_cast<s16>(first + 2), static_cast<s16>(first + 3)};
  strip.winding = true;
  strip.hitFlags = 3;
  strip.attribute = id;
  strips.push_back(strip);
}

StageCollisionGrid* PlaceCharaStage(ImageArena& arena) {
  std::vector<Point3> v;
  std::vector<StripSpec> strips;
  StageQuad(v, strips, 0, {-64, 0, -64}, {64, 0, -64}, {64, 0, 64}, {-64, 0, 64});
  StageQuad(v, strips, 10, {64, 0, -64}, {128, 32, -64}, {128, 32, 64}, {64, 0, 64});
  StageQuad(v, strips, 4, {-40, 0, -64}, {-40, 0, 64}, {-40, 30, 64}, {-40, 30, -64});
  StageQuad(v, strips, 3, {-30, 2, 39.75f}, {30, 2, 39.75f}, {30, 2, 40.25f}, {-30, 2, 40.25f});
  StageQuad(v, strips, 12, {20, 1, -20}, {40, 1, -20}, {40, 1, -10}, {20, 1, -10});
  GridWriter grid;
  grid.Vertices(v);
  // The cell entry carries its own flags, which default to 1; passing 3 matches the strip's
  // hitFlags.
  for (const StripSpec& s : strips) grid.Face(s, 3);
  return grid.Place(arena);
}

}  // namespace kit
