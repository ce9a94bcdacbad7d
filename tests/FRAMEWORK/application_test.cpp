/*
 * Checks the application object's folder and path building, its file wrappers, the frame clock,
 * the per-frame update and the global game flags. The folders come from the current folder when
 * SetupDirectories runs, so tests change folder first and only then set up the object. The
 * application, frame clock, host clock and store are shared by the whole process; tests that
 * replace one of them put it back before their local objects go away. Time moves only through a
 * manual clock, which makes the expected seconds exact.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/clock/clock.h"
#include "HOST/files/files.h"
#include "HOST/store/store_client.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

// A fresh application object whose folders were set up from an install folder of the test's own.
class ApplicationTest : public testing::Test {
 protected:
  // An application left by an earlier test would keep its old folders, so it is destroyed first,
  // and the folder is changed before SetupDirectories reads it.
  void SetUp() override {
    DestroyApplication();
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    app_ = GetApplication();
    app_->SetupDirectories();
  }
  // Lets go of the current folder while install_ still exists; members are destroyed only after
  // TearDown.
  void TearDown() override {
    DestroyApplication();
    cwd_.reset();
  }
  std::string Base() const { return install_.path() + "\\DATA\\"; }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  // Not owned: DestroyApplication ends its life.
  CApplication* app_ = nullptr;
};

// The save folder is the exception: it lies under the store's user data folder, not under the
// install folder.
TEST_F(ApplicationTest, FoldersComeFromTheInstallFolder) {
  EXPECT_EQ(std::string(app_->DataPath(nullptr)), Base());
  EXPECT_EQ(std::string(app_->CustomPath(nullptr)), install_.path() + "\\CUSTOM\\");
  EXPECT_EQ(std::string(app_->CurrentPath(nullptr)), Base());
  EXPECT_EQ(std::string(app_->SaveDirectory()), host::Store().GetUserDataFolder() + "\\SAVE\\");
}

TEST_F(ApplicationTest, BuildersWriteIntoTheGivenBufferOrTheSharedOne) {
  // The builders receive a bare pointer and check lengths against 256 characters, so a caller's
  // buffer has to be at least that large.
  char mine[256];
  EXPECT_EQ(app_->DataPath("A.AFS", mine), mine);
  EXPECT_EQ(std::string(mine), Base() + "A.AFS");
  char* shared = app_->CustomPath("X.ARC");
  EXPECT_EQ(std::string(shared), install_.path() + "\\CUSTOM\\X.ARC");
  // The folder itself comes back without a copy.
  EXPECT_EQ(app_->CurrentPath(nullptr), app_->CurrentPath(nullptr));
  // A path with a name is built in another buffer, so asking for one does not overwrite the
  // current folder.
  EXPECT_NE(app_->CurrentPath(nullptr), app_->CurrentPath("F"));
}

// A leading '\' or '/' starts again from the base folder; without one the name is added to the
// current folder. ChangeDir appends the closing separator, so callers leave it out.
TEST_F(ApplicationTest, ChangeDirFromTheBaseAndRelative) {
  ASSERT_NE(app_->ChangeDir("\\STAGE1"), nullptr);
  EXPECT_EQ(std::string(app_->CurrentPath(nullptr)), Base() + "STAGE1\\");
  ASSERT_NE(app_->ChangeDir("SUB"), nullptr);
  EXPECT_EQ(std::string(app_->CurrentPath(nullptr)), Base() + "STAGE1\\SUB\\");
  ASSERT_NE(app_->ChangeDir("/OTHER"), nullptr);
  EXPECT_EQ(std::string(app_->CurrentPath("F.BIN")), Base() + "OTHER\\F.BIN");
}

TEST_F(ApplicationTest, TooLongResultsAreRefusedAndChangeNothing) {
  // The base already ends in a separator. With a base of 40 characters, a name of 215 gives 255
  // plus the terminator, which just fits in 256; a name of 216 does not.
  const size_t base = Base().size();
  // The longest name that still fits with the terminator, and one more.
  const std::string fits(255 - base, 'n');
  const std::string over(256 - base, 'n');
  char buffer[256];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_NE(app_->DataPath(fits.c_str(), buffer), nullptr);

  struct Case {
    const char* name;
    std::function<char*(const char*)> call;
    // The reports are matched by the text of the condition, so rewording an assertion in the
    // application means changing it here too.
    const char* assertText;
  };
  const Case cases[] = {
      {"DataPath", [&](const char* n) { return app_->DataPath(n, buffer); },
       "strlen(baseDirectory) + strlen(filename) < sizeof(pathBuffer)"},
      {"CustomPath", [&](const char* n) { return app_->CustomPath(n, buffer); },
       "strlen(customDataDir) + strlen(filename) < sizeof(pathBuffer)"},
      {"CurrentPath", [&](const char* n) { return app_->CurrentPath(n); },
       "strlen(currentDirectory) + strlen(filename) < sizeof(pathBuffer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::RecordedReports().Clear();
    // The accepted call above has written to the buffer. Filling it again shows that a refused
    // call leaves even the first character alone.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(c.call(over.c_str()), nullptr);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.assertText));
  }

  // ChangeDir counts the separator it adds; the leading separator of a name from the base is not part of
  // the result. The longest result that fits is 255 characters.
  struct DirCase {
    const char* name;
    std::string dir;
    bool fits;
    size_t length;  // of the current folder afterwards
    const char* assertText;
  };
  const char* fromBase = "strlen(baseDirectory) + strlen(dirname) + 2 < sizeof(currentDirectory)";
  const char* relative = "strlen(dirname) + 1 < sizeof(currentDirectory)";
  // The rows depend on their order, since each starts from the folder the one before left. Row 2
  // reaches 255 characters, so even "Z" is refused in row 3; row 5 goes back to 253, and "Z" with
  // its separator then makes exactly 255 in row 6.
  const DirCase dirCases[] = {
      {"from the base, one too long", "\\" + std::string(255 - base, 'd'), false, base, fromBase},
      {"from the base, the longest", "\\" + std::string(254 - base, 'd'), true, 255, nullptr},
      {"relative, one too long", "Z", false, 255, relative},
      {"from the base with '/', one too long", "/" + std::string(255 - base, 'e'), false, 255, fromBase},
      {"from the base, two shorter", "/" + std::string(252 - base, 'e'), true, 253, nullptr},
      {"relative, the longest", "Z", true, 255, nullptr},
      {"relative, then one too long", "Y", false, 255, relative},
  };
  for (const DirCase& c : dirCases) {
    SCOPED_TRACE(c.name);
    kit::RecordedReports().Clear();
    // Copied into a string because CurrentPath(nullptr) points at the live folder, which a faulty
    // refusal would change along with the pointer's view.
    const std::string before = app_->CurrentPath(nullptr);
    EXPECT_EQ(app_->ChangeDir(c.dir.c_str()) != nullptr, c.fits);
    EXPECT_EQ(std::string(app_->CurrentPath(nullptr)).size(), c.length);
    if (c.fits) {
      EXPECT_EQ(app_->CurrentPath(nullptr)[c.length - 1], '\\');
    } else {
      EXPECT_EQ(std::string(app_->CurrentPath(nullptr)), before);
      EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.assertText));
    }
  }
}

TEST(ApplicationFolders, TrailingSeparatorsOfTheInstallFolderAreStripped) {
  kit::TempDir dir;
  // Forces a new object, so the folders are worked out from the folder set below.
  DestroyApplication();
  {
    // A current folder given with trailing separators (as a shell may leave it) yields single ones.
    kit::ScopedCurrentFolder cwd(dir.path() + "//");
    CApplication* app = GetApplication();
    app->SetupDirectories();
    EXPECT_EQ(std::string(app->DataPath(nullptr)), dir.path() + "\\DATA\\");
    EXPECT_EQ(std::string(app->CustomPath(nullptr)), dir.path() + "\\CUSTOM\\");
  }
  DestroyApplication();
}

TEST(ApplicationFiles, WrappersOverStdio) {
  kit::TempDir dir;
  // Written with other letter case than the open call uses, so the lookup has to ignore case. Full
  // paths are used, so SetupDirectories is not needed.
  dir.Write("Data/File.bin", std::string("0123456789"));
  CApplication* app = GetApplication();
  // Mixed separators and a different case find the file.
  FILE* f = app->FileOpen((dir.path() + "\\DATA\\FILE.BIN").c_str(), false);
  ASSERT_NE(f, nullptr);
  char buf[4];
  EXPECT_EQ(app->FileRead(f, buf, 4), 4u);
  // The four bytes just read leave the position at 4; the size has to be found without losing it.
  EXPECT_EQ(app->FileSize(f), 10);
  EXPECT_EQ(app->FileRead(f, buf, 1), 1u);  // FileSize kept the position
  EXPECT_EQ(buf[0], '4');
  EXPECT_EQ(app->FileSeek(f, 0, SEEK_END), 0);
  // As in stdio, seeking to the end does not set the end-of-file mark; only a read that runs out
  // of data does.
  EXPECT_FALSE(app->FileEof(f));
  EXPECT_EQ(app->FileRead(f, buf, 1), 0u);
  EXPECT_TRUE(app->FileEof(f));
  app->FileClose(f);
  EXPECT_EQ(app->FileOpen((dir.path() + "/missing").c_str(), false), nullptr);
  // A null file is accepted: its size is -1 and closing it does nothing.
  EXPECT_EQ(app->FileSize(nullptr), -1);
  app->FileClose(nullptr);
}

TEST(FrameClock, AdvancesByTheTimerOnEachUpdate) {
  // The start value is far from zero, so a total of 0.0 shows that time counts from the creation
  // of the frame clock, not from the timer's origin.
  host::ManualClock clock(5000000);
  host::SetClock(&clock);
  ResetFrameClock();
  FrameClock* fc = GetFrameClock();
  EXPECT_EQ(fc->total, 0.0);
  clock.Advance(33000);
  fc->Update();
  EXPECT_DOUBLE_EQ(fc->delta, 0.033);
  clock.Advance(17000);
  fc->Update();
  // Each update replaces delta and adds it to total: 33,000 and then 17,000 microseconds give
  // 0.017 and 0.050 seconds.
  EXPECT_DOUBLE_EQ(fc->delta, 0.017);
  EXPECT_DOUBLE_EQ(fc->total, 0.050);
  ResetFrameClock();
  host::SetClock(nullptr);
}

// A store that counts its callback runs.
class CountingStore : public host::LocalStore {
 public:
  void RunCallbacks() override { ++runs; }
  int runs = 0;
};

TEST(ApplicationUpdate, TheClockStandsStillWhileTheWindowIsInactiveButTheStoreRuns) {
  CountingStore store;
  host::SetStore(&store);
  host::ManualClock clock;
  host::SetClock(&clock);
  kit::RecordingVideo rv;
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  rv.video()->SetActive(true);
  ResetFrameClock();
  // Creates the frame clock before time is advanced; created later, it would miss the 32,000
  // microseconds.
  GetFrameClock();
  clock.Advance(32000);
  GetApplication()->Update();
  EXPECT_EQ(store.runs, 1);
  EXPECT_DOUBLE_EQ(GetFrameClock()->delta, 0.032);

  rv.video()->SetActive(false);
  ASSERT_TRUE(IsWindowInactive());
  // Five seconds pass, yet total must stay at 0.032, while the store's callbacks still run a
  // second time.
  clock.Advance(5000000);
  GetApplication()->Update();
  EXPECT_EQ(store.runs, 2);
  EXPECT_DOUBLE_EQ(GetFrameClock()->total, 0.032);
  DestroyApplication();
  ResetFrameClock();
  // The clock and store are locals of this test, so the global pointers are cleared before they go
  // out of scope.
  host::SetClock(nullptr);
  host::SetStore(nullptr);
}

TEST(GameFlags, SuspendAndQuit) {
  SetGameSuspended(true);
  EXPECT_TRUE(IsGameSuspended());
  SetGameSuspended(false);
  EXPECT_FALSE(IsGameSuspended());
  volatile s32 quit = 0;
  SetQuitRequestWord(&quit);
  RequestQuit();
  EXPECT_EQ(quit, 1);
  // The quit word is a local variable; a later RequestQuit must not write to it.
  SetQuitRequestWord(nullptr);
  EXPECT_EQ(std::u16string(GetStoreName()), u"Steam");
}

}  // namespace
