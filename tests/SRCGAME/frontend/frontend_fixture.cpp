/*
 * Answers the fade, movie and allocator calls from function-local statics, which tests set
 * beforehand and read afterwards. The fade works through service pointers and must be installed
 * again after the services are reset, while the linker's wrap option redirects the other two.
 * Allocations still reach the real allocator and are only counted.
 */
#include "frontend_fixture.h"

#include "SRCGAME/framework/task.h"

namespace fetest {

MovieScript& Movie() {
  static MovieScript m;
  return m;
}
FadeScript& Fade() {
  static FadeScript f;
  return f;
}

void InstallFakeFade() {
  Fade() = FadeScript{};
  static TaskRecord fadeTask{};
  StagePlayServices& sp = stagePlayServices();
  sp.screenFadeCreate = +[](TaskRecord*) { return &fadeTask; };
  sp.screenFadeSet = +[](TaskRecord*, u32 argb, float speed) {
    Fade().sets.push_back({argb, speed});
    Fade().left = Fade().frames;
  };
  // With 3 frames set, three queries answer 1 and the fourth answers 0.
  sp.screenFadeTaskState = +[](TaskRecord*) -> s32 {
    if (Fade().left <= 0) return 0;
    --Fade().left;
    return 1;
  };
}

}  // namespace fetest

// The movie calls of the intro, wrapped at link time.
extern "C" bool __wrap__Z13GamePlayMoviePKc(const char* name) {
  fetest::Movie().played.push_back(name);
  return true;
}
extern "C" bool __wrap__Z15GameIsMovieDonev() {
  fetest::MovieScript& m = fetest::Movie();
  // A negative count is never decremented, so the movie runs until it is stopped.
  if (m.framesLeft < 0) return false;
  if (m.framesLeft == 0) return true;
  --m.framesLeft;
  return false;
}
extern "C" void __wrap__Z13GameStopMoviev() { ++fetest::Movie().stops; }

// The game's allocator, wrapped at link time: the blocks it holds.
extern "C" void* __real__Z10dvMemAllocj(u32 size);
extern "C" void __real__Z9dvMemFreePv(void* block);
namespace fetest {
int& LiveBlocks() {
  static int live = 0;
  return live;
}
}  // namespace fetest
extern "C" void* __wrap__Z10dvMemAllocj(u32 size) {
  void* block = __real__Z10dvMemAllocj(size);
  if (block) ++fetest::LiveBlocks();
  return block;
}
extern "C" void __wrap__Z9dvMemFreePv(void* block) {
  // Freeing null must not lower the count.
  if (block) --fetest::LiveBlocks();
  __real__Z9dvMemFreePv(block);
}
