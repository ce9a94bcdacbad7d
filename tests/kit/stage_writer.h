// Writes the stage-state data into the console-memory image as loaded data has it: section tables with
// their visible lists and pass counts, trigger-quad lists, timed lists, light and colour tables, area-type
// regions, warp gates and camera-zone tables. The image must be mapped (dvMapMemory).
#pragma once

#include <vector>

#include "HOST/base/types.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/stages/areaType.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/warpGate.h"
#include "kit/collision_writer.h"

namespace kit {

struct SectionSpec {
  std::vector<s32> visible;  // the end marker is added
  u32 passCounts = 0xFFFFFFFFu;
};
// The section table, one row per spec.
StageSection* WriteSectionTable(ImageArena& arena, const std::vector<SectionSpec>& rows);
// Eight 4-bit pass counts, pass 0 first.
u32 PassCounts(const std::vector<u32>& counts);

// A quad over the four corners in the order the crossing test walks them (0, 1, 3, 2 round the edge).
TriggerQuad Quad(s32 area, const Point3& c0, const Point3& c1, const Point3& c2, const Point3& c3,
                 const Vector3& normal);
// The quads and their null-ended pointer list.
TriggerQuad** WriteQuadList(ImageArena& arena, const std::vector<TriggerQuad>& quads);

struct TimedSpec {
  s32 time;
  s32 kind = 1;
};
// Ended by an entry of time -1.
StageTimedEntry* WriteTimedList(ImageArena& arena, const std::vector<TimedSpec>& entries);

struct RegionSpec {
  Point3 min, max;
  s32 type;
  // The plane volume; by default the box itself.
  bool volumeIsBox = true;
  Point3 volumeMin{}, volumeMax{};
};
AreaTypeRegionList* WriteRegions(ImageArena& arena, const std::vector<RegionSpec>& regions);

// Gates 0 and 1 of area module 0: two floors 399.37 units apart.
WarpGate Module0Gate(s32 n);

struct ZoneSpec {
  Point3 min, max;  // the zone's box
  std::vector<PlaneVolume> volumes;
  std::vector<PlaneVolume> excluded;
  s32 area;
  s32 section;
};
CameraZoneTable* WriteZoneTable(ImageArena& arena, const std::vector<ZoneSpec>& zones);

}  // namespace kit
