// The file-system and sound bring-up over a table of recorded platform calls: the start-up order and the
// tables it fills, the shut-down that releases only what is up, the fatal steps that end the program
// after releasing what they had started, and the disc-error callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HOST/window/process.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/fileSound.h"
#include "SRCGAME/framework/gameMain.h"
#include "kit/video_harness.h"

namespace {

using Strings = std::vector<std::string>;

// Held in a function-local static because the recorded calls below capture nothing and need a
// shared place to write. The list outlives a single test, so SetUp clears it, and tests clear it
// again to look at one phase alone.
Strings& Calls() {
  static Strings calls;
  return calls;
}
// The full text of the call that is to fail, arguments included. Empty means that no call fails,
// since no recorded text is empty.
std::string g_failing;

// Logs the call before choosing the answer, so a failing call stands in the log too; After() needs
// it there as its marker.
s32 Answer(const std::string& call) {
  Calls().push_back(call);
  return g_failing == call ? -1 : 0;
}

// Builds a table whose entries do nothing but log their name and arguments through Answer. Entries
// without a result, and ADXT_CreateHandle, drop what Answer returns, so naming one of them in
// g_failing does not make it fail.
FileSoundCalls Recorded() {
  FileSoundCalls c;
  c.dkFsReadDirRec = [](const char* name, void*) { return Answer(std::string("dkFsReadDirRec ") + name); };
  c.dkFsChangeDir = [](const char* name) { return Answer(std::string("dkFsChangeDir ") + name); };
  c.dvSysConfigOpen = [] { return Answer("dvSysConfigOpen"); };
  c.dvSysConfigClose = [] { return Answer("dvSysConfigClose"); };
  c.SoundDriverInit = [] { return Answer("SoundDriverInit"); };
  c.ADXT_LibraryInit = [] { Answer("ADXT_LibraryInit"); };
  c.SoundDriverSetUp = [] { return Answer("SoundDriverSetUp"); };
  c.SoundDriverStartUpCheck = [] { return Answer("SoundDriverStartUpCheck"); };
  // Hands the requested number back as the handle, which is why the start-up test finds
  // streamHandles[n].handle equal to n. The work buffer's address is left out of the text, as it
  // could not be predicted.
  c.ADXT_CreateHandle = [](s32 handle, void*, s32 size) {
    Answer("ADXT_CreateHandle " + std::to_string(handle) + " " + std::to_string(size));
    return handle;
  };
  c.ADXT_ConfigureHandle = [](s32 handle, s32 a, s32) {
    Answer("ADXT_ConfigureHandle " + std::to_string(handle) + " " + std::to_string(a));
  };
  c.ADXT_Stop = [](s32 handle) { Answer("ADXT_Stop " + std::to_string(handle)); };
  c.ADXT_DestroyHandle = [](s32 handle) { Answer("ADXT_DestroyHandle " + std::to_string(handle)); };
  c.SoundDriverStopOneShot = [](s32 voice) { return Answer("SoundDriverStopOneShot " + std::to_string(voice)); };
  c.SoundDriverReleaseOneShotVoice = [](s32 voice) {
    return Answer("SoundDriverReleaseOneShotVoice " + std::to_string(voice));
  };
  c.SoundDriverStopMidi = [](s32 voice) { return Answer("SoundDriverStopMidi " + std::to_string(voice)); };
  c.SoundDriverReleaseMidiPlayer = [](s32 player) {
    return Answer("SoundDriverReleaseMidiPlayer " + std::to_string(player));
  };
  c.ADXT_LibraryFinish = [] { Answer("ADXT_LibraryFinish"); };
  c.SoundDriverExit = [] { return Answer("SoundDriverExit"); };
  return c;
}

// The expected log of a full start-up. The directory read is expected twice in a row, and each
// stream handle is configured right after it is created, before the next one is made.
Strings StartUpCalls() {
  Strings s = {"dkFsReadDirRec \\ZUBWAVES", "dkFsReadDirRec \\ZUBWAVES", "dkFsChangeDir \\ZUBWAVES",
               "dvSysConfigOpen",           "SoundDriverInit",           "ADXT_LibraryInit",
               "SoundDriverSetUp",          "SoundDriverStartUpCheck"};
  // Kept as text because they are compared as part of the logged line, for example
  // "ADXT_CreateHandle 0 130".
  const char* sizes[3] = {"130", "91", "45"};
  for (int n = 0; n < 3; ++n) {
    s.push_back("ADXT_CreateHandle " + std::to_string(n) + " " + sizes[n]);
    s.push_back("ADXT_ConfigureHandle " + std::to_string(n) + " 2");
  }
  return s;
}

// The expected log of a full shut-down: each voice is stopped before it is released, and the
// libraries go last. That makes 3*2 + 8*2 + 8*2 + 3 = 41 calls.
Strings ShutDownCalls() {
  Strings s;
  for (int n = 0; n < 3; ++n) {
    s.push_back("ADXT_Stop " + std::to_string(n));
    s.push_back("ADXT_DestroyHandle " + std::to_string(n));
  }
  for (int n = 0; n < 8; ++n) {
    s.push_back("SoundDriverStopOneShot " + std::to_string(n));
    s.push_back("SoundDriverReleaseOneShotVoice " + std::to_string(n));
  }
  for (int n = 0; n < 8; ++n) {
    s.push_back("SoundDriverStopMidi " + std::to_string(n));
    s.push_back("SoundDriverReleaseMidiPlayer " + std::to_string(n));
  }
  s.insert(s.end(), {"dvSysConfigClose", "ADXT_LibraryFinish", "SoundDriverExit"});
  return s;
}

// The calls after the failing one, which are the releases of the fatal stop.
Strings After(const std::string& failing) {
  Strings out;
  bool seen = false;
  for (const std::string& c : Calls()) {
    // Testing seen before updating it keeps the failing call itself out of the result. A later
    // call with the same text would be kept, so the empty list expected for the directory read
    // also proves that the second read is not tried.
    if (seen) out.push_back(c);
    if (c == failing) seen = true;
  }
  return out;
}

class FileSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    g_failing.clear();
    // Clears the words that say what is up, so a start-up makes everything anew and a shut-down
    // has nothing left over from another test.
    fileSoundWords = FileSoundWords{};
    fileSoundCalls() = Recorded();
    // The fatal stop shuts the system down: leave it no texture table of an earlier test.
    kpInitTexture(nullptr, 0);
  }
  // Puts the platform's own call table and the default exit handling back, and zeroes the loop and
  // disc-error words, all of which are global and would otherwise reach later tests.
  void TearDown() override {
    fileSoundWords = FileSoundWords{};
    fileSoundCalls() = fileSoundPlatformCalls();
    host::SetExitHandler(nullptr);
    gameMainLoopRunning = 0;
    gameDiscError = 0;
  }
  // True only when all six words equal the value, so 1 stands for everything up and 0 for
  // everything released.
  bool AllWords(s32 value) {
    const FileSoundWords& w = fileSoundWords;
    return w.streamHandlesMade == value && w.oneShotSlotsMade == value && w.sequenceSlotsMade == value &&
           w.configOpen == value && w.soundDriverStarted == value && w.streamLibraryStarted == value;
  }
};

TEST_F(FileSoundTest, StartUpInOrderFillsTheSlotTables) {
  // The slot's own address serves merely as a non-null mark; without it the null checks below
  // would pass even if start-up left the owners alone.
  for (auto& s : oneShotSlots) s.owner = reinterpret_cast<SoundEffectTaskRecord*>(&s);
  for (auto& s : sequenceSlots) s.owner = reinterpret_cast<SoundEffectTaskRecord*>(&s);
  fileSoundStartUp();
  EXPECT_EQ(Calls(), StartUpCalls());
  EXPECT_TRUE(AllWords(1));
  for (s32 n = 0; n < kStreamHandleCount; ++n) {
    EXPECT_EQ(streamHandles[n].handle, n);
    EXPECT_EQ(streamHandles[n].inUse, 0);
    EXPECT_EQ(streamHandles[n].owner, nullptr);
  }
  for (s32 n = 0; n < kOneShotSlotCount; ++n) {
    EXPECT_EQ(oneShotSlots[n].voice, n);
    EXPECT_EQ(oneShotSlots[n].owner, nullptr);
  }
  for (s32 n = 0; n < kSequenceSlotCount; ++n) {
    EXPECT_EQ(sequenceSlots[n].voice, n);
    EXPECT_EQ(sequenceSlots[n].owner, nullptr);
  }
  EXPECT_EQ(vsyncHook(), 0);
}

// The words decide what is released: once the first shut-down has set them to 0, a second makes no
// platform call at all.
TEST_F(FileSoundTest, ASecondShutDownReleasesNothingAgain) {
  fileSoundStartUp();
  Calls().clear();
  fileSoundShutDown();
  EXPECT_EQ(Calls(), ShutDownCalls());
  EXPECT_TRUE(AllWords(0));
  Calls().clear();
  fileSoundShutDown();
  EXPECT_TRUE(Calls().empty());
  // The makers, likewise, only make once.
  oneShotSlotsInit();
  Calls().clear();
  oneShotSlotsInit();
  sequenceSlotsInit();
  sequenceSlotsInit();
  EXPECT_EQ(fileSoundWords.oneShotSlotsMade, 1);
  EXPECT_EQ(fileSoundWords.sequenceSlotsMade, 1);
  oneShotSlotsRelease();
  sequenceSlotsRelease();
  // Eight slots of each kind with a stop and a release apiece give 2 * 8 * 2 = 32. The log was
  // last cleared before the repeated makers, so the exact count also shows that those made no
  // platform calls.
  EXPECT_EQ(Calls().size(), 32u);
}

// Each case lets start-up run into one failing call, then compares the calls logged after it with
// the releases due for what was up at that moment. No handle or slot table exists yet in these
// cases, so no stop calls are expected.
TEST_F(FileSoundTest, AFailingFatalStepReleasesWhatWasStartedAndEndsTheProgram) {
  const struct {
    const char* failing;
    Strings releases;
  } cases[] = {
      {"dkFsReadDirRec \\ZUBWAVES", {}},
      {"dkFsChangeDir \\ZUBWAVES", {}},
      // Stopped at step 4: only the configuration is closed.
      {"SoundDriverInit", {"dvSysConfigClose"}},
      {"SoundDriverSetUp", {"dvSysConfigClose", "ADXT_LibraryFinish", "SoundDriverExit"}},
      {"SoundDriverStartUpCheck", {"dvSysConfigClose", "ADXT_LibraryFinish", "SoundDriverExit"}},
  };
  // Throwing from the exit handler unwinds out of start-up in place of ending the process, so the
  // loop can inspect the log and go on to the next case.
  host::SetExitHandler([](int code) { throw kit::ProcessExit{code}; });
  for (const auto& c : cases) {
    Calls().clear();
    fileSoundWords = FileSoundWords{};
    g_failing = c.failing;
    // Starts at 0 so that a start-up that returns normally fails the check for -1.
    int code = 0;
    try {
      fileSoundStartUp();
    } catch (const kit::ProcessExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, -1) << c.failing;
    EXPECT_EQ(After(c.failing), c.releases) << c.failing;
    EXPECT_TRUE(AllWords(0)) << c.failing;
  }
}

// With the loop running, the two listed codes set gameDiscError and the others leave it at 0; in
// both groups the code comes back unchanged. The word is zeroed before each call so that a result
// belongs to that code alone.
TEST_F(FileSoundTest, DiscErrorsDuringTheLoopAreOnlyRecorded) {
  gameMainLoopRunning = 1;
  for (s32 code : {kDiscErrorOpen, kDiscErrorRead}) {
    gameDiscError = 0;
    EXPECT_EQ(discErrorCallback(nullptr, code), code);
    EXPECT_EQ(gameDiscError, 1);
  }
  for (s32 code : {0, -22, -34, 5}) {
    gameDiscError = 0;
    EXPECT_EQ(discErrorCallback(nullptr, code), code);
    EXPECT_EQ(gameDiscError, 0) << code;
  }
  // Before the loop other codes are answered unchanged too.
  gameMainLoopRunning = 0;
  EXPECT_EQ(discErrorCallback(nullptr, -24), -24);
  EXPECT_EQ(gameDiscError, 0);
}

TEST_F(FileSoundTest, ADiscErrorBeforeTheLoopEndsTheProgram) {
  // This style runs the test binary afresh for the child process instead of continuing from a bare
  // fork, which matters when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Needs gameMainLoopRunning at 0, which SetUp does not set; TearDown restores it after the tests
  // that change it. An exit code of -1 cut to its low eight bits reads as 255.
  EXPECT_EXIT(discErrorCallback(nullptr, kDiscErrorRead), testing::ExitedWithCode(255), "");
}

}  // namespace
