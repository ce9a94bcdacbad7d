// A small stage for whole frames of a skater through the collision pass: a floor of id 0 (y 0, x and z
// -64..64), a ramp of id 10 rising from the floor's +x edge to y 32 at x 128, a wall of id 4 at x -40
// facing +x, a rail of id 3 at z 40 (y 2, x -30..30) and a step of id 12 (y 1, x 20..40, z -20..-10).
// Every face is single-sided, facing up or toward the floor, and meets probes of bits 0x1 and 0x2.
#pragma once

#include <vector>

#include "SRCGAME/framework/collision.h"
#include "kit/collision_writer.h"

namespace kit {

StageCollisionGrid* PlaceCharaStage(ImageArena& arena);

// Two triangles over the quad a, b, c, d (in order around it) as one strip of the face id, single-sided and
// meeting probes of bits 0x1 and 0x2; the face looks toward (d - a) x (b - a).
void StageQuad(std::vector<Point3>& vertices, std::vector<StripSpec>& strips, s16 id, Point3 a, Point3 b, Point3 c,
               Point3 d);

}  // namespace kit
