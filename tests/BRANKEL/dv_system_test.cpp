#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "BRANKEL/random.h"
#include "FRAMEWORK/input_devices.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/clock/clock.h"
#include "HOST/input/scripted_input.h"
#include "kit/reports.h"
#include "kit/setup_file.h"
#include "kit/temp_dir.h"

namespace {

// Addresses are compared as integers; the translation test never reads through them.
uintptr_t P(const void* p) { return reinterpret_cast<uintptr_t>(p); }
void* V(uintptr_t a) { return reinterpret_cast<void*>(a); }

TEST(TranslateConsolePtr, MapsTheConsoleRangeOnlyAndKeepsEverythingElse) {
  const uintptr_t base = host::kImageBase;
  struct Case {
    uintptr_t in, out;
  };
  // Only 0x8C000000 to 0x8CFFFFFF is moved, by keeping the offset: 0x8C123456 becomes base +
  // 0x123456. An address already in the image must pass unchanged, so translating twice does no
  // harm.
  const Case cases[] = {
      {0x8C000000u, base},
      {0x8CFFFFFFu, base + 0xFFFFFFu},
      {0x8C123456u, base + 0x123456u},
      {0x8D000000u, 0x8D000000u},  // just above the range
      {0x8BFFFFFFu, 0x8BFFFFFFu},  // just below
      {0u, 0u},
      {base + 0x10u, base + 0x10u},  // already a host address in the image
      {0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(P(TranslateConsolePtr(V(c.in))), c.out) << std::hex << c.in;
  }
}

TEST(ConsoleImage, SitsAtItsFixedBaseAndFixedAddressesFollowIt) {
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(host::kImageBase, 0x40000000u);
#else
  EXPECT_EQ(host::kImageBase, 0x20000000u);
#endif
  // Fixed addresses are written as if the image sat at 0x20000000. The offset, here 0xF00000, is
  // added to the real base, which gives 0x40F00000 in an address sanitizer build.
  EXPECT_EQ(ImageAddress(0x20F00000u), host::kImageBase + 0xF00000u);
  EXPECT_EQ(P(ImagePtr(0x208E0000u)), host::kImageBase + 0x8E0000u);

  ASSERT_TRUE(dvMapMemory());
  u8* image = GetApplication()->ImageBase();
  EXPECT_EQ(P(image), host::kImageBase);
  // The whole image is there and writable.
  image[0] = 1;
  image[host::kImageSize - 1] = 2;
  // Offset 0xFFFFFF is the last byte of the image, the one just written through the other pointer.
  EXPECT_EQ(*ImagePtr(0x20FFFFFFu), 2);
  // Nothing else may be mapped over it.
  std::string error;
  EXPECT_FALSE(host::MapFixed(host::kImageBase + 0x100000u, 0x1000u, &error));
  EXPECT_FALSE(error.empty());
  dvUnmapMemory();
  EXPECT_EQ(GetApplication()->ImageBase(), nullptr);
  DestroyApplication();
}

TEST(ConsoleTimer, CountsAndConversions) {
  // The clock counts microseconds and a timer count lasts 1.28 of them, so 10,000,000 becomes
  // 7,812,500 counts. The advance by one second adds 781,250 counts, which convert back to exactly
  // 1,000,000.
  host::ManualClock clock(10000000);
  host::SetClock(&clock);
  const u64 a = dvTimerGetCount();
  EXPECT_EQ(a, 10000000ull * 100 / 128);
  clock.Advance(1000000);
  const u64 b = dvTimerGetCount();
  EXPECT_EQ(dvTimerCountToMicro(b - a), 1000000u);
  EXPECT_EQ(dvGetMilliseconds(), 11000u);
  // The global clock must stop pointing at the local object before that goes out of scope.
  host::SetClock(nullptr);

  struct Case {
    u64 count, micro;
  };
  // Results are cut down, not rounded: 99 counts are 126.72 microseconds and give 126. The last
  // row works on whole hundreds and the remainder separately, in wrapping 64-bit arithmetic;
  // multiplying the full count by 128 first would give a different number.
  const Case cases[] = {
      {0, 0},
      {100, 128},
      {1, 1},
      {99, 126},
      {781250, 1000000},
      {0xFFFFFFFFFFFFFF00ull, 0xFFFFFFFFFFFFFF00ull / 100 * 128 + (0xFFFFFFFFFFFFFF00ull % 100) * 128 / 100}};
  for (const Case& c : cases) EXPECT_EQ(dvTimerCountToMicro(c.count), c.micro) << c.count;
  // The 32-bit difference wraps.
  EXPECT_EQ(dvTimerDiff(0xFFFFFFF0u, 0x10u), 0x20u);
}

TEST(ConsoleClock, DateAndTimeRecord) {
  kit::ScopedEnv tz("TZ", "UTC");
  tzset();
  DvDateTime r{};
  r.unused = 0xAB;
  EXPECT_EQ(dvDateTimeFrom(&r, 1330592707), 0);  // 1 March 2012, 09:05:07 UTC
  EXPECT_EQ(r.year, 2012);
  EXPECT_EQ(r.month, 3);
  EXPECT_EQ(r.day, 1);
  EXPECT_EQ(r.hour, 9);
  EXPECT_EQ(r.minute, 5);
  EXPECT_EQ(r.second, 7);
  EXPECT_EQ(r.dayOfWeek, 0);
  EXPECT_EQ(r.unused, 0xAB);  // not written
  DvDateTime now{};
  EXPECT_EQ(dvGetDateTime(&now), 0);
  EXPECT_GE(now.year, 2020);
}

TEST(ConsoleLanguage, EditionIndexToConsoleCode) {
  // Indexes 3, 6 and 7 have no language of their own and fall back to 1, English.
  const int expected[] = {
      1 /*English*/, 4 /*Spanish*/, 0 /*Japanese*/, 1 /*no language*/, 3 /*French*/, 2 /*German*/, 1, 1};
  for (int index = 0; index < 8; ++index) EXPECT_EQ(ConsoleLanguageFromIndex(index), expected[index]) << index;
  s32 code = -1;
  EXPECT_EQ(dvGetLanguage(&code), 0);
  EXPECT_EQ(code, 1);  // no string table loaded: language 0, English
  DestroyApplication();
}

TEST(SystemCalls, FixedAnswers) {
  EXPECT_EQ(dvGetDisplayType(), 1);
  EXPECT_EQ(dvSysConfigOpen(), 0);
  EXPECT_EQ(dvSysConfigClose(), 0);
  s32 out = 7;
  EXPECT_EQ(dvGetSoundOutputMode(&out), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(dvStartUpCheck(), 0);
  EXPECT_EQ(QueryBootMode(), 0);
  EXPECT_EQ(IsProfileSelected(), 0);
  EXPECT_EQ(IsProfileReady(), 1);
  EXPECT_EQ(IsStoreAvailable(), 1);
  EXPECT_EQ(IsAchievementShown(3), 1);
  EXPECT_EQ(IsTouchMode(), 0);
  u32 mainSize = 0, second = 0;
  dvMemGetSizes(&mainSize, &second);
  EXPECT_EQ(mainSize, 16777216u);
  EXPECT_EQ(second, 1048576u);
  EXPECT_EQ(ntInfIsNetworkInfo(), -3);
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("ntInfIsNetworkInfo"));
  // Static, because a lambda passed as a plain function pointer cannot capture a local variable.
  static s32 seen = -1;
  CallWithZero([](s32 v) { seen = v; });
  EXPECT_EQ(seen, 0);
  MarkExtrasVisited();
  EXPECT_TRUE(ExtrasVisited());
}

// Start (input 8) down on pad 0, from the pad or the keyboard, for as long as it is held.
TEST(SystemCalls, StartHeldReadsStartOnPadZero) {
  // Without a setup file the default keys apply, which the key row below relies on. It has to be
  // gone before Init.
  kit::RemoveSetupFile();
  host::ScriptedInput script;
  host::ScopedInputBackend use{&script};
  InputDevices input;
  input.Init();
  // The rows run in order on one input object, so the second start row checks that the answer
  // stays true while the button is held, and the last one that it drops again.
  struct Case {
    const char* name;
    u16 pad0, pad1;
    bool key;
    bool held;
  } cases[] = {
      {"nothing", 0, 0, false, false},
      {"start", host::kXInputStart, 0, false, true},
      {"start still held", host::kXInputStart, 0, false, true},
      {"start with confirm", host::kXInputStart | host::kXInputA, 0, false, true},
      {"confirm alone", host::kXInputA, 0, false, false},
      {"back", host::kXInputBack, 0, false, false},
      {"start on the second pad", 0, host::kXInputStart, false, false},
      {"the start key", 0, 0, true, true},
      {"released", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script.SetPad(0, {c.pad0, 0, 0, 0, 0, 0, 0});
    script.SetPad(1, {c.pad1, 0, 0, 0, 0, 0, 0});
    script.ReleaseAllKeys();
    if (c.key) script.SetKey(static_cast<u8>(InputDevices::kDefaultKeys[InputDevices::kStart]), true);
    // The scripted state only reaches the input object through a poll.
    input.Poll();
    EXPECT_EQ(IsStartHeld(), c.held);
  }
}

TEST(SystemThreads, RunAndJoin) {
  static std::atomic<int> ran{0};
  static int five = 5;
  ThreadHandle h = CreateThreadSimple(
      [](void* p) -> u32 {
        ran += *static_cast<int*>(p);
        ThreadExitHook();
        return 0;
      },
      &five);
  ASSERT_NE(h, nullptr);
  // The join waits for the thread to end, so the sum read next is final.
  JoinThreadHandle(h);
  EXPECT_EQ(ran.load(), 5);
  EXPECT_EQ(CreateThreadSimple(nullptr, nullptr), nullptr);
}

TEST(Random, SequenceOfTheSharedGenerator) {
  struct Case {
    unsigned seed;
    std::vector<int> values;
  };
  // The values follow state = state * 214013 + 2531011, returning bits 16 to 30. Seed 1 gives
  // 2745024, and shifted right by 16 that is 41; seed 0 gives 2531011, hence 38. Code that replays
  // a sequence from a seed depends on these exact numbers.
  const Case cases[] = {
      {0, {38, 7719, 21238, 2437, 8855, 11797}},
      {1, {41, 18467, 6334, 26500, 19169, 15724}},
      {12345, {7584, 19164, 25795, 22125, 5828, 23405}},
  };
  for (const Case& c : cases) {
    srand(c.seed);
    for (int want : c.values) EXPECT_EQ(rand(), want) << "seed " << c.seed;
  }
  // The largest seed must still keep every result within 15 bits.
  srand(0xFFFFFFFFu);
  for (int i = 0; i < 1000; ++i) {
    const int v = rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

}  // namespace
