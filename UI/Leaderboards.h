// The leaderboards page: the store's 20 boards (5 districts of 4 boards) as a column of tiles, the three
// request kinds as tabs, and one page of 5 rows (rank, player name, score) of the selected board and kind.
// Rows are asked from the one leaderboard request and arrive later through the listener; a failed or
// unanswered request offers a retry. Menus push it; it keeps the game suspended while it is up.
#pragma once

#include <string>
#include <utility>

#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"
#include "UI/StorePage.h"

class MsgBox;
class WaitIndicator;

constexpr int kLeaderboardBoards = 20;
constexpr int kLeaderboardDistricts = 5;
constexpr int kLeaderboardKinds = 3;
constexpr int kLeaderboardRowsPerPage = 5;

// Boards of board kind 1 hold times in hundredths of a second.
inline bool IsTimeBoard(int board) { return board % 4 == 1; }

// A store name (UTF-8, at most maxBytes bytes, ending at the first zero) as 16-bit characters; a malformed
// sequence, and a character the fonts cannot hold (beyond U+FFFF), becomes "?".
std::u16string DecodeUtf8Name(const char* name, size_t maxBytes);
// The notice row's two lines: a text longer than limit characters breaks at the last space (dropped) or
// ideographic comma (kept on the first line) at or before character limit, else it is cut there. The
// second line is empty when the text fits.
std::pair<std::u16string, std::u16string> BreakNoticeText(const std::u16string& text, int limit);
// The score as a row shows it: a time board's hundredths as "%3d.%02d", any other board's points as "%d".
std::string FormatLeaderboardScore(s32 score, int board);

// One row of the page, or with row -1 the notice that the board holds no entries.
class LeaderRow : public RenderElement {
 public:
  // name: the row's UTF-8 name field of at most nameBytes bytes.
  LeaderRow(int row, s32 rank, const char* name, size_t nameBytes, s32 score, int board);
  ~LeaderRow() override;
  void Update() override;

  s32 row;
};

// The tile of one board, pulsing in front while selected.
class LeaderOption : public RenderElement {
 public:
  explicit LeaderOption(int board);
  ~LeaderOption() override;
  void Update() override;

  s32 board;
  RenderElement* label = nullptr;
};

// The tab of one request kind.
class LeaderView : public RenderElement {
 public:
  explicit LeaderView(int kind);
  ~LeaderView() override;
  void Update() override;

  s32 kind;
};

// The header picture of a district with its title, which pulses while a board of the district is selected.
class LeaderOptionHeader : public RenderElement {
 public:
  explicit LeaderOptionHeader(int district);
  ~LeaderOptionHeader() override;
  void Update() override;

  s32 district;
  RenderElement* title = nullptr;
  float titleScale = 1.0f;
};

// A pulsing arrow at the side saying that there is an earlier (left) or later page.
class PageArrow : public RenderElement {
 public:
  explicit PageArrow(bool left);
  void Update() override;
};

// The built-in English titles of the five districts.
const WideChar* DistrictTitle(int district);

class Leaderboards : public StorePage, public CStatsListener {
 public:
  static constexpr float kScrollSpeed = 1000.0f;  // tile column, layout units per second
  enum State : s32 {
    kOpening = 0,
    kWaiting = 1,
    kShowing = 2,
    kBoxOpen = 3,
    kClosing = kClosingState,
    kRevealing = kRevealingState
  };

  Leaderboards();
  // A request still waiting is dropped, so its answer or time-out never reaches the freed page.
  ~Leaderboards() override;
  void Update() override;
  void OnNotify(RenderElement* sender, int value) override;
  void OnPointerUp(RenderElement* element, int pointer, float px, float py) override;
  void OnPointerDown(RenderElement* element, int pointer, float px, float py) override;
  void OnPointerMove(RenderElement* element, int pointer, float px, float py) override;

  void OnLeaderboardResult(const LeaderboardRow* rows, s32 status, s32 board, s32 kind, s32 count, s32 start,
                           s32 total) override;

  // The tiles column's target height for a board.
  static float TileScrollTarget(int board);

  // Kept until shown: the request's table holds until the next download, asked only after forgetting it.
  const LeaderboardRow* rows = nullptr;
  s32 status = 0;
  s32 rowCount = 0;
  u8 requestBoard = 0;
  u8 selectedBoard = 0;
  s32 requestKind = 0;
  s32 selectedKind = 0;
  s32 requestStart = 0;
  s32 selectedStart = 0;
  s32 total = 0;
  RenderElement* rowsContainer = nullptr;
  RenderElement* tilesContainer = nullptr;
  WaitIndicator* waitIndicator = nullptr;
  MsgBox* msgBox = nullptr;
  PageArrow* leftArrow = nullptr;
  PageArrow* rightArrow = nullptr;
  s32 trackedPointer = -1;
  LeaderView* tabs[kLeaderboardKinds] = {};
  LeaderOption* tiles[kLeaderboardBoards] = {};

 private:
  // CallWithZero's callback: the notice for the page that asked for it, if that page still exists.
  static void StoreNoticeCallback(s32 unused);

  void Build();
  void Request();
  void Input();
  void ScrollTiles();
  void ShowRows();
  void ShowError();
  void ShowStoreNotice();
  void CloseAsBack();
  void OpenBox(MsgBox* box);
  void Empty() override;
};
