/*
 * Records take-off classes, achievement numbers and drawn texts in one static object shared by the
 * tests, logging before the real call where one is made.
 */
#include "trick_calls.h"

struct CharaRecord;

namespace charatest {
TrickCalls& Calls() {
  static TrickCalls calls;
  return calls;
}
}  // namespace charatest

extern "C" void __real__Z12charaTakeOffP11CharaRecordi(CharaRecord* chara, s32 klass);
extern "C" void __wrap__Z12charaTakeOffP11CharaRecordi(CharaRecord* chara, s32 klass) {
  charatest::Calls().takeOffs.push_back(klass);
  __real__Z12charaTakeOffP11CharaRecordi(chara, klass);
}

extern "C" bool __real__Z17UnlockAchievementi(int n);
extern "C" bool __wrap__Z17UnlockAchievementi(int n) {
  charatest::Calls().achievements.push_back(n);
  return __real__Z17UnlockAchievementi(n);
}

extern "C" void __wrap__Z13textDrawColoriifPKcj(s32 x, s32 y, float z, const char* text, u32 colour) {
  // The text is recorded and not drawn. Null becomes an empty string, which std::string needs.
  charatest::Calls().texts.push_back({x, y, z, text ? text : "", colour});
}
