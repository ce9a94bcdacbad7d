/*
 * Runs a leaderboard page as a state machine in Update: a fade ends, Build makes the element tree,
 * Request asks for rows, and the answer becomes rows or a message box. Input and the pointer
 * change only the selected board, kind and start; Update compares these with the requested ones
 * and sends a new request when they differ. The answer callback just stores what it gets and
 * dismisses the wait indicator, leaving the rest to the next Update. Tiles, tabs and headers find
 * the page through their parents and read the selection from it to animate themselves.
 */
#include "UI/Leaderboards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/images.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/text_image.h"
#include "FRAMEWORK/xfont.h"
#include "UI/MenuText.h"
#include "UI/MsgBox.h"
#include "UI/Widgets.h"

namespace {

using ui::kPi;
using ui::kTwoPi;
constexpr u32 kCyan = 0xFF00FFFFu;
constexpr u32 kYellow = 0xFFFFFF00u;

constexpr u32 kTitleId = 4;
constexpr u32 kOkId = 19;
constexpr u32 kFirstTabId = 92;
constexpr u32 kStoreNoticeId = 119;
constexpr u32 kRetryQuestionId = 120;
constexpr u32 kNoEntriesId = 121;
constexpr u32 kNoId = 123;
constexpr u32 kYesId = 124;
constexpr u32 kFirstBoardKindId = 193;
constexpr u32 kStoreUnreachableId = 206;
constexpr size_t kStoreNoticeLength = 128;

constexpr int kNameWidthLimit = 300;
constexpr int kNoticeBreak = 24;
constexpr int kJapaneseNoticeBreak = 12;

// The district titles are the program's own sample place names; the edition ships no texts for them.
const WideChar* const kDistrictTitles[kLeaderboardDistricts] = {
    u"HARBOR FRONT", u"OLD MARKET", u"NEON HEIGHTS", u"SKYLINE DISTRICT", u"UNDERGROUND WORKS",
};
constexpr u32 kDistrictTitleColours[kLeaderboardDistricts] = {0xFFE2B20Eu, 0xFF3F959Au, 0xFF94A80Eu, 0xFFFFFF82u,
                                                              0xFF02F7FCu};
constexpr u32 kDistrictLabelColours[kLeaderboardDistricts] = {0xFF84380Eu, 0xFF3F426Cu, 0xFF255666u, 0xFF966520u,
                                                              0xFF0978D1u};
// Tile places and label offsets by board kind.
constexpr float kTileOffsetX[4] = {4.0f, 110.0f, 0.0f, 110.0f};
constexpr float kTileOffsetY[4] = {0.0f, 18.0f, 89.0f, 110.0f};
constexpr float kLabelX[4] = {0.0f, 60.0f, 0.0f, 30.0f};
constexpr float kLabelY[4] = {0.0f, 5.0f, -15.0f, -5.0f};

// The page that CallWithZero's notice is for; its destructor clears it.
Leaderboards* g_noticePage = nullptr;

// A font the element instances of one kind share: loaded by the first instance, freed with the last one,
// and loaded again by the next first instance.
struct SharedFont {
  const char* name;
  int users;
  XFont* font;
};
SharedFont g_pauseMenuFont{"PAUSEMENU.FNT", 0, nullptr};
SharedFont g_nameFont{"Font24.fnt", 0, nullptr};
SharedFont g_labelFont{"REGULAR16.FNT", 0, nullptr};
SharedFont g_headerFont{"REGULAR20.FNT", 0, nullptr};

// Each call needs one matching Release, which the elements make in their destructors. The tabs
// hold PAUSEMENU.FNT while they exist, but Font24.fnt is used by rows alone, so it is loaded anew
// for each set of rows.
XFont* Acquire(SharedFont& f) {
  if (f.users++ == 0) f.font = new XFont(f.name);
  return f.font;
}

void Release(SharedFont& f) {
  if (f.users <= 0) return;
  if (--f.users == 0) {
    delete f.font;
    f.font = nullptr;
  }
}

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

float ImageWidth(const RenderElement* e) { return e->Image() ? static_cast<float>(e->Image()->width) : 0.0f; }
float ImageHeight(const RenderElement* e) { return e->Image() ? static_cast<float>(e->Image()->height) : 0.0f; }

RenderElement* MakeText(XFont* font, const WideChar* text, float x, float y, s32 anchor, u32 colour) {
  RenderElement* e = MakeTextElement(font, text);
  e->x = x;
  e->y = y;
  e->anchor = anchor;
  e->colour = colour;
  return e;
}

// The page an element of its tree belongs to.
const Leaderboards* PageOf(const RenderElement* e) {
  // Starts at the parent, so an element not yet in a tree has no page and its Update treats it as
  // unselected.
  for (const RenderElement* p = e ? e->Parent() : nullptr; p; p = p->Parent())
    if (const auto* page = dynamic_cast<const Leaderboards*>(p)) return page;
  return nullptr;
}

// Swings between 1.1 and 1.3 once per unit of t: 1.2 at 0, 1.3 at 0.25, 1.1 at 0.75.
float Pulse(double t) { return static_cast<float>(1.2 + 0.1 * std::sin(kTwoPi * t)); }

bool IsJapanese() { return MenuLanguage() == kLanguageJapanese; }

// Whether a point of the page's layout lies on a centred element (the offsets of its ancestors below the
// page added; their scales are 1).
bool Under(const RenderElement* e, const RenderElement* page, float px, float py) {
  // An element's own x and y are taken as its middle. Tab 1 stands at 330, 16 in a bar at 100,
  // 647, so its middle is 430, 663; tiles take in their container's scroll the same way. The left
  // and top edges belong to the element, the right and bottom ones do not, so two touching
  // elements do not share a point.
  float cx = e->x, cy = e->y;
  for (const RenderElement* p = e->Parent(); p && p != page; p = p->Parent()) {
    cx += p->x;
    cy += p->y;
  }
  const float w = e->width * e->scaleX, h = e->height * e->scaleY;
  return px >= cx - w / 2 && px < cx + w / 2 && py >= cy - h / 2 && py < cy + h / 2;
}

}  // namespace

// Reads up to a zero byte or maxBytes, whichever comes first, so a name that fills its field needs
// no terminator. Bad sequences and characters beyond U+FFFF become "?", so no surrogate pairs come
// out; null gives an empty text.
std::u16string DecodeUtf8Name(const char* name, size_t maxBytes) {
  std::u16string out;
  if (!name) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(name);
  size_t n = 0;
  while (n < maxBytes && s[n]) ++n;
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int extra = 0;
    char32_t cp = 0, least = 0;
    // The lead byte gives the length and the top bits; least is the smallest value that needs that
    // length. E3 81 82 yields 3, then 1 and 2 in groups of six bits: 0x3042.
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
      least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
      least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
      least = 0x10000;
    } else {
      out.push_back(u'?');  // a continuation byte or an invalid lead byte
      ++i;
      continue;
    }
    size_t k = 1;
    while (k <= static_cast<size_t>(extra) && i + k < n && (s[i + k] & 0xC0) == 0x80) {
      cp = (cp << 6) | (s[i + k] & 0x3F);
      ++k;
    }
    if (k != static_cast<size_t>(extra) + 1) {
      // Cut short: the bytes read so far stand for one wrong character.
      out.push_back(u'?');
      // E3 81 41 gives "?" and then "A": the byte that broke the sequence is read again as a new
      // start.
      i += k;
      continue;
    }
    i += k;
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // Values too small for their length are refused as well: C0 AF would be 0x2F, below 0x80.
    out.push_back(cp < least || surrogate || cp > 0xFFFF ? u'?' : static_cast<char16_t>(cp));
  }
  return out;
}

std::pair<std::u16string, std::u16string> BreakNoticeText(const std::u16string& text, int limit) {
  if (limit <= 0 || text.size() <= static_cast<size_t>(limit)) return {text, std::u16string()};
  // Searches backwards from the limit itself, an index the length test above has proved valid. A
  // space is dropped and may sit just past the line: limit 5 cuts "HELLO WORLD" into "HELLO" and
  // "WORLD". The ideographic comma stays on the first line, which can then be one over the limit.
  // The second part is not split again.
  for (size_t p = static_cast<size_t>(limit) + 1; p-- > 0;) {
    if (text[p] == u' ') return {text.substr(0, p), text.substr(p + 1)};
    if (text[p] == u'\u3001') return {text.substr(0, p + 1), text.substr(p + 1)};
  }
  // No place to break: cut at the limit, as the message box cuts a word longer than its width.
  return {text.substr(0, static_cast<size_t>(limit)), text.substr(static_cast<size_t>(limit))};
}

std::string FormatLeaderboardScore(s32 score, int board) {
  char text[32];
  // The last two digits of a time go behind the point: 6543 shows as " 65.43" and 5 as "  0.05".
  if (IsTimeBoard(board))
    std::snprintf(text, sizeof text, "%3d.%02d", static_cast<int>(score / 100), static_cast<int>(score % 100));
  else
    std::snprintf(text, sizeof text, "%d", static_cast<int>(score));
  return text;
}

const WideChar* DistrictTitle(int district) {
  return district >= 0 && district < kLeaderboardDistricts ? kDistrictTitles[district] : u"";
}

LeaderRow::LeaderRow(int r, s32 rank, const char* name, size_t nameBytes, s32 score, int board) : row(r) {
  // Both fonts are taken before the early return, because the destructor releases both for the
  // notice row too.
  XFont* font = Acquire(g_pauseMenuFont);
  XFont* nameFont = Acquire(g_nameFont);
  anchor = 4;
  if (row < 0) {
    SetImage(LoadImageTexture("msgbg.png"));
    x = 450.0f;
    y = 360.0f;
    const std::u16string notice = MenuString(kNoEntriesId);
    const auto [first, second] = BreakNoticeText(notice, IsJapanese() ? kJapaneseNoticeBreak : kNoticeBreak);
    AddChild(MakeText(font, first.c_str(), 0.0f, -30.0f, 4, kCyan));
    if (!second.empty()) AddChild(MakeText(font, second.c_str(), 0.0f, 10.0f, 4, kCyan));
    return;
  }
  char picture[32];
  std::snprintf(picture, sizeof picture, "LBROW%d.PNG", row % kLeaderboardRowsPerPage + 1);
  SetImage(LoadImageTexture(picture));
  x = 450.0f;
  y = static_cast<float>(200 + 96 * row);
  // Children are placed from the row's middle, so 25 - half is 25 in from the left edge and half -
  // 80 is 80 in from the right.
  const float half = ImageWidth(this) / 2.0f;
  AddChild(MakeText(font, Widen(std::to_string(rank)).c_str(), 25.0f - half, 4.0f, 2, kCyan));
  auto* nameText = new RenderElement;
  nameText->SetImage(MakeWideTextImage(nameFont, DecodeUtf8Name(name, nameBytes).c_str(), kNameWidthLimit));
  nameText->x = 25.0f - half;
  nameText->anchor = 0;
  nameText->colour = kYellow;
  AddChild(nameText);
  AddChild(MakeText(font, Widen(FormatLeaderboardScore(score, board)).c_str(), half - 80.0f, 0.0f, 7, kYellow));
}

LeaderRow::~LeaderRow() {
  Release(g_pauseMenuFont);
  Release(g_nameFont);
}

void LeaderRow::Update() {
  scaleX = 1.0f;
  scaleY = 1.0f;
  PopInScale(true);
  RenderElement::Update();
}

LeaderOption::LeaderOption(int b) : board(b) {
  XFont* font = Acquire(g_labelFont);
  // Boards are numbered four to a district. Board 6 is district 1, kind 2: picture lb12.png, x
  // 850, y 100 + 200 + 89 = 389, label text 195.
  const int d = b / 4, k = b % 4;
  char picture[32];
  std::snprintf(picture, sizeof picture, "lb%d%d.png", d, k);
  SetImage(LoadImageTexture(picture));
  anchor = 4;
  x = 850.0f + kTileOffsetX[k];
  y = static_cast<float>(100 + 200 * d) + kTileOffsetY[k];
  label = MakeText(font, MenuString(kFirstBoardKindId + static_cast<u32>(k)), kLabelX[k], kLabelY[k], 4,
                   kDistrictLabelColours[d]);
  AddChild(label);
}

LeaderOption::~LeaderOption() { Release(g_labelFont); }

void LeaderOption::Update() {
  const Leaderboards* page = PageOf(this);
  float s = 1.0f;
  if (page && page->selectedBoard == board) {
    s = Pulse(timer);
    bringToFront = 1;
  }
  scaleX = s;
  scaleY = s;
  RenderElement::Update();
}

LeaderView::LeaderView(int j) : kind(j) {
  XFont* font = Acquire(g_pauseMenuFont);
  SetImage(MakeMenuTextImage(font, MenuString(kFirstTabId + static_cast<u32>(j))));
  colour = kYellow;
  anchor = 4;
  x = static_cast<float>(130 + 200 * j);
  y = 16.0f;
}

LeaderView::~LeaderView() { Release(g_pauseMenuFont); }

void LeaderView::Update() {
  const float base = IsJapanese() ? 0.75f : 1.0f;
  const Leaderboards* page = PageOf(this);
  float s = base;
  if (page && page->selectedKind == kind) {
    s = Pulse(timer) * base;
    bringToFront = 1;
  }
  scaleX = s;
  scaleY = s;
  RenderElement::Update();
}

LeaderOptionHeader::LeaderOptionHeader(int d) : district(d) {
  XFont* font = Acquire(g_headerFont);
  char picture[32];
  std::snprintf(picture, sizeof picture, "lb%d.png", d);
  SetImage(LoadImageTexture(picture));
  x = 790.0f;
  y = static_cast<float>(40 + 200 * d);
  titleScale = d < 3 ? 1.0f : 0.8f;
  title = MakeText(font, DistrictTitle(d), 0.0f, 0.0f, 4, kDistrictTitleColours[d % kLeaderboardDistricts]);
  // Keeps the title's right edge at half the picture's width plus 100, whatever the title's
  // length: a picture 300 wide and a title 200 wide at scale 0.8 give 150 + 100 - 80 = 170, and
  // the edge lies at 250.
  title->x = ImageWidth(this) / 2.0f + 100.0f - ImageWidth(title) * titleScale / 2.0f;
  title->y = ImageHeight(this) / 2.0f - 10.0f;
  title->scaleX = titleScale;
  title->scaleY = titleScale;
  AddChild(title);
}

LeaderOptionHeader::~LeaderOptionHeader() { Release(g_headerFont); }

void LeaderOptionHeader::Update() {
  const Leaderboards* page = PageOf(this);
  float s = titleScale;
  if (page && page->selectedBoard / 4 == district) s *= Pulse(timer);
  title->scaleX = s;
  title->scaleY = s;
  RenderElement::Update();
}

PageArrow::PageArrow(bool left) {
  SetImage(LoadImageTexture("arrow.png"));
  anchor = 4;
  rotationZ = static_cast<float>(left ? -kPi / 2 : kPi / 2);
}

void PageArrow::Update() {
  // Sine and cosine put width and height a quarter turn apart, each between 0.8 and 1.2, so the
  // arrow wobbles instead of just growing.
  const double a = kTwoPi * timer;
  scaleX = static_cast<float>(1.0 + 0.2 * std::sin(a));
  scaleY = static_cast<float>(1.0 + 0.2 * std::cos(a));
  RenderElement::Update();
}

// Only the fade starts here; the tree is built once OnNotify has heard that it ended.
Leaderboards::Leaderboards() { StartFade(false); }

Leaderboards::~Leaderboards() {
  // Only a waiting request can still call back; asking the request of one that is not waiting would
  // start the store wrapper again when the page goes after it at process exit.
  LeaderboardRequest* request = GetLeaderboardRequest();
  if (request->IsWaiting()) request->Cancel();
  if (g_noticePage == this) g_noticePage = nullptr;
}

// Districts 0 and 1 need no scroll, district 2 gives 400 - 600 = -200, district 3 gives -400, and
// the limit holds district 4 at -400 as well.
float Leaderboards::TileScrollTarget(int board) {
  if (board < 8) return 0.0f;
  return std::max(-400.0f, static_cast<float>(400 - ((board + 4) / 4) * 200));
}

// The pointers only borrow elements the tree owns, so they have to be cleared once the children
// are gone; Request and the pointer code test them for null.
void Leaderboards::Empty() {
  DeleteChildren();
  rowsContainer = nullptr;
  tilesContainer = nullptr;
  waitIndicator = nullptr;
  msgBox = nullptr;
  leftArrow = nullptr;
  rightArrow = nullptr;
  for (LeaderView*& tab : tabs) tab = nullptr;
  for (LeaderOption*& tile : tiles) tile = nullptr;
}

void Leaderboards::OpenBox(MsgBox* box) {
  msgBox = box;
  AddChild(box);
}

void Leaderboards::Build() {
  Empty();
  SetGameSuspended(true);
  SetImage(LoadImageTexture("BACKGROUND1.PNG"));
  AddChild(new Title(MenuString(kTitleId), false, 80.0f, 10.0f));
  paused = 1;
  fadeFinished = 0;

  if (!IsStoreAvailable()) {
    MsgBoxParams p;
    p.message = MenuString(kStoreUnreachableId);
    p.firstAnswer = MenuString(kOkId);
    p.firstPicture = 1;
    OpenBox(new MsgBox(p));
    // The answer closes the page.
    state = kBoxOpen;
    // With this status OnNotify takes any answer as a wish to leave. The containers, tabs and
    // tiles stay null, which the later code checks for.
    status = kLeaderboardStoreNotStarted;
    return;
  }

  rowsContainer = new RenderElement;
  AddChild(rowsContainer);
  tilesContainer = new RenderElement;
  AddChild(tilesContainer);

  RenderElement* tabBar = MakePictureElement("button_lt.png");
  if (!tabBar) tabBar = new RenderElement;
  tabBar->x = 100.0f;
  tabBar->y = 647.0f;
  tabBar->aspectCorrected = 1;
  if (RenderElement* right = MakePictureElement("button_rt.png")) {
    right->x = 615.0f;
    right->y = 0.0f;
    right->aspectCorrected = 1;
    tabBar->AddChild(right);
  }

  leftArrow = new PageArrow(true);
  leftArrow->x = 100.0f;
  leftArrow->y = 360.0f;
  leftArrow->visible = 0;
  AddChild(leftArrow);
  rightArrow = new PageArrow(false);
  rightArrow->x = 1180.0f;
  rightArrow->y = 360.0f;
  rightArrow->visible = 0;
  AddChild(rightArrow);

  for (int d = 0; d < kLeaderboardDistricts; ++d) tilesContainer->AddChild(new LeaderOptionHeader(d));
  for (int j = 0; j < kLeaderboardKinds; ++j) {
    tabs[j] = new LeaderView(j);
    tabBar->AddChild(tabs[j]);
  }
  for (int b = 0; b < kLeaderboardBoards; ++b) {
    tiles[b] = new LeaderOption(b);
    tilesContainer->AddChild(tiles[b]);
  }
  AddChild(new StatusBar(false, true));
  AddChild(tabBar);
  Request();
}

// Starts over for the current selection. Update takes null rows and status 0 together as still
// waiting, so both are cleared first. Download comes last, so that even an answer given inside the
// call finds everything reset and is not wiped out.
void Leaderboards::Request() {
  LeaderboardRequest* request = GetLeaderboardRequest();
  request->Cancel();
  if (leftArrow) leftArrow->visible = 0;
  if (rightArrow) rightArrow->visible = 0;
  rows = nullptr;
  status = 0;
  if (rowsContainer) rowsContainer->DeleteChildren();
  state = kWaiting;
  if (!waitIndicator) {
    waitIndicator = new WaitIndicator;
    AddChild(waitIndicator);
  }
  if (msgBox) {
    msgBox->Close();
    msgBox = nullptr;
  }
  request->Download(selectedBoard, selectedKind, requestStart, kLeaderboardRowsPerPage, this);
}

void Leaderboards::OnLeaderboardResult(const LeaderboardRow* resultRows, s32 resultStatus, s32 board, s32 kind,
                                       s32 count, s32 start, s32 resultTotal) {
  status = resultStatus;
  if (resultRows) {
    // The pointer is kept, not the rows behind it; Update reads them on its next pass. Board, kind
    // and start come from the answer, so a selection moved while waiting differs from them and
    // leads to another request.
    rows = resultRows;
    requestBoard = static_cast<u8>(board);
    requestKind = kind;
    rowCount = count;
    requestStart = start;
    total = resultTotal;
  }
  // The indicator goes now; forgetting it lets the next request put up a new one.
  if (waitIndicator) {
    waitIndicator->Close();
    waitIndicator = nullptr;
  }
}

void Leaderboards::CloseAsBack() {
  state = kClosing;
  GetLeaderboardRequest()->Cancel();
  StartFade(false);
  MenuPlayBack();
}

// Handles one press a frame, back first. A new board or kind starts again at the first row, as the
// old position means nothing there.
void Leaderboards::Input() {
  if (MenuPressed(InputDevices::kBack)) {
    CloseAsBack();
    return;
  }
  if (MenuPressed(InputDevices::kRightTrigger)) {
    selectedKind = (selectedKind + 1) % kLeaderboardKinds;
    selectedStart = 0;
    MenuPlayCursor();
    return;
  }
  if (MenuPressed(InputDevices::kLeftTrigger)) {
    selectedKind = (selectedKind + kLeaderboardKinds - 1) % kLeaderboardKinds;
    selectedStart = 0;
    MenuPlayCursor();
    return;
  }
  if (MenuDirectionPressed(kMenuUp)) {
    selectedBoard = static_cast<u8>(selectedBoard == 0 ? kLeaderboardBoards - 1 : selectedBoard - 1);
    selectedStart = 0;
    MenuPlayCursor();
    return;
  }
  if (MenuDirectionPressed(kMenuDown)) {
    selectedBoard = static_cast<u8>(selectedBoard + 1 >= kLeaderboardBoards ? 0 : selectedBoard + 1);
    selectedStart = 0;
    MenuPlayCursor();
    return;
  }
  if (MenuDirectionPressed(kMenuLeft)) {
    MenuPlayCursor();
    if (selectedStart != 0) selectedStart -= kLeaderboardRowsPerPage;
    return;
  }
  if (MenuDirectionPressed(kMenuRight)) {
    MenuPlayCursor();
    // rowCount and total are those of the last answer: at start 10 with 2 rows out of 12, 12 < 12
    // fails and the page stays. The sound plays either way.
    if (selectedStart + rowCount < total) selectedStart += kLeaderboardRowsPerPage;
  }
}

void Leaderboards::ScrollTiles() {
  if (!tilesContainer) return;
  const float target = TileScrollTarget(selectedBoard);
  const float step = static_cast<float>(kScrollSpeed * GetFrameClock()->delta);
  float& y = tilesContainer->y;
  y = y < target ? std::min(y + step, target) : std::max(y - step, target);
}

void Leaderboards::ShowRows() {
  if (!rowsContainer) return;
  // The page asks for one page of rows; a longer answer would run off the screen.
  const int n = std::clamp<s32>(rowCount, 0, kLeaderboardRowsPerPage);
  for (int i = 0; i < n; ++i) {
    const LeaderboardRow& r = rows[i];
    rowsContainer->AddChild(new LeaderRow(i, static_cast<s32>(r.globalRank), r.personaName, sizeof r.personaName,
                                          static_cast<s32>(r.score), requestBoard));
  }
  if (n == 0) rowsContainer->AddChild(new LeaderRow(-1, 0, "", 0, 0, requestBoard));
  // The arrows follow the same limits as Input, so one shows only where a press would move.
  if (leftArrow) leftArrow->visible = requestStart != 0 ? 1 : 0;
  if (rightArrow) rightArrow->visible = requestStart + rowCount < total ? 1 : 0;
}

void Leaderboards::ShowError() {
  state = kBoxOpen;
  if (msgBox) {
    msgBox->Close();
    msgBox = nullptr;
  }
  if (status == kLeaderboardStoreNotStarted) {
    // The callback receives only a number, so the page is left here for it; a page destroyed in
    // the meantime has cleared this and the call does nothing.
    g_noticePage = this;
    CallWithZero(&Leaderboards::StoreNoticeCallback);
    return;
  }
  // A failure, no answer, or a status this page does not know: the page would otherwise wait in state 3
  // with nothing to answer.
  MsgBoxParams p;
  p.message = MenuString(kRetryQuestionId);
  p.firstAnswer = MenuString(kYesId);
  p.firstPicture = 0;
  p.secondAnswer = MenuString(kNoId);
  p.secondPicture = 1;
  p.initialAnswer = 0;
  OpenBox(new MsgBox(p));
}

void Leaderboards::StoreNoticeCallback(s32) {
  if (g_noticePage) g_noticePage->ShowStoreNotice();
}

void Leaderboards::ShowStoreNotice() {
  std::u16string text;
  if (IsStoreAvailable())
    text = FormatMenuText(MenuString(kStoreNoticeId), kStoreNoticeLength, {GetStoreName()});
  else
    text = MenuString(kStoreUnreachableId);
  MsgBoxParams p;
  p.message = text.c_str();
  p.firstAnswer = MenuString(kOkId);
  p.firstPicture = 1;
  if (msgBox) msgBox->Close();
  OpenBox(new MsgBox(p));
}

void Leaderboards::OnNotify(RenderElement* sender, int value) {
  if (dynamic_cast<MsgBox*>(sender)) {
    if (sender == msgBox) msgBox = nullptr;
    // 0 is the first answer: "yes" to a retry, but also the lone OK of the store boxes, which the
    // status test sends to closing.
    if (state == kBoxOpen && value == 0 && status != kLeaderboardStoreNotStarted)
      Request();
    else
      CloseAsBack();
    return;
  }
  // Whatever is not a message box is taken for the fade.
  fadeFinished = 1;
}

void Leaderboards::Update() {
  switch (state) {
    case kOpening:
      if (fadeFinished) Build();
      break;
    case kWaiting:
      // Rows win over a status, so an answer carrying both is shown and not reported as an error.
      if (rows) {
        state = kShowing;
        ShowRows();
      } else if (status != 0) {
        state = kShowing;
        ShowError();
      } else {
        // Input stays live while waiting; a changed selection is sent only after the answer has
        // been shown.
        Input();
      }
      ScrollTiles();
      break;
    case kShowing:
      Input();
      ScrollTiles();
      // A back pressed in this frame has already started the closing fade.
      if (state == kShowing &&
          (selectedBoard != requestBoard || selectedKind != requestKind || selectedStart != requestStart)) {
        // Request sends requestStart, and the comparison above must come out equal next frame, so
        // these are updated first.
        requestBoard = selectedBoard;
        requestKind = selectedKind;
        requestStart = selectedStart;
        Request();
      }
      break;
    case kBoxOpen: ScrollTiles(); break;
    case kClosing:
    case kRevealing: StepLeaving(); break;
    default: break;
  }
  // Tests the state after the switch, so the game stays suspended up to the frame that enters
  // kRevealing.
  if (state != kRevealing) SetGameSuspended(true);
  RenderElement::Update();
}

void Leaderboards::OnPointerDown(RenderElement*, int pointer, float px, float py) {
  if (state != kWaiting && state != kShowing) return;
  trackedPointer = pointer;
  // Tabs are tested before tiles and the first hit ends the search; like a button press it only
  // changes the selection.
  for (LeaderView* tab : tabs) {
    if (!tab || !Under(tab, this, px, py)) continue;
    selectedKind = tab->kind;
    selectedStart = 0;
    MenuPlayCursor();
    return;
  }
  for (LeaderOption* tile : tiles) {
    if (!tile || !Under(tile, this, px, py)) continue;
    selectedBoard = static_cast<u8>(tile->board);
    selectedStart = 0;
    MenuPlayCursor();
    return;
  }
}

void Leaderboards::OnPointerUp(RenderElement*, int pointer, float, float) {
  if (pointer == trackedPointer) trackedPointer = -1;
}

// Pointer movement neither scrolls nor selects here.
void Leaderboards::OnPointerMove(RenderElement*, int, float, float) {}
