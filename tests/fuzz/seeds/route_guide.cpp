// Seeds of the route guide's target: routes from the kit's route writer placed where the target places
// its input (a chain with a zone mark and markers, a branch with a line mark and a link zone, a point list
// without its end), with player places that walk along them.
#include <cstring>

#include "HOST/base/memory.h"
#include "common/fuzz_support.h"
#include "kit/route_guide_writer.h"
#include "seeds/seeds.h"

namespace {

constexpr u32 kRouteAddress = 0x20F00000u;

fuzz::Bytes Input(const kit::RouteSpec& spec, const std::vector<Point3>& places) {
  kit::ImageArena arena(kRouteAddress, kRouteAddress + 0x10000u);
  RouteRecord* record = kit::PlaceRouteGuide(arena, spec);
  const u8* base = ImagePtr<const u8>(kRouteAddress);
  const size_t used = reinterpret_cast<const u8*>(record + 1) - base;
  fuzz::FuzzInputWriter w;
  w.Word(static_cast<uint32_t>(reinterpret_cast<const u8*>(record) - base));
  for (const Point3& p : places) w.Float(p.x).Float(p.y).Float(p.z);
  return w.Rest(fuzz::Bytes(base, base + used)).bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(route_guide) {
  fuzz::MapImage();
  kit::RouteSpec chain = kit::ChainRoute(5);
  chain.marks.push_back(
      {kit::ZoneMark(0, -30.0f, 0.0f, 10.0f), {{{-30.0f, 0.0f, 0.0f}, {0, 0x4000, 0}, {1.0f, 1.0f, 1.0f}}}});
  out.Add("chain-zone-mark", Input(chain, {{400, 0, 0}, {300, 0, 0}, {0, 0, 0}, {-30, 0, 0}}));

  kit::RouteSpec branch = kit::ChainRoute(6);
  branch.points.push_back({kit::SquarePoint(300.0f, 200.0f, 50.0f), {{3, 200.0f}}});
  branch.points[3].neighbours.push_back({6, 200.0f});
  branch.marks.push_back({kit::LineMark(2, 250.0f, -50.0f, 270.0f, 50.0f), {}});
  RouteLink link{};
  kit::SquareZone(link.zone, 350.0f, 0.0f, 50.0f);
  link.position = {350.0f, 0.0f, 0.0f};
  link.reach = 10000.0f;
  link.first = 3;
  link.second = 4;
  branch.links.push_back(link);
  out.Add("branch-line-mark-link", Input(branch, {{350, 0, 20}, {300, 0, 200}, {200, 0, 0}, {300, 0, 0}}));

  kit::RouteSpec open = kit::ChainRoute(3);
  open.endPoints = false;
  out.Add("points-without-end", Input(open, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {900, 0, 0}}));
}
