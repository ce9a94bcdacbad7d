// The leaderboards page over the test store, frame by frame: the first request and its five rows, the
// tile column's scroll, a change sent once the waiting result is shown, the kinds and boards wrapping,
// paging with its arrows, the notice row, the retry question after a failure or a withheld answer, the
// notice when the store is not running, time boards, UTF-8 names, and pages deleted while a request waits.
#include "UI/Leaderboards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "HOST/input/xinput.h"
#include "UI/MsgBox.h"
#include "UI/Widgets.h"
#include "store_pages_fixture.h"

namespace {

using uitest::ReadText;
using uitest::StorePageTest;

// Drives the leaderboards page with key presses and fixed time steps against a store whose delays
// and failures each test sets. The page keeps what the player has chosen (selectedBoard,
// selectedKind, selectedStart) apart from what was last asked for (requestBoard, requestKind,
// requestStart), and sends a new request from the showing state when they differ. Its state runs
// from kOpening to kWaiting and then to kShowing or kBoxOpen, and leaves through kClosing and
// kRevealing. Store settings and strings have to be in place before Open, which builds the page
// and sends the first request.
constexpr unsigned kRowPictureWidth = 600;

// Adds the page's pictures, store entries and readers for the element tree to the store fixture.
// Pages returned by Open belong to the overlay stack and are not deleted by the tests.
class LeaderboardsTest : public StorePageTest {
 protected:
  void SetUp() override {
    StorePageTest::SetUp();
    // The pictures have to exist before the page is built. Their sizes matter: child positions in
    // a row are measured from the 600-wide picture, and the width of 500 identifies the notice
    // row.
    WritePicture("BACKGROUND1.PNG", 64, 36);
    for (int i = 1; i <= 5; ++i) WritePicture("LBROW" + std::to_string(i) + ".PNG", kRowPictureWidth, 80);
    WritePicture("msgbg.png", 500, 120);
    WritePicture("arrow.png", 32, 32);
    WritePicture("button_lt.png", 600, 40);
    WritePicture("button_rt.png", 40, 40);
    for (int d = 0; d < 5; ++d) {
      WritePicture("lb" + std::to_string(d) + ".png", 300, 60);
      for (int k = 0; k < 4; ++k) WritePicture("lb" + std::to_string(d) + std::to_string(k) + ".png", 200, 80);
    }
  }
  // n friends' entries in a board, best first: "<prefix><i>" with score base - 100 i.
  void Seed(int board, int n, const std::string& prefix = "Player", s32 base = 9000) {
    for (int i = 0; i < n; ++i) {
      const u64 user = 1000 + 100 * board + i;
      fx.store().friends.insert(user);
      fx.store().AddEntry("LEADERBOARD_" + std::to_string(board), user, prefix + std::to_string(i), base - 100 * i);
    }
  }
  // Pushes a page and runs it through its opening fade to the build and first request.
  Leaderboards* Open() {
    auto* page = new Leaderboards;
    PushOverlay(page, true);
    for (int i = 0; i < 40 && page->state == Leaderboards::kOpening; ++i) Step();
    EXPECT_NE(page->state, Leaderboards::kOpening);
    return page;
  }
  // Steps until the page is in the state (at most the given frames).
  bool WaitFor(const Leaderboards* page, s32 state, int frames = 120) {
    for (int i = 0; i < frames && page->state != state; ++i) Step();
    return page->state == state;
  }
  // The rows in display order, or an empty list when the page has dropped its container. The cast
  // skips children that are not rows. Sending a request removes the rows, so the pointers hold
  // only until then.
  static std::vector<const LeaderRow*> Rows(const Leaderboards* page) {
    std::vector<const LeaderRow*> out;
    if (!page->rowsContainer) return out;
    for (const RenderElement* c : page->rowsContainer->Children())
      if (const auto* r = dynamic_cast<const LeaderRow*>(c)) out.push_back(r);
    return out;
  }
  // Reads each direct child's image back into text. For a row that gives rank, name and score at
  // 0, 1 and 2.
  static std::vector<std::u16string> Texts(const RenderElement* e) {
    std::vector<std::u16string> out;
    for (const RenderElement* c : e->Children()) out.push_back(ReadText(c->Image()));
    return out;
  }
  // Has no range check: i must be below the number of children, which callers make sure of first
  // where the count can vary.
  static const RenderElement* Child(const RenderElement* e, size_t i) {
    auto it = e->Children().begin();
    std::advance(it, static_cast<long>(i));
    return *it;
  }
  // The answer of the open box: waits out its first second, then chooses.
  void Answer(int answer) {
    StepSeconds(1.1);
    if (answer == 1) Press(host::kXInputDpadRight);
    Press(host::kXInputA);
  }
  // Compares addresses only and does not read through page, because the page may be freed as soon
  // as it has left the stack.
  bool Popped(const Leaderboards* page, int frames = 60) {
    for (int i = 0; i < frames; ++i) {
      bool on = false;
      for (const Overlay* o : OverlayStack()) on = on || o == page;
      if (!on) return true;
      Step();
    }
    return false;
  }
};

// One request takes two store calls: findCalls is already 1 while the page waits, and
// downloadCalls is 1 once the rows are up. The wait indicator exists only between the two states.
TEST_F(LeaderboardsTest, TheFirstRequestShowsFiveRowsOfBoardZero) {
  Seed(0, 8);
  Leaderboards* page = Open();
  EXPECT_EQ(page->state, Leaderboards::kWaiting);
  EXPECT_NE(page->waitIndicator, nullptr);
  EXPECT_TRUE(IsGameSuspended());
  EXPECT_EQ(fx.store().findCalls, 1);
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  EXPECT_EQ(fx.store().downloadCalls, 1);
  EXPECT_EQ(page->waitIndicator, nullptr);
  EXPECT_EQ(page->requestBoard, 0);
  EXPECT_EQ(page->requestKind, 0);
  EXPECT_EQ(page->requestStart, 0);
  EXPECT_EQ(page->rowCount, 5);
  EXPECT_EQ(page->total, 8);

  const auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const LeaderRow* r = rows[static_cast<size_t>(i)];
    EXPECT_EQ(r->row, i);
    EXPECT_EQ(r->x, 450.0f);
    EXPECT_EQ(r->y, 200.0f + 96.0f * i);
    EXPECT_EQ(r->anchor, 4);
    const auto texts = Texts(r);
    ASSERT_EQ(texts.size(), 3u);
    // Ranks are counted from 1 while rows are counted from 0. Adding to a single character works
    // because there are only five rows.
    EXPECT_EQ(texts[0], std::u16string(1, u'1' + i));
    EXPECT_EQ(texts[1], u"Player" + std::u16string(1, u'0' + i));
    const std::string score = std::to_string(9000 - 100 * i);
    EXPECT_EQ(texts[2], std::u16string(score.begin(), score.end()));
  }
  // Rank above the name at the left of the picture, the score at its right.
  const RenderElement* rank = Child(rows[0], 0);
  const RenderElement* name = Child(rows[0], 1);
  const RenderElement* score = Child(rows[0], 2);
  // Children are placed from the row's centre, so 25 - 600 / 2 = -275 lies 25 inside the left
  // edge. The score's 600 / 2 - 80 = 220 lies 80 inside the right edge.
  EXPECT_EQ(rank->x, 25.0f - kRowPictureWidth / 2);
  EXPECT_EQ(rank->y, 4.0f);
  EXPECT_EQ(rank->anchor, 2);
  EXPECT_EQ(rank->colour, 0xFF00FFFFu);
  EXPECT_EQ(name->x, 25.0f - kRowPictureWidth / 2);
  EXPECT_EQ(name->anchor, 0);
  EXPECT_EQ(name->colour, 0xFFFFFF00u);
  EXPECT_EQ(score->x, kRowPictureWidth / 2 - 80.0f);
  EXPECT_EQ(score->anchor, 7);
  EXPECT_EQ(score->colour, 0xFFFFFF00u);
  // Eight entries from start 0: only a later page.
  EXPECT_FALSE(page->leftArrow->visible);
  EXPECT_TRUE(page->rightArrow->visible);
}

// Boards are numbered 4 * district + kind, so the column's target depends on board / 4: districts
// 0 and 1 give 0, district 2 gives -200, and districts 3 and 4 give -400. The rest of the test
// watches the column move there.
TEST_F(LeaderboardsTest, TheTileColumnScrollsToTheSelectedDistrict) {
  const struct {
    int board;
    float target;
  } targets[] = {{0, 0}, {7, 0}, {8, -200}, {11, -200}, {12, -400}, {16, -400}, {19, -400}};
  for (const auto& t : targets) EXPECT_EQ(Leaderboards::TileScrollTarget(t.board), t.target) << t.board;

  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  // Up from board 0 wraps to 19. The press lets one frame of movement through, which is the -33.3
  // checked next.
  EXPECT_EQ(Press(host::kXInputDpadUp), uitest::kCursorSound);
  EXPECT_EQ(page->selectedBoard, 19);
  // 1000 units a second of frame time: a thirtieth of that each frame until the column stands at -400.
  EXPECT_NEAR(page->tilesContainer->y, -1000.0f / 30, 1e-3);
  Steps(2);
  EXPECT_NEAR(page->tilesContainer->y, -100.0f, 1e-3);
  // Fifteen frames in total would reach -500, so this shows the column stopping exactly on its
  // target instead of running past it.
  Steps(12);
  EXPECT_EQ(page->tilesContainer->y, -400.0f);
  // Down wraps to board 0 and the column comes back.
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  Press(host::kXInputDpadDown);
  EXPECT_EQ(page->selectedBoard, 0);
  Steps(15);
  EXPECT_EQ(page->tilesContainer->y, 0.0f);
  // Boards 8 to 11: -200.
  page->selectedBoard = 9;
  Steps(10);
  EXPECT_EQ(page->tilesContainer->y, -200.0f);
}

// A key press during the wait changes only the selection; the request on its way is neither
// cancelled nor replaced. Board 0's three rows are shown first, and one step later the page sees
// that selection and request differ and asks for board 1.
TEST_F(LeaderboardsTest, AChangeWhileWaitingIsSentOnceTheFirstResultIsShown) {
  Seed(0, 3);
  Seed(1, 2, "Runner");
  // Long enough for the press to fall inside the wait. Without the delay the result could arrive
  // first and the order under test would not occur.
  fx.store().delayFrames = 15;
  Leaderboards* page = Open();
  ASSERT_EQ(page->state, Leaderboards::kWaiting);
  EXPECT_EQ(Press(host::kXInputDpadDown), uitest::kCursorSound);
  EXPECT_EQ(page->selectedBoard, 1);
  EXPECT_EQ(page->state, Leaderboards::kWaiting);
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  EXPECT_EQ(fx.store().findCalls, 1);
  EXPECT_EQ(page->requestBoard, 0);
  ASSERT_EQ(Rows(page).size(), 3u);
  Step();
  EXPECT_EQ(fx.store().findCalls, 2);
  EXPECT_EQ(page->requestBoard, 1);
  EXPECT_EQ(page->state, Leaderboards::kWaiting);
  // The old rows go when the new request is sent, not when its answer arrives, so rows of one
  // board are not shown while another is awaited.
  EXPECT_TRUE(Rows(page).empty());
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  const auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Texts(rows[1])[1], u"Runner1");
}

// When the result arrives, board 1 is still waiting to be sent. Pressing back in the next frame
// must win: had the pending change been sent as well, the state would be kWaiting again and
// findCalls 2.
TEST_F(LeaderboardsTest, BackRightAfterTheResultIsNotUndoneByTheChangeStillToSend) {
  fx.store().delayFrames = 10;
  Leaderboards* page = Open();
  Press(host::kXInputDpadDown);
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  EXPECT_EQ(Press(host::kXInputB), uitest::kBackSound);
  EXPECT_EQ(page->state, Leaderboards::kClosing);
  EXPECT_EQ(fx.store().findCalls, 1);
}

// Three kinds in a ring: right from 2 gives 0 and left from 0 gives 2. The request goes out within
// the press, since requestKind and the state have already changed when it returns.
TEST_F(LeaderboardsTest, TheTriggersStepThroughTheKindsAndWrap) {
  const struct {
    int from;
    bool right;
    int to;
  } cases[] = {{0, true, 1}, {1, true, 2}, {2, true, 0}, {0, false, 2}, {2, false, 1}};
  Leaderboards* page = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.right ? " RT" : " LT"));
    ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
    // Both fields are set together so that no difference is pending before the trigger is pressed.
    // The start of 5 then shows that a change of kind goes back to the first page.
    page->selectedKind = page->requestKind = c.from;
    page->selectedStart = 5;
    EXPECT_EQ(PressTriggers(!c.right, c.right), uitest::kCursorSound);
    EXPECT_EQ(page->selectedKind, c.to);
    EXPECT_EQ(page->selectedStart, 0);
    EXPECT_EQ(page->requestKind, c.to);
    EXPECT_EQ(page->state, Leaderboards::kWaiting);
  }
}

// With eight entries there are starts 0 and 5. From 0 the right arrow shows because 0 + 5 < 8;
// from 5 it is hidden because 5 + 5 is past the end. A press that cannot move still makes its
// sound but must not send a request, which findCalls confirms after one more step.
TEST_F(LeaderboardsTest, PagingByFivesWithTheArrows) {
  Seed(0, 8);
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  // Left at start 0: only the sound.
  EXPECT_EQ(Press(host::kXInputDpadLeft), uitest::kCursorSound);
  EXPECT_EQ(page->selectedStart, 0);
  Step();
  EXPECT_EQ(fx.store().findCalls, 1);

  EXPECT_EQ(Press(host::kXInputDpadRight), uitest::kCursorSound);
  EXPECT_EQ(page->selectedStart, 5);
  EXPECT_EQ(page->state, Leaderboards::kWaiting);
  // Both arrows are hidden during the wait, whatever the last page allowed, and are set anew from
  // the answer.
  EXPECT_FALSE(page->leftArrow->visible);
  EXPECT_FALSE(page->rightArrow->visible);
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  EXPECT_EQ(page->requestStart, 5);
  const auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 3u);
  // The rank is counted across the whole board, so the first row of the second page is 6 and not
  // 1.
  EXPECT_EQ(Texts(rows[0])[0], u"6");
  EXPECT_EQ(Texts(rows[2])[1], u"Player7");
  EXPECT_TRUE(page->leftArrow->visible);
  EXPECT_FALSE(page->rightArrow->visible);

  // Right at the end: only the sound.
  EXPECT_EQ(Press(host::kXInputDpadRight), uitest::kCursorSound);
  EXPECT_EQ(page->selectedStart, 5);
  Step();
  EXPECT_EQ(fx.store().findCalls, 2);

  Press(host::kXInputDpadLeft);
  EXPECT_EQ(page->selectedStart, 0);
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  EXPECT_EQ(Rows(page).size(), 5u);
  EXPECT_FALSE(page->leftArrow->visible);
  EXPECT_TRUE(page->rightArrow->visible);
}

// An empty answer is a result, not a failure: the page is in kShowing with one LeaderRow whose row
// is -1, so code that goes through the rows has to allow for that value. The width of 500 shows
// that it uses msgbg.png instead of a rank picture.
TEST_F(LeaderboardsTest, ABoardWithoutEntriesShowsTheNoticeRow) {
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  const auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->row, -1);
  EXPECT_EQ(rows[0]->x, 450.0f);
  EXPECT_EQ(rows[0]->y, 360.0f);
  ASSERT_NE(rows[0]->Image(), nullptr);
  EXPECT_EQ(rows[0]->Image()->width, 500u);
  ASSERT_EQ(rows[0]->Children().size(), 1u);
  const RenderElement* line = Child(rows[0], 0);
  EXPECT_EQ(ReadText(line->Image()), u"No scores yet");
  EXPECT_EQ(line->y, -30.0f);
  EXPECT_EQ(line->anchor, 4);
  EXPECT_EQ(line->colour, 0xFF00FFFFu);
  EXPECT_FALSE(page->leftArrow->visible);
  EXPECT_FALSE(page->rightArrow->visible);
}

// The space at index 24 is the break and is dropped, leaving 24 and 5 characters. The second line
// sits 40 units below the first.
TEST_F(LeaderboardsTest, ALongNoticeBreaksIntoTwoLines) {
  SetString(121, u"0123456789 123456789 123 56789");
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  const auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0]->Children().size(), 2u);
  EXPECT_EQ(ReadText(Child(rows[0], 0)->Image()), u"0123456789 123456789 123");
  EXPECT_EQ(Child(rows[0], 0)->y, -30.0f);
  EXPECT_EQ(ReadText(Child(rows[0], 1)->Image()), u"56789");
  EXPECT_EQ(Child(rows[0], 1)->y, 10.0f);
}

// Breaks at the last space at or before index limit, and the space itself disappears. In the third
// case the space at index 25 is too far, so the one at index 20 is used. An ideographic comma is
// kept, so the first line may be one longer than the limit: twelve letters and the comma make 13.
// The second line can have any length.
TEST(LeaderboardNotice, Breaking) {
  const struct {
    const char* name;
    std::u16string text;
    int limit;
    std::u16string first, second;
  } cases[] = {
      {"fits", u"0123456789 123456789 123", 24, u"0123456789 123456789 123", u""},
      {"a space at the limit", u"0123456789 123456789 123 56789", 24, u"0123456789 123456789 123", u"56789"},
      {"a space past the limit is not used", u"0123456789 123456789 1234 6789", 24, u"0123456789 123456789",
       u"1234 6789"},
      {"the second line is not broken again", u"0123 " + std::u16string(40, u'x'), 24, u"0123",
       std::u16string(40, u'x')},
      {"an ideographic comma stays on the first line",
       u"\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3001\u3044", 12,
       u"\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3001", u"\u3044"},
      {"no place to break: cut at the limit", std::u16string(30, u'y'), 24, std::u16string(24, u'y'),
       std::u16string(6, u'y')},
      {"empty", u"", 24, u"", u""},
  };
  for (const auto& c : cases) {
    const auto [first, second] = BreakNoticeText(c.text, c.limit);
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(second, c.second) << c.name;
  }
}

// A refused download and a missing answer end in the same question. Both choices are gone through
// in each case: yes repeats the request and fails again, no closes the page.
TEST_F(LeaderboardsTest, AFailureOrAWithheldAnswerAsksToRetry) {
  const struct {
    const char* name;
    bool fail;
    double seconds;  // until the question
  } cases[] = {{"download failed", true, 0.5}, {"no answer", false, 10.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is shared by the passes of this loop, so the previous case's setting has to be
    // removed before the next one is made.
    fx.store().failingCalls.clear();
    fx.store().neverAnswer = false;
    if (c.fail)
      fx.store().failingCalls = {"download"};
    else
      fx.store().neverAnswer = true;
    Leaderboards* page = Open();
    // A baseline, because findCalls keeps counting over the cases; the retry is recognised as
    // exactly one more.
    const int finds = fx.store().findCalls;
    // With the answer withheld this brackets the time-out: the page still waits after 9.9 seconds
    // and has asked by 10.5.
    StepSeconds(c.seconds - 0.6);
    EXPECT_EQ(page->state, Leaderboards::kWaiting);
    StepSeconds(0.6);
    ASSERT_EQ(page->state, Leaderboards::kBoxOpen);
    ASSERT_NE(page->msgBox, nullptr);
    EXPECT_EQ(page->msgBox->count, 2);
    EXPECT_EQ(page->msgBox->selected, 0);
    EXPECT_EQ(ReadText(Child(page->msgBox, 0)->Image()), u"Try again?");
    EXPECT_EQ(page->waitIndicator, nullptr);
    EXPECT_TRUE(IsGameSuspended());

    // Yes: the same request again, with a new wait indicator.
    page->selectedBoard = page->requestBoard = 0;
    Answer(0);
    EXPECT_EQ(page->state, Leaderboards::kWaiting);
    EXPECT_EQ(page->msgBox, nullptr);
    ASSERT_NE(page->waitIndicator, nullptr);
    // The new indicator has to hang under the page to be drawn and to be freed with it.
    EXPECT_EQ(page->waitIndicator->Parent(), page);
    EXPECT_EQ(fx.store().findCalls, finds + 1);
    StepSeconds(c.seconds);
    ASSERT_EQ(page->state, Leaderboards::kBoxOpen);

    // No: the page closes.
    Answer(1);
    EXPECT_EQ(page->state, Leaderboards::kClosing);
    EXPECT_TRUE(Popped(page));
    EXPECT_FALSE(IsGameSuspended());
    Step();
    EXPECT_TRUE(root().Children().empty());
  }
}

TEST_F(LeaderboardsTest, WithoutARunningStoreTheNoticeNamesTheStoreAndThePageCloses) {
  // The setting takes effect when the store starts, so Start has to follow it.
  fx.store().failInit = true;
  fx.Start();
  Leaderboards* page = Open();
  // The store's refusal arrived inside the request.
  EXPECT_EQ(page->status, kLeaderboardStoreNotStarted);
  // The refusal comes back before the request call returns, so there is nothing to wait for and no
  // indicator remains. The box itself opens one step later.
  EXPECT_EQ(page->waitIndicator, nullptr);
  Step();
  ASSERT_EQ(page->state, Leaderboards::kBoxOpen);
  ASSERT_NE(page->msgBox, nullptr);
  // One choice only: a retry is not offered, and answering closes the page without a single find
  // call.
  EXPECT_EQ(page->msgBox->count, 1);
  EXPECT_EQ(ReadText(Child(page->msgBox, 0)->Image()), u"Steam is not running");
  Answer(0);
  EXPECT_EQ(page->state, Leaderboards::kClosing);
  EXPECT_EQ(fx.store().findCalls, 0);
  EXPECT_TRUE(Popped(page));
}

// Boards whose number leaves 1 when divided by 4 hold times in hundredths: 512 on board 5 is 5.12,
// padded on the left to six characters. The width is a minimum, so 123456 becomes 1234.56 with
// seven. Other boards show the plain number without padding.
TEST(LeaderboardScore, TimeBoardsShowHundredths) {
  const struct {
    s32 score;
    int board;
    const char* text;
  } cases[] = {
      {12345, 1, "123.45"}, {512, 5, "  5.12"},  {7, 9, "  0.07"},        {100, 17, "  1.00"},
      {12345, 0, "12345"},  {12345, 2, "12345"}, {123456, 13, "1234.56"}, {0, 3, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLeaderboardScore(c.score, c.board), c.text) << c.board;
}

TEST_F(LeaderboardsTest, ATimeBoardRowShowsTheScoreAsSeconds) {
  fx.store().friends.insert(77);
  fx.store().AddEntry("LEADERBOARD_1", 77, "Quick", 12345);
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  Press(host::kXInputDpadDown);
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  EXPECT_EQ(page->requestBoard, 1);
  const auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Texts(rows[0])[2], u"123.45");
}

// Each malformed or unsupported sequence becomes one question mark, and decoding resumes at the
// first byte that does not belong to it: E3 81 followed by z gives "?z", so the letter is kept.
// The maximum counts bytes of the field, which need not end in a zero. When adding cases, note
// that a hex escape takes in any hex digits after it, so the letter that follows should be one
// such as x or z.
TEST(LeaderboardNames, Utf8Decoding) {
  const struct {
    const char* name;
    std::string bytes;
    size_t max;
    std::u16string text;
  } cases[] = {
      {"ASCII", "Rook", 32, u"Rook"},
      {"two bytes", "Zo\xC3\xAB", 32, u"Zo\u00EB"},
      {"three bytes", "\xE3\x81\x82!", 32, u"\u3042!"},
      {"beyond 16 bits", "a\xF0\x9F\x98\x80z", 32, u"a?z"},
      {"a lone continuation byte", "a\x80z", 32, u"a?z"},
      {"a sequence cut by the end", "ab\xC3", 32, u"ab?"},
      {"a sequence cut by a letter", "\xE3\x81z", 32, u"?z"},
      {"an overlong form", "\xC0\xAFx", 32, u"?x"},
      {"a surrogate", "\xED\xA0\x80x", 32, u"?x"},
      {"an invalid lead byte", "\xFFx", 32, u"?x"},
      {"no terminator within the field", "abcdefgh", 4, u"abcd"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8Name(c.bytes.c_str(), c.max), c.text) << c.name;
  EXPECT_EQ(DecodeUtf8Name(nullptr, 32), u"");
}

// The name has four bytes but three letters. Measuring the image as well as reading it shows that
// the width comes from the decoded letters, not from the bytes.
TEST_F(LeaderboardsTest, AnAccentedNameDrawsAsItsThreeLetters) {
  fx.store().friends.insert(5);
  fx.store().AddEntry("LEADERBOARD_0", 5, "Zo\xC3\xAB", 10);
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  const auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 1u);
  const RenderElement* name = Child(rows[0], 1);
  EXPECT_EQ(ReadText(name->Image()), u"Zo\u00EB");
  // Three characters within the width limit of 300.
  EXPECT_EQ(name->Image()->width, static_cast<u32>(uitest::TextImageWidth(3) + 16));
}

// The second board has one row fewer, so a row left over from the first result would show in the
// count.
TEST_F(LeaderboardsTest, TwoRequestsInARowEachShowTheirRows) {
  Seed(0, 5, "Alpha");
  Seed(1, 4, "Beta");
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  ASSERT_EQ(Rows(page).size(), 5u);
  EXPECT_EQ(Texts(Rows(page)[4])[1], u"Alpha4");
  Press(host::kXInputDpadDown);
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  const auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 4u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Texts(rows[i])[1], u"Beta" + std::u16string(1, u'0' + i));
}

// The pending request has to be dropped along with the page; otherwise a late answer or the
// time-out would call into freed memory. The page is destroyed once through the overlay stack and
// once through the element tree, as both ways exist, and each is tried with both kinds of late
// event.
TEST_F(LeaderboardsTest, APageDeletedWhileARequestWaitsHearsNothingLater) {
  enum Clear { kStack, kRoot };
  const struct {
    const char* name;
    Clear clear;
    bool answerWithheld;
  } cases[] = {
      {"stack cleared, answer due", kStack, false},
      {"stack cleared, time-out due", kStack, true},
      {"root cleared, answer due", kRoot, false},
      {"root cleared, time-out due", kRoot, true},
  };
  Seed(0, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fx.store().neverAnswer = c.answerWithheld;
    fx.store().delayFrames = 10;
    Leaderboards* page = Open();
    ASSERT_EQ(page->state, Leaderboards::kWaiting);
    ASSERT_TRUE(GetLeaderboardRequest()->IsWaiting());
    if (c.clear == kStack) {
      ClearOverlays();
      EXPECT_FALSE(IsGameSuspended());
    } else {
      root().DeleteChildren();
    }
    Step();
    EXPECT_TRUE(root().Children().empty());
    EXPECT_FALSE(GetLeaderboardRequest()->IsWaiting());
    EXPECT_EQ(fx.store().PendingCalls(), 0);
    // The answer's frames and the time-out pass: nothing reaches the freed page.
    StepSeconds(11.0);
    EXPECT_TRUE(root().Children().empty());
    // Deleting through the root is not checked to release the game, so the flag is put back by
    // hand before the next case.
    SetGameSuspended(false);
  }
}

// Back is accepted during the wait and gives up the request at once, before any fading. Closing
// then has two parts: the game stays suspended while kClosing fades, and runs again from
// kRevealing on, when the page has let go of its picture, rows and indicator but is still on the
// stack.
TEST_F(LeaderboardsTest, BackWhileWaitingClosesAndDropsTheRequest) {
  fx.store().neverAnswer = true;
  Leaderboards* page = Open();
  ASSERT_EQ(page->state, Leaderboards::kWaiting);
  EXPECT_EQ(Press(host::kXInputB), uitest::kBackSound);
  EXPECT_EQ(page->state, Leaderboards::kClosing);
  EXPECT_FALSE(GetLeaderboardRequest()->IsWaiting());
  // The closing fade, then the page empties and the game runs while the screen comes back.
  for (int i = 0; i < 14; ++i) {
    Step();
    EXPECT_TRUE(IsGameSuspended());
  }
  ASSERT_TRUE(WaitFor(page, Leaderboards::kRevealing, 6));
  EXPECT_FALSE(IsGameSuspended());
  EXPECT_EQ(page->Image(), nullptr);
  // The top byte of the colour is its opacity, so the emptied page starts the reveal fully
  // transparent.
  EXPECT_EQ(page->colour >> 24, 0u);
  EXPECT_EQ(page->rowsContainer, nullptr);
  EXPECT_EQ(page->waitIndicator, nullptr);
  EXPECT_TRUE(Popped(page, 20));
  EXPECT_FALSE(IsGameSuspended());
}

// Pushing the page does not suspend the game; its first update does. Clearing the flag from
// outside lasts no longer than one frame while the page is open.
TEST_F(LeaderboardsTest, TheGameIsSuspendedFromTheFirstFrame) {
  auto* page = new Leaderboards;
  PushOverlay(page, true);
  EXPECT_FALSE(IsGameSuspended());
  Step();
  EXPECT_EQ(page->state, Leaderboards::kOpening);
  EXPECT_TRUE(IsGameSuspended());
  // Set again every frame in every state but the last.
  SetGameSuspended(false);
  Step();
  EXPECT_TRUE(IsGameSuspended());
}

TEST_F(LeaderboardsTest, TilesTabsAndHeadersWhereTheLayoutPutsThem) {
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  // The index is 4 * district + kind: 5 is 4 * 1 + 1, 10 is district 2 with kind 2, and 19 is the
  // last tile, district 4 with kind 3.
  const LeaderOption* tile = page->tiles[5];  // district 1, kind 1
  EXPECT_EQ(tile->x, 960.0f);
  EXPECT_EQ(tile->y, 318.0f);
  EXPECT_EQ(tile->anchor, 4);
  EXPECT_EQ(tile->label->x, 60.0f);
  EXPECT_EQ(tile->label->y, 5.0f);
  EXPECT_EQ(tile->label->colour, 0xFF3F426Cu);
  EXPECT_EQ(ReadText(tile->label->Image()), u"Kind 1");
  EXPECT_EQ(page->tiles[10]->x, 850.0f);
  EXPECT_EQ(page->tiles[10]->y, 589.0f);
  EXPECT_EQ(page->tiles[19]->y, 1010.0f);

  const LeaderView* tab = page->tabs[1];
  EXPECT_EQ(tab->x, 330.0f);
  EXPECT_EQ(tab->y, 16.0f);
  EXPECT_EQ(ReadText(tab->Image()), u"Around");
  // Tab positions are relative to this parent, so tab 1 appears at (100 + 330, 647 + 16) = (430,
  // 663) in the layout.
  ASSERT_NE(tab->Parent(), nullptr);
  EXPECT_EQ(tab->Parent()->x, 100.0f);
  EXPECT_EQ(tab->Parent()->y, 647.0f);

  // Headers share the container with the tiles, so the one wanted is found by its type and
  // district.
  const LeaderOptionHeader* header = nullptr;
  for (const RenderElement* c : page->tilesContainer->Children())
    if (const auto* h = dynamic_cast<const LeaderOptionHeader*>(c); h && h->district == 3) header = h;
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->x, 790.0f);
  EXPECT_EQ(header->y, 640.0f);
  EXPECT_EQ(ReadText(header->title->Image()), std::u16string(DistrictTitle(3)));
  // The title moves left by half its drawn width at scale 0.8: an image 100 wide would give 250 -
  // 40 = 210.
  EXPECT_FLOAT_EQ(header->title->x, 150.0f + 100.0f - header->title->Image()->width * 0.8f / 2);
  EXPECT_EQ(header->title->y, 20.0f);
  EXPECT_EQ(header->title->colour, 0xFFFFFF82u);

  // The arrows are mirror images by rotation, a quarter turn one way and a quarter turn the other.
  EXPECT_FLOAT_EQ(page->leftArrow->rotationZ, static_cast<float>(-M_PI / 2));
  EXPECT_FLOAT_EQ(page->rightArrow->rotationZ, static_cast<float>(M_PI / 2));
  EXPECT_EQ(page->leftArrow->x, 100.0f);
  EXPECT_EQ(page->rightArrow->x, 1180.0f);
}

TEST_F(LeaderboardsTest, TheSelectionPulsesInFront) {
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  // Selection and request are changed together, so the page has no new request to send while the
  // elements are checked. Board 13 is 4 * 3 + 1, so the tile's own kind is 1, independent of
  // selectedKind, which picks the tab.
  page->selectedBoard = page->requestBoard = 13;  // district 3
  page->selectedKind = page->requestKind = 2;
  LeaderOption* selected = page->tiles[13];
  LeaderOption* other = page->tiles[12];
  for (LeaderOption* t : {selected, other}) {
    // A quarter of a second puts the sine of the pulse at its peak, 1.2 + 0.1 = 1.3. Both tiles
    // get the same time, so only the selection can make them differ.
    t->timer = 0.25;
    t->Update();
  }
  EXPECT_FLOAT_EQ(selected->scaleX, 1.3f);
  EXPECT_EQ(selected->bringToFront, 1);
  EXPECT_FLOAT_EQ(other->scaleX, 1.0f);
  EXPECT_EQ(other->bringToFront, 0);
  page->tabs[2]->timer = 0.25;
  page->tabs[2]->Update();
  EXPECT_FLOAT_EQ(page->tabs[2]->scaleX, 1.3f);
  page->tabs[0]->Update();
  EXPECT_FLOAT_EQ(page->tabs[0]->scaleX, 1.0f);
  for (RenderElement* c : page->tilesContainer->Children()) {
    auto* h = dynamic_cast<LeaderOptionHeader*>(c);
    if (!h) continue;
    h->timer = 0.25;
    h->Update();
    // The pulse multiplies the title's own scale. That is 1.0 for districts 0 to 2 and 0.8 for 3
    // and 4, so the selected district 3 reaches 0.8 * 1.3 = 1.04.
    EXPECT_FLOAT_EQ(h->title->scaleX, h->district == 3 ? 0.8f * 1.3f : (h->district < 3 ? 1.0f : 0.8f)) << h->district;
  }
}

// The pointer's number is remembered from press to release, and -1 means none is held. The first
// one is released before pointer 2 presses. The release position of (0, 0) has no effect on the
// selection.
TEST_F(LeaderboardsTest, APointerOnATileOrATabSelectsIt) {
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  page->selectedStart = page->requestStart = 0;
  page->OnPointerDown(page, 1, 850.0f, 300.0f);  // tile 4 (district 1, kind 0)
  EXPECT_EQ(page->selectedBoard, 4);
  EXPECT_EQ(page->trackedPointer, 1);
  page->OnPointerUp(page, 1, 0.0f, 0.0f);
  EXPECT_EQ(page->trackedPointer, -1);
  page->OnPointerDown(page, 2, 100.0f + 530.0f, 647.0f + 16.0f);  // tab 2
  EXPECT_EQ(page->selectedKind, 2);
}

// Rows share their fonts by counting instances, with no page involved. Deleting a while b lives
// must leave the fonts usable for c; deleting b and c brings the count to zero, and d has to load
// them afresh instead of using what was freed.
TEST_F(LeaderboardsTest, SharedFontsOutliveEveryInstanceButTheLast) {
  auto* a = new LeaderRow(0, 1, "First", 32, 10, 0);
  auto* b = new LeaderRow(1, 2, "Second", 32, 20, 0);
  delete a;
  auto* c = new LeaderRow(2, 3, "Third", 32, 30, 0);
  EXPECT_EQ(Texts(c)[1], u"Third");
  EXPECT_EQ(Texts(c)[0], u"3");
  delete b;
  delete c;
  // The last one went with its font; the next first instance loads it again.
  auto* d = new LeaderRow(3, 4, "Fourth", 32, 40, 0);
  EXPECT_EQ(Texts(d)[1], u"Fourth");
  delete d;
}

class JapaneseLeaderboardsTest : public LeaderboardsTest {
 protected:
  // Chosen in the constructor so that it is already set when SetUp runs and the language is
  // picked.
  JapaneseLeaderboardsTest() { locale = "ja_JP.UTF-8"; }
};

// Tabs have a base scale of 0.75 here, which the pulse multiplies to 1.3 * 0.75 = 0.975. The
// notice has 14 characters against a limit of 12 and breaks after the comma, into 10 and 4; with
// the other layout's limit of 24 it would stay on one line.
TEST_F(JapaneseLeaderboardsTest, TabsAreSmallerAndTheNoticeBreaksAtTwelve) {
  SetString(121, u"\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3001\u3044\u3044\u3044\u3044");
  Leaderboards* page = Open();
  ASSERT_TRUE(WaitFor(page, Leaderboards::kShowing));
  page->tabs[1]->Update();
  EXPECT_FLOAT_EQ(page->tabs[1]->scaleX, 0.75f);
  page->tabs[0]->timer = 0.25;
  page->tabs[0]->Update();
  EXPECT_FLOAT_EQ(page->tabs[0]->scaleX, 1.3f * 0.75f);
  const auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0]->Children().size(), 2u);
  EXPECT_EQ(ReadText(Child(rows[0], 0)->Image()), u"\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3001");
  EXPECT_EQ(ReadText(Child(rows[0], 1)->Image()), u"\u3044\u3044\u3044\u3044");
}

}  // namespace
