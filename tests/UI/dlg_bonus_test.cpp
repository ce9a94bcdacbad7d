// The bonus gallery over seeded achievements: the entries by unlock state, the carousel's slide after one
// and two quick moves, the ends without wrap or sound, the previews on stream voice 2 (loop points, full
// volume, centred, replaced by a second choice, stopped on closing), and the bonus movie from a kit-made
// file (state 7, stopped by confirm and by its own end, a movie that does not open).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/movie_session.h"
#include "FRAMEWORK/music_track_data.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/input/xinput.h"
#include "KAPPO/kpRender.h"
#include "UI/DlgBonus.h"
#include "UI/ProgramData.h"
#include "kit/movie_writer.h"
#include "title_menus_fixture.h"

namespace {

using uitest::kBackSound;
using uitest::kConfirmSound;
using uitest::kCursorSound;
using uitest::kNoSound;
using uitest::ReadText;
using uitest::TitleMenusTest;

// Music rows 1 and 4 (achievements 0 and 4) are unlocked.
constexpr int kUnlockedAchievements[] = {0, 4, 12};

// Opens the gallery over the title menus' fixture with chosen achievements and a known state of
// the preview voice. Helpers write the movie file and run it to its end.
class DlgBonusTest : public TitleMenusTest {
 protected:
  void SetUp() override {
    TitleMenusTest::SetUp();
    strings[6] = u"Gallery";
    SetString(6, u"Gallery");
    for (int n : kUnlockedAchievements) ASSERT_TRUE(fx.store().SetAchievement("ACHIEVEMENT_" + std::to_string(n)));
    GetMovieSource() = MovieSession::VideoSource();
    video()->CreateVertexBuffers(3, 1024);
    ResetStream();
  }
  void TearDown() override {
    // A test that fails half way may leave the movie running, so it is stopped before the base
    // fixture goes.
    GameStopMovie();
    TitleMenusTest::TearDown();
  }
  static void ResetStream() {
    // The voice's state is static and carries over between tests. It is set to the opposite of
    // what a preview needs (silent, panned, paused), so a later check of full volume, centre and
    // not paused proves that the gallery set them.
    StreamRequest& r = AudioPlayback::Stream(DlgBonus::kPreviewVoice);
    r.flags = 0;
    r.name[0] = '\0';
    AudioPlayback::OggSetVolume(DlgBonus::kPreviewVoice, 0);
    AudioPlayback::OggSetPan(DlgBonus::kPreviewVoice, 100);
    AudioPlayback::OggSetPause(DlgBonus::kPreviewVoice, true);
  }
  DlgBonus* Open() {
    auto* gallery = new DlgBonus(DlgBaseParams());
    PushOverlay(gallery, true);
    EXPECT_TRUE(StepToActive(gallery));
    return gallery;
  }
  // The movie is found by its name under the test's install folder, so this has to run before the
  // entry is confirmed. A test that skips it gets a movie that cannot be opened.
  void WriteMovie(int frames) {
    kit::MovieRecipe recipe;
    recipe.frames.assign(static_cast<size_t>(frames), kit::MovieRgb{20, 200, 20});
    recipe.tracks.push_back(kit::MovieAudioTrack{});
    install.Write(std::string("DATA/VIDEOS/") + kBonusMovieName + ".ogv", kit::EncodeMovie(recipe));
  }
  // Steps with the movie's pictures taken, until the movie has ended by itself (or the time is up).
  void StepUntilMovieDone() {
    // The loop waits in real time, and the limit of ten seconds keeps a movie that never ends from
    // hanging the run. The caller has to check GameIsMovieDone to tell the two outcomes apart.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!GameIsMovieDone() && std::chrono::steady_clock::now() < deadline) {
      // The movie keeps the time of the frame clock.
      GetFrameClock()->Update();
      video()->UpdateMovieFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  static s32 XOf(const DlgBonus* g, int i) { return static_cast<s32>(g->buttons[static_cast<size_t>(i)]->x); }
};

TEST_F(DlgBonusTest, EightEntriesByUnlockState) {
  DlgBonus* g = Open();
  ASSERT_EQ(g->entries.size(), 8u);
  ASSERT_EQ(g->buttons.size(), 8u);
  EXPECT_TRUE(IsGameSuspended());

  const BonusEntry& video = g->entries[0];
  EXPECT_EQ(video.kind, kBonusVideo);
  EXPECT_STREQ(video.path, kBonusMovieName);
  EXPECT_EQ(g->buttons[0]->picture->Image()->width, 160u);
  EXPECT_EQ(ReadText(g->buttons[0]->label->Image()), u"Movie");

  // The expected loop points are written out here and not read from the music table, so a wrong
  // value in the table shows up. The movie comes first among the entries, hence row r is entry r +
  // 1.
  const s32 loops[7][2] = {{1232060, 8866361}, {1380770, 8638386}, {55659, 8476319},  {898205, 9232109},
                           {545840, 9807063},  {1299200, 8155944}, {1879149, 7171153}};
  for (int row = 0; row < 7; ++row) {
    SCOPED_TRACE(row);
    const BonusEntry& e = g->entries[static_cast<size_t>(row + 1)];
    const BtnBase* tile = g->buttons[static_cast<size_t>(row + 1)];
    const bool unlocked = row == 1 || row == 4;
    EXPECT_EQ(e.kind, kBonusMusic);
    EXPECT_EQ(e.loopStart, loops[row][0]);
    EXPECT_EQ(e.loopEnd, loops[row][1]);
    // A locked row keeps its kind, loop points and title and loses only its path. The empty path
    // is what marks it as locked.
    EXPECT_STREQ(e.path, unlocked ? kMusicTrackTexts[row].file : "");
    ASSERT_NE(tile->picture, nullptr);
    // The test pictures differ in width, so the width tells which file was loaded.
    EXPECT_EQ(tile->picture->Image()->width, unlocked ? 200u : 30u) << "kvzr_us.png or locked.png";
    EXPECT_EQ(ReadText(tile->label->Image()), kMusicTrackTexts[row].title);
  }
  for (const BtnBase* tile : g->buttons) {
    EXPECT_EQ(tile->width, 400.0f);
    EXPECT_EQ(tile->height, 300.0f);
    EXPECT_EQ(tile->colour, 0x80202020u);
    EXPECT_EQ(tile->pulse, 0);
    EXPECT_EQ(tile->label->colour, 0xFFFFFF00u);
    // The tile is 300 high and positions are relative to its centre, so anything beyond 150 lies
    // under its lower edge.
    EXPECT_GT(tile->label->y, 150.0f) << "the label below the picture";
    EXPECT_EQ(tile->y, 360.0f);
  }
  // The picture fits inside the tile keeping its aspect.
  EXPECT_FLOAT_EQ(g->buttons[2]->picture->scaleX, 2.0f);
  EXPECT_FLOAT_EQ(g->buttons[2]->picture->scaleY, 2.0f);
  // The smaller ratio decides. The unlocked picture, 200 wide, grows by 400 / 200 = 2; the locked
  // one, 30 wide, could grow by 13.3 in width but stops at 7.5, where its height fills the 300.
  EXPECT_FLOAT_EQ(g->buttons[1]->picture->scaleX, 7.5f);
}

class JapaneseDlgBonusTest : public DlgBonusTest {
 protected:
  // The locale is set in the constructor because GoogleTest runs it before SetUp, where the
  // fixture is prepared.
  JapaneseDlgBonusTest() { locale = "ja_JP.UTF-8"; }
};

TEST_F(JapaneseDlgBonusTest, UnlockedTilesShowTheJapanesePicture) {
  DlgBonus* g = Open();
  EXPECT_EQ(g->buttons[2]->picture->Image()->width, 100u);
  EXPECT_EQ(g->buttons[3]->picture->Image()->width, 30u);
}

TEST_F(DlgBonusTest, AnOverLongRowPathCountsAsLocked) {
  BonusEntry e;
  // The path holds 255 characters and the terminator. One more is refused, and the path is
  // emptied, so the earlier text does not remain behind.
  const std::string fits(255, 'a'), tooLong(256, 'b');
  EXPECT_TRUE(SetBonusEntryPath(&e, fits.c_str()));
  EXPECT_EQ(std::strlen(e.path), 255u);
  EXPECT_FALSE(SetBonusEntryPath(&e, tooLong.c_str()));
  EXPECT_STREQ(e.path, "");

  // Row 1 is unlocked by its achievement, so only the length of the path can lock it here. The
  // table is global and would be left pointing at a local string, so the old pointer goes back as
  // soon as the gallery has built its entries.
  const char* saved = MusicTrackTable[1].file;
  MusicTrackTable[1].file = tooLong.c_str();
  DlgBonus* g = Open();
  MusicTrackTable[1].file = saved;
  EXPECT_STREQ(g->entries[2].path, "");
  EXPECT_EQ(g->buttons[2]->picture->Image()->width, 30u);
  g->SelectButton(2);
  EXPECT_EQ(PressAndLetGo(host::kXInputA), kBackSound);
  EXPECT_EQ(AudioPlayback::Stream(2).flags.load() & kRequestStart, 0);
}

TEST_F(DlgBonusTest, TheCarouselSlidesAfterOneAndAfterTwoQuickMoves) {
  for (int moves : {1, 2}) {
    SCOPED_TRACE(moves);
    DlgBonus* g = Open();
    // At rest the current tile is centred at 640 and the others follow 440 apart: 400 of tile and
    // 40 of gap.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(XOf(g, i), 640 + 440 * i);
    for (int m = 0; m < moves; ++m) EXPECT_EQ(PressAndLetGo(host::kXInputDpadRight), kCursorSound);
    EXPECT_EQ(g->current, moves);
    EXPECT_TRUE(g->buttons[static_cast<size_t>(moves)]->highlighted);
    EXPECT_FALSE(g->buttons[0]->highlighted);
    // Each frame the distance left shrinks by a sixth (5 x 1/30 of itself), each move adding its whole
    // distance in its frame; the tiles stand where the truncated distance puts them.
    double expected = 0.0;
    // Each press and release takes two frames, hence the factor twice. One move leaves 440 * 25 /
    // 36 = 305.56; the second adds its 440 to that remainder and leaves 517.75.
    for (int m = 0; m < moves; ++m) expected = (expected + 440.0) * (5.0 / 6.0) * (5.0 / 6.0);
    EXPECT_NEAR(g->carouselOffset, expected, 0.01);
    float previous = g->carouselOffset;
    for (int f = 0; f < 20; ++f) {
      Step();
      EXPECT_LT(g->carouselOffset, previous);
      EXPECT_GE(g->carouselOffset, 0.0f);
      previous = g->carouselOffset;
      EXPECT_EQ(XOf(g, moves), 640 + static_cast<s32>(g->carouselOffset));
      EXPECT_EQ(XOf(g, 0), 640 - 440 * moves + static_cast<s32>(g->carouselOffset));
    }
    // From 517.75 it takes about 47 frames to fall below 0.1, so the 20 above and these 60 are
    // ample.
    Steps(60);
    EXPECT_EQ(g->carouselOffset, 0.0f) << "snapped once below 0.1";
    EXPECT_EQ(XOf(g, moves), 640);
    ClearOverlays();
    Steps(2);
  }
}

TEST_F(DlgBonusTest, TheEndsNeitherWrapNorSound) {
  DlgBonus* g = Open();
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadLeft), kNoSound);
  EXPECT_EQ(g->current, 0);
  EXPECT_EQ(g->carouselOffset, 0.0f);
  for (int i = 0; i < 7; ++i) PressAndLetGo(host::kXInputDpadRight);
  EXPECT_EQ(g->current, 7);
  // The slide from the seven moves has to run out first. Only then does an offset of 0 after the
  // next press show that the press added nothing.
  Steps(60);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadRight), kNoSound);
  EXPECT_EQ(g->current, 7);
  EXPECT_EQ(g->carouselOffset, 0.0f);
}

TEST_F(DlgBonusTest, ALockedEntrySoundsBackAndChangesNothing) {
  DlgBonus* g = Open();
  PressAndLetGo(host::kXInputDpadRight);
  ASSERT_EQ(g->current, 1);
  EXPECT_EQ(PressAndLetGo(host::kXInputA), kBackSound);
  EXPECT_EQ(g->state, DlgBase::kActive);
  EXPECT_EQ(AudioPlayback::Stream(2).flags.load() & kRequestStart, 0);
  // Volume and pause still have the values from ResetStream, so the refused entry did not touch
  // the voice at all.
  EXPECT_EQ(AudioPlayback::Vorbis(2).volume.load(), 0);
  EXPECT_EQ(AudioPlayback::Vorbis(2).pause.load(), 1);
}

TEST_F(DlgBonusTest, AnUnlockedEntryPlaysItsPreviewAndASecondChoiceReplacesIt) {
  DlgBonus* g = Open();
  for (int i = 0; i < 2; ++i) PressAndLetGo(host::kXInputDpadRight);
  EXPECT_EQ(PressAndLetGo(host::kXInputA), kConfirmSound);
  // This refers to the live request of the voice, not to a copy, so the checks after the second
  // choice read the new values through it.
  const StreamRequest& r = AudioPlayback::Stream(2);
  EXPECT_NE(r.flags.load() & kRequestStart, 0);
  EXPECT_STREQ(r.name, kMusicTrackTexts[1].file);
  EXPECT_EQ(r.loop, 1);
  EXPECT_EQ(r.loopStart, 1380770);
  EXPECT_EQ(r.loopEnd, 8638386);
  EXPECT_EQ(r.offset, 0);
  EXPECT_EQ(r.size, 0);
  EXPECT_EQ(r.startSample, 0);
  EXPECT_EQ(AudioPlayback::Vorbis(2).volume.load(), 1024);
  EXPECT_EQ(AudioPlayback::Vorbis(2).pan.load(), 0);
  EXPECT_EQ(AudioPlayback::Vorbis(2).pause.load(), 0);
  EXPECT_EQ(g->state, DlgBase::kActive);

  // The audio thread takes the first request (the file itself is not needed here).
  AudioPlayback::UpdateVoice(DlgBonus::kPreviewVoice);
  // Three more moves lead from entry 2 to entry 5, which is music row 4, the other unlocked one.
  for (int i = 0; i < 3; ++i) PressAndLetGo(host::kXInputDpadRight);
  EXPECT_EQ(PressAndLetGo(host::kXInputA), kConfirmSound);
  EXPECT_STREQ(r.name, kMusicTrackTexts[4].file);
  EXPECT_EQ(r.loopStart, 545840);
  EXPECT_EQ(r.loopEnd, 9807063);
}

TEST_F(DlgBonusTest, ClosingStopsThePreview) {
  // Going back runs the closing fade, while clearing the overlays deletes the gallery without it.
  // Both must stop the preview and let the game run again.
  const struct {
    const char* what;
    bool back;
  } cases[] = {{"back", true}, {"overlays cleared", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStream();
    DlgBonus* g = Open();
    for (int i = 0; i < 2; ++i) PressAndLetGo(host::kXInputDpadRight);
    PressAndLetGo(host::kXInputA);
    ASSERT_NE(AudioPlayback::Stream(2).flags.load() & kRequestStart, 0);
    if (c.back) {
      EXPECT_EQ(PressAndLetGo(host::kXInputB), kBackSound);
      ASSERT_GT(StepUntil([&] { return g->state == DlgBase::kRevealing; }), 0);
    } else {
      ClearOverlays();
      Steps(2);
    }
    EXPECT_FALSE(IsGameSuspended());
    // The flags must equal the stop request exactly: the start, which nobody has taken yet, has to
    // be gone, or the preview would begin after the gallery has closed.
    EXPECT_EQ(AudioPlayback::Stream(2).flags.load(), kRequestStop);
    if (c.back) {
      ASSERT_GT(StepUntil([] { return OverlayStack().empty(); }), 0);
      Steps(2);
    }
  }
}

TEST_F(DlgBonusTest, TheMoviePlaysInStateSevenUntilConfirmOrItsEnd) {
  const struct {
    const char* what;
    bool confirm;
  } cases[] = {{"confirm", true}, {"its end", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Ninety frames keep the movie running until confirm is pressed, while four let it reach its
    // end quickly.
    WriteMovie(c.confirm ? 90 : 4);
    DlgBonus* g = Open();
    // A light clear colour and a pending start on the preview voice are set by hand, so the black
    // and the stop found afterwards must come from starting the movie.
    kpSetBackColor(0xFFD0D0D0u);
    AudioPlayback::Stream(2).flags = kRequestStart;
    EXPECT_EQ(Press(host::kXInputA), kConfirmSound);
    ASSERT_EQ(g->state, DlgBonus::kMoviePlaying);
    EXPECT_TRUE(video()->IsMoviePlaying());
    EXPECT_EQ(AudioPlayback::Stream(2).flags.load(), kRequestStop) << "the preview stops";
    // The setter returns the previous colour, so this reads the value by replacing it. The mask
    // leaves the top byte out of the comparison.
    EXPECT_EQ(kpSetBackColor(0) & 0xFFFFFFu, 0u) << "the clear colour is black";
    if (c.confirm) {
      // One more step shows that the confirm which started the movie does not stop it as well.
      Step();
      EXPECT_EQ(g->state, DlgBonus::kMoviePlaying);
      EXPECT_EQ(Press(host::kXInputA), kBackSound);
    } else {
      StepUntilMovieDone();
      ASSERT_TRUE(GameIsMovieDone());
      // The gallery notices the end in its next step and returns to the active state silently;
      // only a stop by confirm makes the back sound.
      EXPECT_EQ(Step(), kNoSound);
    }
    EXPECT_EQ(g->state, DlgBase::kActive);
    EXPECT_FALSE(video()->IsMoviePlaying());
    ClearOverlays();
    Steps(2);
  }
}

TEST_F(DlgBonusTest, AMovieThatDoesNotOpenLeavesTheGalleryInStateTwo) {
  // No movie was written for this test. The confirm sound still plays, so it does not depend on
  // the movie opening.
  DlgBonus* g = Open();
  EXPECT_EQ(PressAndLetGo(host::kXInputA), kConfirmSound);
  EXPECT_EQ(g->state, DlgBase::kActive);
  EXPECT_FALSE(video()->IsMoviePlaying());
}

}  // namespace
