/*
 * Answers what a scripted event is and what follows it from a constant table, and keeps two loose
 * words for the current and last event. The lookup never touches those words; callers set them,
 * and nothing here checks the ids they store.
 */
#include "SRCGAME/framework/eventDemo.h"

#include <cstring>

namespace {

// The name counts from 1 while the id counts from 0: id 9 gives "DEMO_10", id 34 "DEMO_35". The
// two digits hold up to id 98.
constexpr EventDemoRecord Row(s32 id, s32 area, s32 flags, s32 players, s32 next, s32 kind) {
  return EventDemoRecord{
      id, area, flags, players, {'D', 'E', 'M', 'O', '_', char('0' + (id + 1) / 10), char('0' + (id + 1) % 10), 0},
      {}, next, kind};
}

// Only ids 0 and 27 have a follower, giving the chain 0, 27, 28.
constexpr EventDemoRecord kEvents[kEventDemoCount] = {
    Row(0, 1, 0x1, 1, 27, 1),     Row(1, 1, 0x2, 1, -1, 3),     Row(2, 1, 0x880, 1, -1, 3),
    Row(3, 1, 0x880, 2, -1, 3),   Row(4, 3, 0x20, 1, -1, 3),    Row(5, 3, 0x40, 1, -1, 3),
    Row(6, 4, 0x20, 1, -1, 3),    Row(7, 4, 0x40, 1, -1, 3),    Row(8, 3, 0x804, 2, -1, 3),
    Row(9, 3, 0x804, 1, -1, 3),   Row(10, 4, 0x804, 2, -1, 3),  Row(11, 4, 0x804, 1, -1, 3),
    Row(12, 2, 0x200, 1, -1, 3),  Row(13, 5, 0x200, 1, -1, 3),  Row(14, 2, 0x400, 1, -1, 3),
    Row(15, 5, 0x400, 1, -1, 3),  Row(16, 2, 0x84, 2, -1, 3),   Row(17, 2, 0x84, 1, -1, 3),
    Row(18, 5, 0x84, 2, -1, 3),   Row(19, 5, 0x84, 1, -1, 3),   Row(20, 1, 0x8, 1, -1, 3),
    Row(21, 1, 0x10, 1, -1, 3),   Row(22, 3, 0x100, 1, -1, 3),  Row(23, 5, 0x1000, 1, -1, 3),
    Row(24, 5, 0x1000, 1, -1, 3), Row(25, 1, 0x4000, 1, -1, 0), Row(26, 1, 0x4000, 1, -1, 2),
    Row(27, 1, 0x4000, 1, 28, 1), Row(28, 1, 0x4000, 1, -1, 3), Row(29, 1, 0x4000, 1, -1, 1),
    Row(30, 5, 0x1000, 1, -1, 0), Row(31, 5, 0x1000, 1, -1, 3), Row(32, 5, 0x1000, 1, -1, 3),
    Row(33, 5, 0x1000, 1, -1, 3), Row(34, 5, 0x1000, 1, -1, 3),
};

s32 g_current = -1;
s32 g_last = -1;

}  // namespace

s32 eventDemoGetRecord(s32 id, EventDemoRecord* out) {
  // Only the upper end is tested here; a negative id such as -1 matches no row and also answers 0.
  if (id > kEventDemoCount - 1) return 0;
  for (const EventDemoRecord& r : kEvents) {
    if (r.id != id) continue;
    std::memcpy(out, &r, sizeof r);
    return 1;
  }
  return 0;
}

s32 eventDemoGetCurrent() { return g_current; }
void eventDemoSetCurrent(s32 id) { g_current = id; }
s32 eventDemoGetLast() { return g_last; }
void eventDemoSetLast(s32 id) { g_last = id; }
