// Seeds of the targets over the stages' loaded tables: section tables, camera zones, trigger quads, timed
// lists, light tables, area-type regions and warp gates from the kit's stage writer, written into the image
// and turned into a block of console pointers (common/console_block.h).
#include <cstring>
#include <string>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/stages/placement.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"
#include "kit/skater_stream_writer.h"
#include "kit/spray_writer.h"
#include "kit/stage_writer.h"
#include "seeds/seeds.h"

namespace {

constexpr u32 kStart = 0x20400000u;

void PutPoint(fuzz::FuzzInputWriter& w, const Point3& p) { w.Float(p.x).Float(p.y).Float(p.z); }

// The arena's records from kStart on as a block, and the block offset of a record in it.
struct Placed {
  // Taking four more bytes from the arena gives the address where its records end, and the block
  // runs from kStart to there. Build a Placed only after the last record is in the arena: what is
  // put later lies outside the block.
  explicit Placed(kit::ImageArena& arena)
      : first(ImagePtr(kStart)),
        block(fuzz::ConsoleBlockOf(first, static_cast<size_t>(static_cast<const u8*>(arena.Bytes(4)) - first))) {}
  // The pointer must lie in the image at or after kStart, since the distance is narrowed to 32
  // bits without a check.
  u32 Offset(const void* p) const { return static_cast<u32>(static_cast<const u8*>(p) - first); }
  // Must stay declared before block: members are initialized in declaration order, and block's
  // initializer reads first.
  const u8* first;
  fuzz::Bytes block;
};

}  // namespace

ZT_FUZZ_SEEDS(area_type) {
  fuzz::MapImage();
  kit::ImageArena arena(kStart);
  const AreaTypeRegionList* list = kit::WriteRegions(
      arena, {{{0, 0, 0}, {10, 10, 10}, 2}, {{5, 5, 5}, {20, 20, 20}, 4}, {{-9, -9, -9}, {0, 0, 0}, 5}});
  const Placed placed(arena);
  // The boxes span 0 to 10, 5 to 20 and -9 to 0 on each axis, so the first point is inside the
  // first box only, the second inside the second only, and the last outside all three.
  for (const Point3& p : {Point3{1, 1, 1}, Point3{15, 15, 15}, Point3{-50, 0, 0}}) {
    fuzz::FuzzInputWriter w;
    w.Word(placed.Offset(list));
    PutPoint(w, p);
    // The whole x value makes the name, here at-1, at-15 and at--50. Points sharing an x would
    // overwrite each other, as the seed set is a map keyed by name.
    out.Add("at-" + std::to_string(static_cast<int>(p.x)), w.Rest(placed.block).bytes());
  }
}

ZT_FUZZ_SEEDS(warp_gate) {
  fuzz::MapImage();
  kit::ImageArena arena(kStart);
  const WarpGate* gate0 = arena.Put(kit::Module0Gate(0));
  const WarpGate* gate1 = arena.Put(kit::Module0Gate(1));
  const Placed placed(arena);
  // A step through gate 0 from its front, one through gate 1, and one along the floor.
  fuzz::FuzzInputWriter w;
  // The byte is 1 | 8 = 9. The two gate offsets follow it, then the six points as three
  // from-and-to pairs.
  w.Byte(1 | 2 << 2).Word(placed.Offset(gate0)).Word(placed.Offset(gate1));
  PutPoint(w, {250, 470, -1800});
  PutPoint(w, {220, 470, -1850});
  PutPoint(w, {220, 200, -1850});
  PutPoint(w, {250, 200, -1800});
  PutPoint(w, {0, 0, 0});
  PutPoint(w, {1, 0, 0});
  out.Add("two-gates", w.Rest(placed.block).bytes());
}

ZT_FUZZ_SEEDS(stage_state) {
  fuzz::MapImage();
  kit::ImageArena arena(kStart);
  const StageSection* sections = kit::WriteSectionTable(
      arena, {{{0, 1}, kit::PassCounts({1, 2})}, {{1, 0, 2}}, {{2}, kit::PassCounts({1, 1, 1, 1, 1, 1, 1, 1})}});
  // Three zones side by side cover x from -100 to 200, each 100 wide; the middle one has a further
  // volume from x 40 to 60.
  const CameraZoneTable* zones = kit::WriteZoneTable(
      arena, {{{-100, -100, -100}, {0, 100, 100}, {kit::BoxVolume({-100, -100, -100}, {0, 100, 100})}, {}, 1, 0},
              {{0, -100, -100},
               {100, 100, 100},
               {kit::BoxVolume({0, -100, -100}, {100, 100, 100})},
               {kit::BoxVolume({40, -10, -10}, {60, 10, 10})},
               1,
               1},
              {{100, -100, -100}, {200, 100, 100}, {kit::BoxVolume({100, -100, -100}, {200, 100, 100})}, {}, 2, 2}});
  // The quads stand across the x axis at 10 and 120, in the way of a player who moves along x.
  TriggerQuad** quads = kit::WriteQuadList(
      arena, {kit::Quad(0, {10, -5, -5}, {10, 5, -5}, {10, -5, 5}, {10, 5, 5}, {1, 0, 0}),
              kit::Quad(kStageQuadEveryArea, {120, -5, -5}, {120, 5, -5}, {120, -5, 5}, {120, 5, 5}, {-1, 0, 0})});
  StageTimedEntry* timed = kit::WriteTimedList(arena, {{0}, {0, 2}, {1}});
  std::vector<StageLightRow> lights = {
      {1, 1, 1, 0, -1, 0, 1, 0.5f}, {0.5f, 0.5f, 1, 1, -1, 0, 0.8f, 0.2f}, {1, 0, 0, 0, 0, 1, 1, 1}};
  // The last row holds 0x1FF and -1, colour values outside 0 to 255.
  std::vector<StageColorRow> colours = {
      {255, 255, 255, 64, 64, 64, {0, -1, 0}}, {128, 0, 0, 0, 0, 128, {1, 0, 0}}, {0x1FF, -1, 7, 0, 0, 0, {0, 0, 1}}};
  const StageLightRow* lightTable = arena.PutArray(lights);
  const StageColorRow* colourTable = arena.PutArray(colours);
  const Placed placed(arena);
  // Writes the count, the start, six table offsets in a fixed order, the player's place and step,
  // then the block. The reader has to take them in the same order.
  const auto input = [&](u8 count, s8 start, const Point3& player, const Point3& step) {
    fuzz::FuzzInputWriter w;
    w.Byte(count).Byte(static_cast<u8>(start));
    for (const void* p :
         {static_cast<const void*>(sections), static_cast<const void*>(zones), static_cast<const void*>(quads),
          static_cast<const void*>(timed), static_cast<const void*>(lightTable), static_cast<const void*>(colourTable)})
      w.Word(placed.Offset(p));
    PutPoint(w, player);
    PutPoint(w, step);
    return w.Rest(placed.block).bytes();
  };
  // Starts in the first zone and heads for larger x, toward both quads.
  out.Add("walk-through", input(3, 0, {-50, 0, 0}, {25, 0, 0}));
  // Starts in the third zone; one step of -30 from x 150 lands exactly on the quad at 120.
  out.Add("backwards", input(3, 2, {150, 0, 0}, {-30, 0, 0}));
  // Both the count of 9 and the start of 5 go past the three sections written above.
  out.Add("past-the-table", input(9, 5, {50, 0, 0}, {0, 0, 1}));
}

// A recorded player's stream and a scripted rival's two segments, each with its own stream.
ZT_FUZZ_SEEDS(skater_stream) {
  fuzz::MapImage();
  SkaterStartRecord start{};
  start.position = {1, 0, 2};
  const std::vector<InputFrame> frames = {kit::Frame(0), kit::Frame(2, 1, 0x10, 200), kit::Frame(0, 8, 0x40, 50),
                                          kit::Frame(0x80, 4)};
  // The two streams and the segments sit at fixed offsets 0, 0x100 and 0x200, so each stream must
  // fit in 0x100 bytes or the next record overwrites its tail.
  void* stream = kit::PlaceStream(kStart, start, frames);
  void* second = kit::PlaceStream(kStart + 0x100, start, {kit::Frame(0), kit::Frame(1, 2), kit::Frame(0x80)});
  SkaterSegment* segments = kit::PlaceSegments(kStart + 0x200, {{stream, 10.0f, 0}, {second, 0.0f, kSegmentLast}});
  const u8* first = ImagePtr(kStart);
  // The size is worked out by hand, up to the end of the second segment; a third segment would
  // need it raised.
  const fuzz::Bytes block = fuzz::ConsoleBlockOf(first, 0x200 + 2 * sizeof(SkaterSegment));
  const auto offset = [&](const void* p) { return static_cast<u32>(static_cast<const u8*>(p) - first); };
  out.Add("recorded", fuzz::FuzzInputWriter().Byte(0).Word(offset(stream)).Rest(block).bytes());
  out.Add("scripted", fuzz::FuzzInputWriter().Byte(1).Word(offset(segments)).Rest(block).bytes());
  // The byte is 1 | 4 = 5: bit 0 still goes with the segments' offset, and the bits above it hold
  // 2.
  out.Add("scripted-rival-2", fuzz::FuzzInputWriter().Byte(1 | 2 << 1).Word(offset(segments)).Rest(block).bytes());
}

// The swap lists of stage data set s: a table of one list per section, some lists holding a few records
// around the origin, written into the image and taken as a console block.
ZT_FUZZ_SEEDS(stage_swap) {
  fuzz::MapImage();
  constexpr u32 kAt = 0x20400000;
  auto input = [](u8 set, s32 sections, s32 perList, const Point3& query) {
    u8* base = ImagePtr(kAt);
    auto** table = reinterpret_cast<PlacementObject***>(base);
    const size_t tableBytes = sizeof(void*) * static_cast<size_t>(sections);
    auto** lists = reinterpret_cast<PlacementObject**>(base + tableBytes);
    // One slot more than the records, left null by the memset below, so that each list ends in a
    // null pointer.
    const size_t listBytes = sizeof(void*) * static_cast<size_t>(perList + 1);
    auto* records = reinterpret_cast<PlacementObject*>(base + tableBytes + listBytes * 4);
    // The seeds reuse this region, so it is cleared first. The zeros also serve as the list ends
    // and as the null table entries of sections without a list.
    std::memset(base, 0, tableBytes + listBytes * 4 + sizeof(PlacementObject) * 4 * static_cast<size_t>(perList));
    for (s32 l = 0; l < 4; ++l) {
      PlacementObject** list = lists + l * (perList + 1);
      // Spreads the four lists over entries 0, 7, 14 and 21 of the table; they stay distinct
      // because each section count used below is above 21.
      table[l * 7 % sections] = list;
      for (s32 n = 0; n < perList; ++n) {
        PlacementObject* r = &records[l * perList + n];
        r->type = n;
        // Record n of list l is at x = 10l + 5n, z = 3n. The query (5, 0, 3) falls exactly on l 0,
        // n 1, and (20, 0, 6) on l 1, n 2.
        r->position = {static_cast<float>(l * 10 + n * 5), 0.0f, static_cast<float>(n * 3)};
        list[n] = r;
      }
    }
    const size_t bytes = tableBytes + listBytes * 4 + sizeof(PlacementObject) * 4 * static_cast<size_t>(perList);
    fuzz::FuzzInputWriter w;
    w.Byte(set).Word(0).Float(query.x).Float(query.y).Float(query.z);
    return w.Rest(fuzz::ConsoleBlockOf(base, bytes)).bytes();
  };
  out.Add("set0-near", input(0, 63, 3, {5, 0, 3}));
  // With two records per list the farthest one is at x 35, z 3, so this query is far from them
  // all.
  out.Add("set1-far", input(1, 114, 2, {500, 0, 500}));
  out.Add("set2-several", input(2, 46, 4, {20, 0, 6}));
}
