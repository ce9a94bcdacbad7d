/*
 * Turns short specs into the linked records that stage code reads from the image. Each list writer
 * collects its rows in a host vector, puts nested arrays into the arena first because the rows
 * need their addresses, then copies the finished table and answers where it lies. Lists end in a
 * marker or carry a count, depending on their type. PassCounts, Quad and Module0Gate only build
 * values and leave the arena alone.
 */
#include "kit/stage_writer.h"

#include "kit/spray_writer.h"

namespace kit {

u32 PassCounts(const std::vector<u32>& counts) {
  u32 word = 0;
  // Pass k takes bits 4k to 4k+3: {2, 1, 15} gives 0xF12. Missing passes are 0, entries after the
  // eighth are ignored, and a count above 15 keeps its low four bits.
  for (size_t k = 0; k < counts.size() && k < 8; ++k) word |= (counts[k] & 15u) << (4 * k);
  return word;
}

StageSection* WriteSectionTable(ImageArena& arena, const std::vector<SectionSpec>& rows) {
  std::vector<StageSection> table;
  for (const SectionSpec& row : rows) {
    std::vector<s32> list = row.visible;
    // Added to a copy, so the spec stays as it was; an empty list still gets its end marker.
    list.push_back(-1);
    table.push_back({row.passCounts, arena.PutArray(list)});
  }
  return arena.PutArray(table);
}

TriggerQuad Quad(s32 area, const Point3& c0, const Point3& c1, const Point3& c2, const Point3& c3,
                 const Vector3& normal) {
  TriggerQuad q{};
  q.area = area;
  q.corner[0] = c0;
  q.corner[1] = c1;
  q.corner[2] = c2;
  q.corner[3] = c3;
  q.normal = normal;
  return q;
}

TriggerQuad** WriteQuadList(ImageArena& arena, const std::vector<TriggerQuad>& quads) {
  std::vector<TriggerQuad*> list;
  for (const TriggerQuad& q : quads) list.push_back(arena.Put(q));
  list.push_back(nullptr);
  return arena.PutArray(list);
}

StageTimedEntry* WriteTimedList(ImageArena& arena, const std::vector<TimedSpec>& entries) {
  std::vector<StageTimedEntry> list;
  for (const TimedSpec& e : entries) list.push_back({e.time, e.kind, 0, nullptr});
  // The end is told by the time, so no entry before it may have time -1.
  list.push_back({-1, 0, 0, nullptr});
  return arena.PutArray(list);
}

AreaTypeRegionList* WriteRegions(ImageArena& arena, const std::vector<RegionSpec>& regions) {
  std::vector<AreaTypeRegion> array;
  for (const RegionSpec& r : regions) {
    AreaTypeRegion region{};
    region.box = {r.min, r.max};
    // volumeMin and volumeMax count only when volumeIsBox is false.
    region.volume = r.volumeIsBox ? BoxVolume(r.min, r.max) : BoxVolume(r.volumeMin, r.volumeMax);
    region.type = r.type;
    array.push_back(region);
  }
  return arena.Put(AreaTypeRegionList{arena.PutArray(array), static_cast<s32>(array.size())});
}

// Any n but 0 gives gate 1. The two gates have opposite normals and offsets that cancel out, and
// each is 190 units high: 566.69 down to 376.69 for gate 0.
WarpGate Module0Gate(s32 n) {
  WarpGate g{};
  if (n == 0) {
    g.box = {{74, 262, -1998}, {392, 662, -1636}};
    g.corner[0] = {178.28f, 566.69f, -1739.93f};
    g.corner[1] = {178.28f, 376.69f, -1739.93f};
    g.corner[2] = {287.87f, 566.69f, -1895.14f};
    g.corner[3] = {287.87f, 376.69f, -1895.14f};
    g.normal = {-0.82f, 0, -0.58f};
    g.offset = {0, -399.37f, 0};
  } else {
    g.box = {{74, -136, -1998}, {392, 263, -1636}};
    g.corner[0] = {169.11f, 163.84f, -1746.83f};
    g.corner[1] = {169.11f, -26.16f, -1746.83f};
    g.corner[2] = {278.7f, 163.84f, -1902.04f};
    g.corner[3] = {278.7f, -26.16f, -1902.04f};
    g.normal = {0.82f, 0, 0.58f};
    g.offset = {0, 399.37f, 0};
  }
  return g;
}

CameraZoneTable* WriteZoneTable(ImageArena& arena, const std::vector<ZoneSpec>& zones) {
  std::vector<CameraZone> array;
  for (const ZoneSpec& z : zones) {
    CameraZone zone{};
    zone.box = {z.min, z.max};
    zone.volumes = arena.PutArray(z.volumes);
    zone.volumeCount = static_cast<s32>(z.volumes.size());
    zone.excluded = arena.PutArray(z.excluded);
    zone.excludedCount = static_cast<s32>(z.excluded.size());
    zone.area = z.area;
    zone.section = z.section;
    array.push_back(zone);
  }
  return arena.Put(CameraZoneTable{arena.PutArray(array), static_cast<s32>(array.size())});
}

}  // namespace kit
