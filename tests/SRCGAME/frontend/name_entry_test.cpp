// The name entry and its loaders: the glyph sets and the two load tasks through the real loader over kit
// glyph and font archives, the keyboard grids and keys, the pose control, the arrangement tools and the
// layout rules, driven through the graffiti tools host with scripted pads.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/framework/clone.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/nameEntry.h"
#include "SRCGAME/frontend/nameEntryGrids.h"
#include "SRCGAME/frontend/nameEntryLoad.h"
#include "SRCGAME/frontend/nameEntryScene.h"
#include "hideout_screens_fixture.h"
#include "kit/glyph_writer.h"
#include "kit/load_tables.h"
#include "kit/tools_block_writer.h"

namespace {

// Every sprite set gets its own colour, so a test can recognise what was drawn from the first
// vertex of a strip.
constexpr u32 kCursorOne = 0xFF101010u, kCursorTwo = 0xFF202020u, kCursorThree = 0xFF303030u, kKeysColour = 0xFF404040u;
constexpr u32 kA = 0x4, kB = 0x2, kLeft = 0x40, kRight = 0x80, kUp = 0x10, kDown = 0x20, kY = 0x200;

// Latin glyph i has radius 1 + i % 3: the digits 1, 2 and 3 have radii 1, 2 and 3.
float LatinRadius(s32 index) { return 1.0f + float(index % 3); }

// Runs the name entry inside the graffiti tools host with real archive loading. Loads take several
// frames, so tests wait through RunUntil and do not count frames for them.
class NameEntryTest : public fetest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    slots_.assign(64, TextureSlot{});
    kpInitTexture(slots_.data(), 64);
    kit::ToolsBlock b;
    b.Model(toolsblock::kCursorModel);
    b.Sprites(0x3c, {{0, 0, 30, 30, kCursorOne}});
    b.Sprites(0x40, {{0, 0, 64, 30, kCursorTwo}});
    b.Sprites(0x44, {{0, 0, 98, 30, kCursorThree}});
    // One key more than the keyboard keeps: the screen cuts the count to 62 the first time it
    // runs, and a test below relies on that.
    std::vector<kit::ToolsBlock::Rect> keys(63, kit::ToolsBlock::Rect{0, 0, 4, 4, kKeysColour});
    b.Sprites(kSetKanaKeys, keys);
    b.Sprites(kSetFontSample, {{100, 100, 40, 40, kKeysColour}});
    b.Sprites(kSetKanaLabels, {{0, 0, 4, 4, kKeysColour}, {0, 0, 4, 4, kKeysColour}, {0, 10, 4, 4, kKeysColour}});
    b.Install();
    std::vector<std::vector<uint8_t>> fonts, latin, kana;
    // Four fonts are written, 0 to 3, though the font number can go up to 127.
    for (u32 f = 0; f < 4; ++f) fonts.push_back(kit::FontFile(f + 1));
    for (s32 i = 0; i < kLatinGlyphs; ++i)
      latin.push_back(kit::GlyphFile(kLoadKindLatin, i, kit::GlyphSpec{LatinRadius(i)}));
    for (s32 i = 0; i < kKatakanaGlyphs; ++i) kana.push_back(kit::GlyphFile(kLoadKindKatakana, i));
    kit::WriteRowArchive(install_, 72, fonts, 1, "");
    kit::WriteRowArchive(install_, 73, latin, 1, "");
    kit::WriteRowArchive(install_, 74, kana, 1, "");
    // The partitions and load lists are reset before archivesRegister, so the registration starts
    // without anything left by an earlier test.
    ADXF_InitPartitions();
    loadListsReset();
    gameLanguage = 1;
    drawEnabled = 1;
    archivesRegister();
    for (s32 i = 0; i < kTextureGroupSlots; ++i) textureGroupTableA()[i] = {};
    nameEntryFontsRegister();
    clonePoolInit();
    fetest::Calls() = fetest::ScreenCalls{};
    // The tools host needs a hideout menu task as its parent and hideoutMenu() needs a record to
    // find, so an idle task of that id and record size is created.
    hideout_ = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(HideoutMenuRecord), kTaskIdHideoutMenu, 0);
    hideoutMenu()->nextScreen = -1;
    fetest::Fade().frames = 1;
  }
  void TearDown() override {
    taskDestroyAll();
    // A test may end with a read unfinished. Clearing the slot by hand keeps it from looking busy
    // to the next test.
    loaderFileSlot()->inUse = 0;
    loaderFileSlot()->handle = nullptr;
    kpReleaseTextureAll();
    ADXF_InitPartitions();
    loadListsReset();
    gameLanguage = 1;
    FrontEndTest::TearDown();
  }

  // The host on the lettering screen of a fresh canvas of the size, the name entry ready for input.
  NameEntryRecord* Open(s32 size = 1) {
    graffitiToolsCreate(hideout_);
    GraffitiToolsRecord* h = graffitiTools();
    Frames(3);
    // The size menu is entered by writing the screen number, which skips the host's earlier
    // screens. The press then confirms the size under the cursor.
    h->screen = kToolsScreenSizeMenu;
    h->sizeCursor = size;
    Frame();
    Press(kA);
    host_ = h;
    NameEntryRecord* n = nameEntry();
    EXPECT_NE(n, nullptr);
    if (n == nullptr) return nullptr;
    // The name entry takes no keys before both flags are set, so a press sent earlier would be
    // lost.
    EXPECT_TRUE(RunUntil([&] { return n->inputEnabled != 0 && n->active != 0; }));
    return n;
  }
  // The condition is tested before each frame and once more after the last, so it may be called
  // limit + 1 times and has to stand repeated calls.
  template <class F>
  bool RunUntil(F done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // A frame, then the loader's file read is waited for and polled.
  void Frame() {
    // The read runs in the background, so without the wait below the number of frames a load takes
    // would vary from run to run. Frames and Press are written again in this class so that they go
    // through this version. The deadline of ten seconds turns a stuck read into a failed test
    // instead of a hang.
    FrontEndTest::Frame();
    const LoadFileSlot* slot = loaderFileSlot();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (slot->handle && ADXF_GetStatus(slot->handle) == ADXF_STAT_READING && slot->handle->overlapped.Pending() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    ADXF_PollReads();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Press(u32 bits) {
    padState.pressed = bits;
    Frame();
  }
  // Types the code on the keyboard (by writing the item onto a cell holding it) and waits for its glyph.
  void Type(NameEntryRecord* n, s32 code) {
    // Searches the grid now shown in the current language, so the code has to be on that grid: a
    // kana code needs n->grid at 0 first.
    u16* cells = nameEntryGrid(n->grid, gameLanguage);
    s32 cell = -1;
    for (s32 i = 0; i < kGridCells && cell < 0; ++i)
      if (cells[i] == code) cell = i;
    ASSERT_GE(cell, 0) << std::hex << code;
    n->item = cell;
    Press(kA);
    // A key that starts no load, such as a voicing mark on an empty name, passes this wait at
    // once.
    ASSERT_TRUE(RunUntil([&] { return n->glyphLoader == nullptr && n->inputEnabled; }));
  }
  // Blocks of the clone pool still free.
  static int FreeClones() {
    // Clones are taken until the pool returns null, counted and then all given back, so measuring
    // leaves the pool as it was. Tests compare two such counts to find how many blocks the name
    // entry holds.
    static ObjectNode node{};
    node.scale[0] = node.scale[1] = node.scale[2] = 1.0f;
    std::vector<ObjectNode*> taken;
    while (ObjectNode* c = cloneObject(&node)) taken.push_back(c);
    for (ObjectNode* c : taken) cloneFree(c);
    return int(taken.size());
  }
  static float Centre(const ObjectNode* node, int axis) {
    // The node keeps its model as a console address, which has to be translated before it can be
    // read. The kit's pose models differ in their centre, so the centre tells which pose a node
    // shows.
    return static_cast<const ChunkModel*>(TranslateConsolePtr(node->model))->centre[axis];
  }

  TaskRecord* hideout_ = nullptr;
  GraffitiToolsRecord* host_ = nullptr;
  std::vector<TextureSlot> slots_;
};

TEST(NameEntryGlyphs, EachCodeFindsItsSetAndIndex) {
  struct Case {
    s32 code;
    bool found;
    s32 kind, index;
  };
  // Kind 24 is katakana and kind 25 Latin. The index counts the codes that have a glyph, so gaps
  // are closed up: 0x8361 is 28, the small letter 0x8362 has none, and 0x8363 is 29. The digits 1
  // to 9 come first in the Latin set, with 0 after them at 9 and A at 10.
  const Case cases[] = {
      {0x815B, true, 24, 71},  // the long-vowel mark is katakana though below 0x8300
      {0x8341, true, 24, 0},  {0x834A, true, 24, 5},  {0x8361, true, 24, 28}, {0x8363, true, 24, 29},
      {0x837E, true, 24, 56}, {0x8380, true, 24, 57}, {0x8393, true, 24, 70}, {0x8250, true, 25, 0},
      {0x8258, true, 25, 8},  {0x824F, true, 25, 9},  {0x8260, true, 25, 10}, {0x8279, true, 25, 35},
      {0x8149, true, 25, 36}, {0x8148, true, 25, 37}, {194, true, 25, 38},    {191, true, 25, 61},
      {0x8362, false, 0, 0},  {0x8383, false, 0, 0},  {0x41, false, 0, 0},    {0x8300, false, 0, 0},
      {0x815A, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    s32 kind = -1, index = -1;
    EXPECT_EQ(nameEntryGlyphFind(c.code, &kind, &index), c.found);
    if (!c.found) continue;
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(index, c.index);
  }
  // The game's two rows of the pose table.
  const GlyphPoses* latin = nameEntryGlyphPoses(25, 0);
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(latin->left, 0x8C802B1Cu);
  EXPECT_EQ(latin->neutral, 0x8C8015F8u);
  const GlyphPoses* kana = nameEntryGlyphPoses(24, 0);
  ASSERT_NE(kana, nullptr);
  EXPECT_EQ(kana->down, 0x8C80B1A8u);
  // Katakana indices end at 71 and Latin ones at 61, so these two are the first beyond each table.
  EXPECT_EQ(nameEntryGlyphPoses(24, 72), nullptr);
  EXPECT_EQ(nameEntryGlyphPoses(25, 62), nullptr);
}

TEST_F(NameEntryTest, FontRequestsDuringALoadLoadOnlyTheLastNext) {
  std::vector<s32> loaded;  // the font of each loader task seen
  TaskRecord* last = nullptr;
  auto watch = [&] {
    TaskRecord* loader = taskGet(kTaskIdLoader);
    // A changed pointer marks a new loader task, so watch has to run every frame; otherwise a
    // short load could come and go unseen.
    if (loader != nullptr && loader != last) {
      const auto* l = reinterpret_cast<LoaderTaskRecord*>(loader);
      EXPECT_EQ(l->script[0].kind, kLoadKindFont);
      loaded.push_back(l->script[0].index);
    }
    last = loader;
  };
  TaskRecord* task = nameEntryLoadFont(nullptr, 1);
  watch();
  Frame();
  // While font 1 loads, a request returns the running task and replaces the one waiting. Request 3
  // overwrites request 2, which is why font 2 never gets a loader.
  EXPECT_EQ(nameEntryLoadFont(nullptr, 2), task);
  EXPECT_EQ(nameEntryLoadFont(nullptr, 3), task);
  ASSERT_TRUE(RunUntil([&] {
    watch();
    return taskGet(kTaskIdFontLoad) == nullptr;
  }));
  EXPECT_EQ(loaded, (std::vector<s32>{1, 3}));
  // Font 3's group is the one kept under group kind 3: font 1's was released when font 3 started.
  std::vector<const void*> kept;
  for (s32 i = 0; i < kTextureGroupSlots; ++i)
    if (textureGroupTableA()[i].used && textureGroupTableA()[i].groupKind == 3)
      kept.push_back(textureGroupTableA()[i].group);
  EXPECT_EQ(kept, (std::vector<const void*>{nameEntryFontTable[3].group}));
}

TEST_F(NameEntryTest, AGlyphLoadClonesTheFivePosesAndFreesTheOldClonesFirst) {
  // Static, because the load task writes the clones into the letter over later frames.
  static NameEntryLetter letter;
  letter = NameEntryLetter{};
  letter.code = 0x8260;  // A
  const int before = FreeClones();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    nameEntryLoadGlyph(nullptr, &letter);
    ASSERT_TRUE(RunUntil([] { return taskGet(kTaskIdGlyphLoad) == nullptr; }));
    ASSERT_NE(letter.shape, nullptr);
    // Each pose from its own address: the kit's pose models lean toward their sides.
    struct Pose {
      ObjectNode* node;
      float x, y;
    };
    for (const Pose& p : {Pose{letter.left, -0.25f, 0}, Pose{letter.up, 0, 0.25f}, Pose{letter.right, 0.25f, 0},
                          Pose{letter.down, 0, -0.25f}, Pose{letter.neutral, 0, 0}, Pose{letter.shape, 0, 0}}) {
      ASSERT_NE(p.node, nullptr);
      EXPECT_FLOAT_EQ(Centre(p.node, 0), p.x);
      EXPECT_FLOAT_EQ(Centre(p.node, 1), p.y);
      EXPECT_EQ(p.node->position[0], 0.0f);
    }
    // One loaded letter holds six clones, the five poses and the shape. The count is the same
    // after every round, so the old six are freed before or as the new ones are taken.
    EXPECT_EQ(FreeClones(), before - 6);  // repeated loads do not grow the pool's use
  }
}

TEST_F(NameEntryTest, ACodeOfNeitherSetEndsTheGlyphLoadAtOnce) {
  static NameEntryLetter letter;
  letter = NameEntryLetter{};
  letter.code = 0x41;
  TaskRecord* task = nameEntryLoadGlyph(nullptr, &letter);
  ASSERT_NE(task, nullptr);
  // The task is created already marked for killing and no loader is started, so a caller still
  // gets a valid pointer. The next frame removes the task.
  EXPECT_NE(task->flags & kTaskKill, 0);
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
  Frame();
  EXPECT_EQ(taskGet(kTaskIdGlyphLoad), nullptr);
  EXPECT_EQ(letter.neutral, nullptr);
  EXPECT_EQ(letter.shape, nullptr);
  // A letter without a loaded glyph has radius 0, so it takes no width when the line is laid out.
  EXPECT_EQ(nameEntryLetterRadius(&letter), 0.0f);
}

TEST_F(NameEntryTest, TheNameEntryStartsOnTheLatinGridAndLoadsFontZero) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->mode, kNameModeKeys);
  EXPECT_EQ(n->grid, 1);
  EXPECT_EQ(n->fontList, &nameEntryFontTable[0].list);
  EXPECT_EQ(n->viewAngle, 45.0f);
  // Letters start 2.4 apart, so the fourth stands at 7.2.
  EXPECT_EQ(n->letters[3].position[0], 2.4f * 3);
  EXPECT_EQ(n->textureList, host_->canvas);
  EXPECT_EQ(n->sizeIndex, 1);
}

TEST_F(NameEntryTest, TheKeyboardMovesTheCursorOverKeysAndSkipsEmptyCells) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  // item is a cell number in rows of 15. kind is the width of the key in cells, and a cursor on a
  // wide key rests on its first cell: item 1 snaps to 0 and item 59 to 58.
  struct Case {
    s32 grid, language, item;
    u32 pad;
    s32 item2, kind;
  };
  // To trace one row: up from item 13 wraps from row 0 to row 4, column 13, which is the done key.
  // It is hidden while there are no letters, so the move goes on to row 3, cell 58, the back key.
  const Case cases[] = {
      {1, 1, 24, kRight, 15, 1},  // past the row's end, over the empty cells, to the row's start
      {1, 1, 15, kLeft, 24, 1},   // from column 0 to column 14, then leftwards over the empty cells
      {1, 1, 54, kRight, 56, 1},  // onto the filler, then forward off it
      {1, 1, 56, kLeft, 54, 1},   // onto the filler, then back off it
      {1, 1, 57, kRight, 58, 2},  // the back key
      {1, 1, 58, kLeft, 57, 1},  {1, 1, 58, kRight, 45, 1},  // a two-cell key's width, wrapping
      {1, 1, 60, kLeft, 70, 3},                              // the done key is hidden without letters: the editor key
      {1, 1, 70, kRight, 60, 1},                             // ... and skipped rightwards
      {1, 1, 0, kRight, 3, 3},                               // three-cell keys
      {1, 1, 12, kRight, 0, 3},  {1, 1, 3, kLeft, 0, 3},    {1, 1, 15, kUp, 0, 3},
      {1, 1, 0, kUp, 60, 1},     // up from row 0 to row 4
      {1, 1, 13, kUp, 58, 2},    // over the hidden done key to the back key, snapped to its start
      {1, 1, 58, kDown, 12, 3},  // down past the hidden done key wraps to row 0
      {1, 1, 64, kDown, 3, 3},   {1, 2, 27, kRight, 28, 1},                             // German: 0xDF
      {1, 2, 28, kRight, 15, 1}, {1, 3, 54, kRight, 55, 1},                             // French: no filler
      {1, 3, 68, kRight, 70, 3}, {1, 4, 65, kRight, 66, 1},                             // Spanish: Z in cell 66
      {1, 4, 66, kRight, 70, 3}, {1, 4, 40, kRight, 41, 1}, {0, 1, 42, kRight, 30, 1},  // kana: the row's empty cells
      {0, 1, 30, kLeft, 42, 1},  {0, 1, 45, kLeft, 58, 2},  {1, 1, 1, 0, 0, 3},  // no move: snapped to the key's start
      {1, 1, 59, 0, 58, 2},      {1, 1, 71, 0, 70, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grid << " " << c.language << " " << c.item << " " << c.pad);
    gameLanguage = c.language;
    n->grid = c.grid;
    n->item = c.item;
    fetest::Calls().sounds.clear();
    Press(c.pad);
    EXPECT_EQ(n->item, c.item2);
    EXPECT_EQ(n->cursorKind, c.kind);
    // Cells are 34 apart in both directions. Item 58 is column 13 of row 3, which puts the cursor
    // at 65 + 442 = 507 and 268 + 102 = 370.
    EXPECT_EQ(n->cursorX, 65.0f + 34.0f * float(c.item2 % 15));
    EXPECT_EQ(n->cursorY, 268.0f + 34.0f * float(c.item2 / 15));
    // A frame without a direction still snaps the item but plays nothing.
    EXPECT_EQ(fetest::Calls().MenuSounds(), c.pad != 0 ? std::vector<s32>{0} : std::vector<s32>{});
  }
  gameLanguage = 1;
}

TEST_F(NameEntryTest, TheDoneKeyShowsWithLettersAndLeadsToThePoseScreen) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  Type(n, 0x8260);
  n->item = 60;
  Press(kLeft);
  EXPECT_EQ(n->item, kKeyDone);
  EXPECT_EQ(n->cursorKind, 2);
  Press(kA);
  EXPECT_EQ(n->mode, kNameModePose);
  // On the keyboard, target is the insertion point. On the pose and arrangement screens it is a
  // letter's index, or the letter count for the whole group, so the insertion point is saved
  // before the meaning changes.
  EXPECT_EQ(n->target, 1u);  // the group
  EXPECT_EQ(n->savedInsertion, 1u);
}

TEST_F(NameEntryTest, TypingKeepsSevenLettersAndDeletingGivesTheirModelsBack) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  const int free0 = FreeClones();
  for (s32 i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    if (i < 7)
      Type(n, 0x8260 + i);
    else {
      n->item = 30;  // A: an eighth letter does nothing
      Press(kA);
      EXPECT_EQ(n->glyphLoader, nullptr);
    }
  }
  EXPECT_EQ(n->count, 7u);
  // A full name keeps the insertion point on the last letter, at 6 and not 7, so it never points
  // past the seventh slot.
  EXPECT_EQ(n->target, 6u);
  for (u32 k = 0; k < 7; ++k) EXPECT_EQ(n->letters[k].code, s32(0x8260 + k));
  // Seven letters of six clones each make 42.
  EXPECT_EQ(FreeClones(), free0 - 42);
  // B on a move key deletes the letter before the insertion point.
  n->item = kKeyMoveLeft;
  fetest::Calls().sounds.clear();
  // The insertion point is 6, so letter 5 goes and the last letter moves down into its place.
  Press(kB);
  EXPECT_EQ(n->count, 6u);
  EXPECT_EQ(n->target, 5u);
  EXPECT_EQ(n->letters[5].code, 0x8266);  // F, before the insertion point, went; G moved down
  EXPECT_EQ(n->letters[4].code, 0x8264);
  EXPECT_EQ(FreeClones(), free0 - 36);
  EXPECT_EQ(fetest::Calls().Count({2, 1, 3}), 1);
  // The delete key removes the letter at the insertion point.
  n->target = 0;
  n->item = kKeyDelete;
  Press(kA);
  EXPECT_EQ(n->count, 5u);
  EXPECT_EQ(n->letters[0].code, 0x8261);
  EXPECT_EQ(FreeClones(), free0 - 30);
  // B elsewhere jumps to the back key silently; a second B opens the confirmation.
  n->item = 30;
  fetest::Calls().sounds.clear();
  Press(kB);
  EXPECT_EQ(n->item, kKeyBack);
  EXPECT_TRUE(fetest::Calls().sounds.empty());
  Press(kB);
  EXPECT_EQ(n->mode, kNameModeConfirm);
  EXPECT_EQ(n->returnMode, kNameModeKeys);
  // The dialog opens on no, so a quick second press cannot throw the name away.
  EXPECT_EQ(n->dialogChoice, 1);
  Press(kA);  // no
  EXPECT_EQ(n->mode, kNameModeKeys);
  taskKill(&n->task);
  Frame();
  EXPECT_EQ(FreeClones(), free0);  // the destroy gives every model back
}

TEST_F(NameEntryTest, VoicingChangesTheLetterBeforeTheEndAndOnlyLettersWithAVoicedForm) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  n->grid = 0;
  // The sounds are cleared first, so the count taken afterwards belongs to this key alone.
  auto voice = [&](s32 key) {
    fetest::Calls().sounds.clear();
    Type(n, key);
  };
  voice(0x814A);  // no letters: nothing
  EXPECT_EQ(n->count, 0u);
  EXPECT_TRUE(fetest::Calls().sounds.empty());
  struct Case {
    s32 code, key, voiced;
  };
  // The first mark moves a code up by one and the second by two: 0x836E becomes 0x836F or 0x8370.
  // A letter that lacks the form stays as it was and plays no sound, as 0x834A does with the
  // second mark.
  const Case cases[] = {{0x834A, 0x814A, 0x834B}, {0x836E, 0x814A, 0x836F}, {0x836E, 0x814B, 0x8370},
                        {0x8341, 0x814A, 0x8341}, {0x834A, 0x814B, 0x834A}, {0x815B, 0x814A, 0x815B}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << " " << c.key);
    while (n->count > 0) {
      // Deleting at position 0 removes the first letter each time, so the loop ends with an empty
      // name.
      n->target = 0;
      n->item = kKeyDelete;
      Press(kA);
    }
    Type(n, c.code);
    ASSERT_EQ(n->target, 1u);  // at the end: the letter before it is voiced
    voice(c.key);
    EXPECT_EQ(n->count, 1u);
    EXPECT_EQ(n->letters[0].code, c.voiced);
    const bool changed = c.voiced != c.code;
    EXPECT_EQ(fetest::Calls().Count({2, 1, 2}), changed ? 1 : 0);
    // A voiced letter has a glyph of its own, so a model has to be present again once the wait in
    // Type is over.
    EXPECT_NE(n->letters[0].shape, nullptr);
  }
}

TEST_F(NameEntryTest, TheKeyboardIgnoresInputUntilTheGlyphLoadEnds) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  n->item = 30;
  Press(kA);
  ASSERT_NE(n->glyphLoader, nullptr);
  EXPECT_EQ(n->inputEnabled, 0);
  // The glyph is still loading, so neither this move nor the press after it may take effect. A
  // second letter accepted now would start another load while the first is still writing its
  // clones.
  Press(kRight);
  EXPECT_EQ(n->item, 30);
  Press(kA);
  EXPECT_EQ(n->count, 1u);
  ASSERT_TRUE(RunUntil([&] { return n->inputEnabled != 0; }));
  EXPECT_EQ(n->glyphLoader, nullptr);
  Press(kRight);
  EXPECT_EQ(n->item, 31);
}

TEST(NameEntryPose, TheWeightsShareTheLengthBetweenTheTwoSidePoses) {
  // Positive y is the down pose and negative y the up pose. The length of the vector, held to at
  // most 1, is the total weight of the sides, and the neutral pose gets the rest.
  struct Case {
    float x, y;
    NamePoseWeights w;
  };
  // For (-0.3, 0.3) the length is the root of 0.18, about 0.424. Left and down share it equally at
  // about 0.212 each, and neutral keeps about 0.576.
  const float r = std::sqrt(0.18f);
  const Case cases[] = {
      {0, 0, {0, 0, 0, 0, 1}},
      {1, 0, {0, 0, 1, 0, 0}},
      {0, -1, {0, 1, 0, 0, 0}},
      {0.6f, 0.8f, {0, 0, 0.6f / 1.4f, 0.8f / 1.4f, 0}},
      {-0.3f, 0.3f, {r / 2, 0, 0, r / 2, 1 - r}},
      {-2, 0, {1, 0, 0, 0, 0}},  // the length counts at most 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    const NamePoseWeights w = nameEntryPoseWeights(c.x, c.y);
    EXPECT_NEAR(w.left, c.w.left, 1e-5f);
    EXPECT_NEAR(w.up, c.w.up, 1e-5f);
    EXPECT_NEAR(w.right, c.w.right, 1e-5f);
    EXPECT_NEAR(w.down, c.w.down, 1e-5f);
    EXPECT_NEAR(w.neutral, c.w.neutral, 1e-5f);
  }
}

TEST_F(NameEntryTest, ThePoseCursorStaysOnItsCircleAndTheGroupTargetPosesEveryLetter) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  Type(n, 0x8260);
  Type(n, 0x8261);
  n->item = kKeyDone;
  Press(kA);
  ASSERT_EQ(n->mode, kNameModePose);
  Press(kA);  // item 0: choose the target (the group)
  EXPECT_EQ(n->item, 4);
  // Stick angles run clockwise from up with 0x10000 to the turn, so 0x2000 is up and right and
  // 0x8000 is down.
  padState.stickAngle = 0x4000;  // right
  padState.stickMagnitude = 1.0f;
  // More frames than the way to the edge takes, so the cursor is pressed against the circle. Its
  // centre is (516, 190), and 516 + 80 gives 596.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_FLOAT_EQ(n->poseCursorX, 596.0f);  // pulled back onto the circle of radius 80
  EXPECT_FLOAT_EQ(n->poseCursorY, 190.0f);
  for (u32 k = 0; k < 2; ++k) {
    EXPECT_FLOAT_EQ(n->letters[k].poseX, 1.0f);
    EXPECT_FLOAT_EQ(n->letters[k].poseY, 0.0f);
    // The shape is the right pose alone.
    ASSERT_NE(n->letters[k].shape, nullptr);
    // A full push to the right gives the right pose weight 1, so the blended shape has exactly the
    // centre of that pose.
    EXPECT_NEAR(Centre(n->letters[k].shape, 0), 0.25f, 1e-5f);
  }
  padState.stickAngle = 0x2000;  // up and right
  for (int i = 0; i < 10; ++i) Frame();
  const float dx = n->poseCursorX - 516.0f, dy = n->poseCursorY - 190.0f;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 80.0f, 1e-3f);
  // Screen y grows downwards, so a negative offset is up.
  EXPECT_LT(dy, 0.0f);
  padState.stickMagnitude = 0.0f;
  // Letter 0 alone: item 5.
  Press(kRight);
  EXPECT_EQ(n->item, 5);
  EXPECT_EQ(n->target, 0u);
  padState.stickAngle = 0x8000;  // down
  padState.stickMagnitude = 1.0f;
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_GT(n->letters[0].poseY, 0.9f);
  // The group's last pose was stored as the default, and letter 1 keeps it while letter 0 alone is
  // moved.
  EXPECT_NEAR(n->letters[1].poseY, n->defaultPose[1], 1e-6f);
  EXPECT_LT(n->letters[1].poseY, 0.0f);
}

TEST_F(NameEntryTest, TheLineUpCentresTheLettersByTheirRadii) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  for (s32 code : {0x8250, 0x8251, 0x8252}) Type(n, code);  // radii 1, 2, 3
  n->groupPosition[0] = 5.0f;
  // The line is as wide as twice the sum of the radii, 12, and starts at -6. The centres follow as
  // -6 + 1 = -5, then -4 + 2 = -2, then 0 + 3 = 3.
  nameEntryLineUp(n);
  EXPECT_FLOAT_EQ(n->letters[0].position[0], -5.0f);
  EXPECT_FLOAT_EQ(n->letters[1].position[0], -2.0f);
  EXPECT_FLOAT_EQ(n->letters[2].position[0], 3.0f);
  EXPECT_EQ(n->groupPosition[0], 0.0f);
}

TEST_F(NameEntryTest, TheFitScalesTheLineToTheCanvasAndNoExtentSetsNoLimit) {
  NameEntryRecord* n = Open(0);  // the small canvas, 128 x 128
  ASSERT_NE(n, nullptr);
  for (s32 code : {0x8250, 0x8251, 0x8252}) Type(n, code);  // S = 6, M = 3
  // An unusual screen and a moved matrix are set first, so any change the fit leaves behind is
  // visible in the comparison.
  const ScreenRecord other = {300, 100, 100, 50, 50};
  kpSetScreenUnscaled(&other);
  kpPushMatrixEx();
  kpTranslate(nullptr, 1.0f, 2.0f, 3.0f);
  const Matrix44 current = *kpMatrixStack().current;
  const s32 depth = kpMatrixStack().depth;
  nameEntryFitScale(n);
  // The fit runs in the exec pass: it leaves the screen and the matrix stack as they were.
  EXPECT_EQ(kpGetScreenRecord()->distance, 300.0f);
  EXPECT_EQ(kpGetScreenRecord()->centreX, 50.0f);
  EXPECT_EQ(kpMatrixStack().depth, depth);
  EXPECT_EQ(std::memcmp(kpMatrixStack().current, &current, sizeof current), 0);
  kpPopMatrixEx();
  // At 45 degrees the projection distance is 640 / (2 tan 22.5 degrees) and the line stands 50 away.
  const float d = 640.0f / (2.0f * std::tan(3.14159265f / 8.0f));
  // The line's half width and half height as they appear on the canvas, about 92.7 and 46.4. The
  // width is the tighter of the two: 64 / 92.7 * 1.6 is about 1.10.
  const float ex = 6.0f * d / 50.0f, ey = 3.0f * d / 50.0f;
  const float fit = std::min(64.0f / ex * 1.6f, 64.0f / ey * 1.6f);
  // Scales are stored as exponents in steps of 30 to the doubling, so 0 means full size and a
  // factor of 1.10 is stored as about 4.3.
  EXPECT_NEAR(n->groupScale[0], 30.0f * std::log2(fit), 0.05f);
  EXPECT_EQ(n->groupScale[1], n->groupScale[0]);
  // The undo copy follows the fit, so an undo returns to the fitted scale and not to the one
  // before it.
  EXPECT_EQ(n->undoScale[2], n->groupScale[0]);
  // Letters without shapes (glyphs not loaded) have no extent: the scale stays 1.
  for (u32 k = 0; k < n->count; ++k) {
    cloneFree(n->letters[k].shape);
    // The pointer is cleared with its clone, or the name entry would later use and free a block
    // that is back in the pool.
    n->letters[k].shape = nullptr;
  }
  n->letters[1].scale[0] = 7.0f;
  nameEntryFitScale(n);
  for (float s : n->groupScale) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(n->letters[1].scale[0], 0.0f);
}

TEST_F(NameEntryTest, TheRenderFlushesTheLettersIntoSlotThreeAndPutsTheScreenBack) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  Type(n, 0x8260);
  const ScreenRecord before = *kpGetScreenRecord();
  const ScreenRecord other = {300, 100, 100, 50, 50};
  kpSetScreenUnscaled(&other);
  kpSetBackColor(0xFF010203u);
  // Cleared just before the press, so the render target calls counted below come from this one
  // frame.
  dev()->ClearRecords();
  n->item = kKeyEditor;
  Press(kA);
  EXPECT_EQ(host_->screen, kToolsScreenEditor);
  EXPECT_EQ(n->savedInsertion, 1u);
  EXPECT_EQ(dev()->CountCalls("SetRenderTarget", 0), 2u);  // into slot 3's texture and back
  EXPECT_EQ(kpGetBackColor(), 0xFF323232u);
  const ScreenRecord after = *kpGetScreenRecord();
  // The screen is compared with the one in force before the odd values were set, so neither those
  // nor the canvas view may remain after the render.
  EXPECT_EQ(after.distance, before.distance);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.centreX, before.centreX);
  EXPECT_EQ(after.centreY, before.centreY);
}

TEST_F(NameEntryTest, TheKeyboardScreenDrawsItsCursorAndFixesTheKanaKeysOnce) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  const SpriteSet* keys = graffitiToolsSpriteSet(kSetKanaKeys);
  const SpriteSet* labels = graffitiToolsSpriteSet(kSetKanaLabels);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->count, 62);
  // The adjustment moves the third label from 10 to -200 and takes one key off the count. The
  // count doubles as the mark that it has been done, so a set that already has 62 keys is left
  // alone.
  EXPECT_EQ(labels->entries[2].y, -200.0f);
  labels->entries[2].y = 10.0f;
  Frame();
  EXPECT_EQ(labels->entries[2].y, 10.0f);  // done once: the count is 62 now
  struct Case {
    s32 item;
    u32 colour;  // of the cursor drawn
  };
  auto colours = [&] {
    std::vector<u32> out;
    for (const auto& strip : Strips())
      if (!strip.v.empty()) out.push_back(strip.v[0].colour);
    return out;
  };
  // Items 30, 58 and 0 are keys of one, two and three cells. The cursor of the narrow key keeps
  // its sprite colour, while the wider ones are drawn in 0xFF00DC00 and not in their own.
  for (const Case& c : {Case{30, kCursorOne}, Case{58, 0xFF00DC00u}, Case{0, 0xFF00DC00u}}) {
    SCOPED_TRACE(c.item);
    n->item = c.item;
    Frame();
    const std::vector<u32> drawn = colours();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), c.colour), drawn.end());
    // Without letters the done key is greyed over.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 0xFF969696u), drawn.end());
  }
  Type(n, 0x8260);
  n->item = 30;
  Frame();
  const std::vector<u32> drawn = colours();
  EXPECT_EQ(std::find(drawn.begin(), drawn.end(), 0xFF969696u), drawn.end());
}

TEST_F(NameEntryTest, TheConfirmationsYesLeavesFromTheKeyboardAndResetsFromThePoseScreen) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  Type(n, 0x8260);
  n->item = kKeyDone;
  Press(kA);
  ASSERT_EQ(n->mode, kNameModePose);
  // A turned letter and another view are set up first, so the reset has something to undo.
  n->letters[0].rotation[1] = 500;
  n->viewChoice = 3;
  n->item = 2;
  Press(kA);
  ASSERT_EQ(n->mode, kNameModeConfirm);
  EXPECT_EQ(n->returnMode, kNameModePose);
  Press(kLeft);
  EXPECT_EQ(n->dialogChoice, 0);
  // B never confirms: on yes it only moves the choice to no, and the dialog stays open.
  Press(kB);  // B on yes moves to no
  EXPECT_EQ(n->dialogChoice, 1);
  Press(kLeft);
  Press(kA);
  // Yes returns to the keyboard with the poses and the view reset but the typed letters kept.
  EXPECT_EQ(n->mode, kNameModeKeys);
  EXPECT_EQ(n->letters[0].rotation[1], 0);
  EXPECT_EQ(n->viewAngle, 45.0f);
  EXPECT_EQ(n->target, 1u);  // the saved insertion point
  EXPECT_EQ(n->count, 1u);
  n->item = kKeyBack;
  Press(kA);
  ASSERT_EQ(n->returnMode, kNameModeKeys);
  Press(kLeft);
  Press(kA);
  EXPECT_EQ(host_->screen, kToolsScreenSizeMenu);
}

// The arrangement screens, entered from the pose screen.
class NameArrangeTest : public NameEntryTest {
 protected:
  // Leaves the name entry in the arrangement menu with the given letters loaded. An empty list is
  // allowed and gives a menu without letters.
  NameEntryRecord* Arrange(std::initializer_list<s32> codes) {
    NameEntryRecord* n = Open();
    if (n == nullptr) return nullptr;
    for (s32 c : codes) Type(n, c);
    if (n->count > 0) {
      n->item = kKeyDone;
      Press(kA);
    } else {
      nameEntryEnterPose(n);  // the done key is hidden
    }
    n->item = 3;
    Press(kA);
    EXPECT_EQ(n->mode, kNameModeMenu);
    return n;
  }
};

TEST_F(NameArrangeTest, ToolChangesAreClampedToTheirLimits) {
  NameEntryRecord* n = Arrange({0x8260, 0x8261});
  ASSERT_NE(n, nullptr);
  // The limits are 80, 20 and 50 for moves along x, y and z. A scale goes from -60 to 60 for a
  // letter and up to 120 for the group, which at 30 to the doubling means from a quarter to 4 and
  // 16 times the size.
  struct Case {
    s32 tool;     // 0 move, 1 scale
    bool letter;  // letter 0, else the group
    s32 angle;
    s32 axis;
    float limit;
  };
  const Case cases[] = {
      {0, true, 0x4000, 0, 80.0f},   {0, false, 0xC000, 0, -80.0f}, {0, true, 0, 1, 20.0f},
      {0, false, 0x8000, 1, -20.0f}, {1, true, 0x4000, 0, 60.0f},   {1, false, 0x4000, 0, 120.0f},
      {1, true, 0xC000, 0, -60.0f},  {1, false, 0x8000, 1, -60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tool << c.letter << " " << c.angle);
    n->mode = kNameModeMenu;
    n->item = c.tool;
    // The group scale is cleared because it divides the step of a letter's move; a value left by
    // an earlier case would change how far the frames below carry it.
    for (float& s : n->groupScale) s = 0.0f;
    Press(kA);
    // The tool items have the same order as the modes that follow kNameModeMove, so the mode is
    // found by adding.
    ASSERT_EQ(n->mode, kNameModeMove + c.tool);
    if (c.letter) Press(kRight);  // from the group (8) to letter 0 (10)
    EXPECT_EQ(n->target, c.letter ? 0u : 2u);
    padState.stickAngle = c.angle;
    padState.stickMagnitude = 1.0f;
    for (int i = 0; i < 400; ++i) Frame();
    padState.stickMagnitude = 0.0f;
    const float* v = c.tool == 0 ? (c.letter ? n->letters[0].position : n->groupPosition)
                                 : (c.letter ? n->letters[0].scale : n->groupScale);
    EXPECT_FLOAT_EQ(v[c.axis], c.limit);
    // The z axis by the triggers, within its limit.
    padState.trigger2 = 255;
    for (int i = 0; i < 300; ++i) Frame();
    padState.trigger2 = 0;
    EXPECT_FLOAT_EQ(v[2], c.tool == 0 ? 50.0f : (c.letter ? 60.0f : 120.0f));
    // Undo restores all three axes from the copy, including the z value changed by the trigger.
    Press(kY);  // undo
    const float* undo = c.tool == 0 ? n->undoPosition : n->undoScale;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], undo[i]);
  }
}

TEST_F(NameArrangeTest, TheEveryLetterItemOnlyInRotateMode) {
  NameEntryRecord* n = Arrange({0x8260});
  ASSERT_NE(n, nullptr);
  struct Case {
    s32 tool;
    s32 item;
    u32 pad;
    s32 item2;
  };
  // Item 8 is the group, 9 every letter, 10 onwards the single letters and 17 the reset. With one
  // letter typed, right from 10 passes over the unused letter items to 17, and left from 8 stays
  // there.
  const Case cases[] = {
      {0, 8, kRight, 10}, {0, 10, kLeft, 8},   {2, 8, kRight, 9},  {2, 9, kRight, 10},
      {2, 10, kLeft, 9},  {0, 10, kRight, 17}, {0, 17, kLeft, 10}, {1, 8, kLeft, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tool << " " << c.item << " " << c.pad);
    n->mode = kNameModeMove + c.tool;
    n->item = c.item;
    Press(c.pad);
    EXPECT_EQ(n->item, c.item2);
  }
}

TEST_F(NameArrangeTest, ALetterMovesAsFarOnScreenUnderAGroupScaleOfTwo) {
  NameEntryRecord* n = Arrange({0x8260, 0x8261});
  ASSERT_NE(n, nullptr);
  n->item = 0;
  Press(kA);
  Press(kRight);  // letter 0
  ASSERT_EQ(n->target, 0u);
  std::vector<float> screen;
  // An exponent of 30 doubles the group, so the letter's own step has to halve, from 0.5 to 0.25,
  // to cover the same distance on screen.
  for (float exponent : {0.0f, 30.0f}) {
    for (float& s : n->groupScale) s = exponent;
    const float x0 = n->letters[0].position[0];
    padState.stickAngle = 0x4000;
    padState.stickMagnitude = 1.0f;
    Frame();
    padState.stickMagnitude = 0.0f;
    screen.push_back((n->letters[0].position[0] - x0) * std::exp2(exponent / 30.0f));
  }
  EXPECT_FLOAT_EQ(screen[0], 0.5f);
  EXPECT_FLOAT_EQ(screen[1], 0.5f);
}

TEST_F(NameArrangeTest, TheEveryLetterUndoRemovesOnlyTheCommonTurn) {
  NameEntryRecord* n = Arrange({0x8260, 0x8261});
  ASSERT_NE(n, nullptr);
  n->item = 2;
  Press(kA);
  ASSERT_EQ(n->mode, kNameModeRotate);
  n->letters[0].rotation[0] = 100;
  n->letters[1].rotation[0] = 3000;
  n->letters[1].rotation[1] = -50;
  // Only letter 0's rotation is copied. Undo takes the turn as the difference between letter 0 now
  // and the copy and subtracts it from every letter, which is how letter 1 gets back its own 3000.
  Press(kRight);  // item 9: the copy is letter 0's rotation
  ASSERT_EQ(n->target, kNameTargetEveryLetter);
  padState.stickAngle = 0;  // up: x turns by -m
  padState.stickMagnitude = 1.0f;
  Frames(5);
  padState.stickMagnitude = 0.0f;
  EXPECT_NE(n->letters[0].rotation[0], 100);
  // Both letters turn by the same amount, so their starting difference of 3000 - 100 stays.
  EXPECT_EQ(n->letters[1].rotation[0] - n->letters[0].rotation[0], 2900);
  Press(kY);
  EXPECT_EQ(n->letters[0].rotation[0], 100);
  EXPECT_EQ(n->letters[1].rotation[0], 3000);
  EXPECT_EQ(n->letters[1].rotation[1], -50);
}

TEST_F(NameArrangeTest, WithoutLettersTheToolsChangeNothingButTheResetStillResets) {
  NameEntryRecord* n = Arrange({});
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->count, 0u);
  n->item = 0;
  Press(kA);
  ASSERT_EQ(n->mode, kNameModeMove);
  padState.stickAngle = 0x4000;
  padState.stickMagnitude = 1.0f;
  Frames(5);
  padState.stickMagnitude = 0.0f;
  // The group is still the target, but without letters the stick must not move it, or the next
  // letter typed would appear off centre.
  EXPECT_EQ(n->groupPosition[0], 0.0f);
  Press(kRight);  // no letters and no every-letter item: the reset
  EXPECT_EQ(n->item, 17);
  n->groupPosition[1] = 3.0f;
  Press(kA);
  EXPECT_EQ(n->groupPosition[1], 0.0f);
}

TEST_F(NameArrangeTest, TheFontStepWrapsAndTheViewResetGivesFortyFiveDegrees) {
  NameEntryRecord* n = Arrange({0x8260});
  ASSERT_NE(n, nullptr);
  n->item = 4;
  Press(kA);
  ASSERT_EQ(n->mode, kNameModeFont);
  EXPECT_EQ(n->item, 18);
  Press(kLeft);
  EXPECT_EQ(n->font, 127);
  // The font items start at 18, so the item is the font number plus 18, and left from font 0 wraps
  // to 127.
  EXPECT_EQ(n->item, 145);
  EXPECT_EQ(n->fontList, nullptr);  // drawn untextured until the font loads
  Press(kRight);
  EXPECT_EQ(n->font, 0);
  EXPECT_EQ(n->item, 18);
  Press(kA);  // back to the menu on the font tool
  EXPECT_EQ(n->mode, kNameModeMenu);
  EXPECT_EQ(n->item, 4);
  n->item = 3;
  Press(kA);
  ASSERT_EQ(n->mode, kNameModeViewAngle);
  Press(kRight);
  Press(kRight);
  EXPECT_EQ(n->viewChoice, 2);
  EXPECT_EQ(n->viewAngle, 100.0f);
  // The view choices take items 18 to 21, and the reset at 17 follows the last of them.
  Press(kRight);
  Press(kRight);  // from 21 to the reset item
  EXPECT_EQ(n->item, 17);
  Press(kA);
  EXPECT_EQ(n->viewChoice, 0);
  // The reset changes the choice; the angle is taken from it in the frame after.
  Frame();
  EXPECT_EQ(n->viewAngle, 45.0f);
}

TEST_F(NameArrangeTest, TheFontSampleShowsTheFontsCellOfTheTwoSheets) {
  NameEntryRecord* n = Arrange({0x8260});
  ASSERT_NE(n, nullptr);
  SpriteSet* sample = graffitiToolsSpriteSet(kSetFontSample);
  ASSERT_NE(sample, nullptr);
  sample->entries[0].texture = 5;
  // The size of one cell: eight cells to a row and eight rows to a sheet.
  sample->entries[0].u1 = sample->entries[0].v1 = 0.125f;
  n->item = 4;
  Press(kA);
  ASSERT_EQ(n->mode, kNameModeFont);
  struct Case {
    s32 font;
    float u, v;  // the cell's top-left texture coordinates
  };
  // Font f is shown by cell f - 1 counted over both sheets, with font 0 wrapping to the last. Font
  // 9 is cell 8, the start of the second row, and font 66 is cell 65, the second cell of the
  // second sheet.
  for (const Case& c : {Case{0, 0.875f, 0.875f}, Case{1, 0, 0}, Case{9, 0, 0.125f}, Case{64, 0.875f, 0.875f},
                        Case{66, 0.125f, 0}, Case{127, 0.75f, 0.875f}}) {
    SCOPED_TRACE(c.font);
    n->font = c.font;
    n->item = c.font + 18;
    Frame();
    bool found = false;
    for (const auto& strip : Strips()) {
      // The sample sprite spans x from 100 to 140, so strips whose first vertex is at neither edge
      // belong to something else.
      if (strip.v.empty() || (std::fabs(strip.v[0].x - 100.0f) > 1.0f && std::fabs(strip.v[0].x - 140.0f) > 1.0f))
        continue;
      float u = 1e9f, v = 1e9f;
      for (const QueueVertex& q : strip.v) u = std::min(u, q.u), v = std::min(v, q.v);
      EXPECT_NEAR(u, c.u, 1e-4f);
      EXPECT_NEAR(v, c.v, 1e-4f);
      EXPECT_EQ(strip.v[0].colour, 0xFFFFFFFFu);
      found = true;
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(NameEntryTest, AGlyphLoadDiesWithTheNameEntry) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  n->item = 30;
  Press(kA);
  ASSERT_NE(taskGet(kTaskIdGlyphLoad), nullptr);
  // The kill comes while a read is under way. The glyph load and its loader have to go as well,
  // since the letter they would write into is part of the freed record.
  taskKill(&n->task);
  Frames(30);  // the sanitizer build sees any write into the freed record
  EXPECT_EQ(taskGet(kTaskIdNameEntry), nullptr);
  EXPECT_EQ(taskGet(kTaskIdGlyphLoad), nullptr);
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
}

TEST_F(NameArrangeTest, TheMenuKeysOpenTheToolsThePoseScreenTheEditorAndTheExport) {
  NameEntryRecord* n = Arrange({0x8260, 0x8261});
  ASSERT_NE(n, nullptr);
  struct Case {
    s32 item;
    u32 pad;
    s32 mode, item2, screen;
    fetest::SoundCall sound;
  };
  // A sound type of 0 stands for no sound. B on a tool only moves the cursor to item 6, silently,
  // and B there goes back to the pose screen.
  const Case cases[] = {
      {0, kA, kNameModeMove, 8, kToolsScreenLettering, {1, 0, 1}},
      {2, kA, kNameModeRotate, 8, kToolsScreenLettering, {1, 0, 1}},
      {3, kA, kNameModeViewAngle, 18, kToolsScreenLettering, {1, 0, 1}},
      {4, kA, kNameModeFont, 18, kToolsScreenLettering, {1, 0, 1}},
      {6, kA, kNameModePose, 0, kToolsScreenLettering, {1, 0, 3}},
      {5, kA, kNameModeMenu, 5, kToolsScreenEditor, {1, 0, 1}},
      {7, kA, kNameModeMenu, 7, kToolsScreenExportLettering, {2, 1, 4}},
      {3, kB, kNameModeMenu, 6, kToolsScreenLettering, {0, 0, 0}},
      {6, kB, kNameModePose, 0, kToolsScreenLettering, {1, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " " << c.pad);
    n->mode = kNameModeMenu;
    n->item = c.item;
    n->target = kNameTargetNone;
    host_->screen = kToolsScreenLettering;
    fetest::Calls().sounds.clear();
    padState.pressed = c.pad;
    // The exec is called directly and not through a frame, so the host does not act on the new
    // screen number before it is checked.
    nameEntryExec(&n->task);
    padState.pressed = 0;
    EXPECT_EQ(n->mode, c.mode);
    EXPECT_EQ(n->item, c.item2);
    EXPECT_EQ(host_->screen, c.screen);
    const std::vector<fetest::SoundCall> sounds =
        c.sound.type != 0 ? std::vector<fetest::SoundCall>{c.sound} : std::vector<fetest::SoundCall>{};
    EXPECT_EQ(fetest::Calls().sounds, sounds);
    if (c.mode == kNameModeMove || c.mode == kNameModeRotate) {
      // The tools open on the group, whose target value is the letter count.
      EXPECT_EQ(n->target, 2u);
    }
  }
}

TEST_F(NameEntryTest, ThePoseScreensKeys) {
  NameEntryRecord* n = Open();
  ASSERT_NE(n, nullptr);
  Type(n, 0x8260);
  Type(n, 0x8261);
  n->item = kKeyDone;
  Press(kA);
  ASSERT_EQ(n->mode, kNameModePose);
  struct Case {
    s32 item;
    u32 pad;
    s32 mode, item2, screen;
    u32 target;
  };
  // Items 0 to 3 are the screen's own keys, 4 onwards the targets and 12 the reset. Leaving a
  // target with A or B returns to item 0 without a target, and B on the other keys goes to item 2
  // first, where a second B asks for confirmation.
  const Case cases[] = {
      {1, kA, kNameModePose, 1, kToolsScreenEditor, kNameTargetNone},
      {2, kA, kNameModeConfirm, 2, kToolsScreenLettering, kNameTargetNone},
      {3, kA, kNameModeMenu, 0, kToolsScreenLettering, kNameTargetNone},
      {12, kA, kNameModePose, 12, kToolsScreenLettering, 2},  // the reset: the group back to the centre
      {7, kA, kNameModePose, 0, kToolsScreenLettering, kNameTargetNone},
      {3, kB, kNameModePose, 2, kToolsScreenLettering, kNameTargetNone},
      {7, kB, kNameModePose, 0, kToolsScreenLettering, kNameTargetNone},
      {2, kB, kNameModeConfirm, 2, kToolsScreenLettering, kNameTargetNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " " << c.pad);
    n->mode = kNameModePose;
    n->item = c.item;
    n->target = kNameTargetNone;
    // Seeded so that the reset row has a default pose to clear, and layoutKept starts at 0 so that
    // entering the menu is seen to set it.
    n->defaultPose[0] = 0.5f;
    n->layoutKept = 0;
    host_->screen = kToolsScreenLettering;
    padState.pressed = c.pad;
    nameEntryExec(&n->task);
    padState.pressed = 0;
    EXPECT_EQ(n->mode, c.mode);
    EXPECT_EQ(n->item, c.item2);
    EXPECT_EQ(host_->screen, c.screen);
    if (c.mode == kNameModeConfirm) {
      EXPECT_EQ(n->returnMode, kNameModePose);
    }
    if (c.mode == kNameModeMenu) {
      EXPECT_EQ(n->layoutKept, 1);
      EXPECT_EQ(n->savedPoseTarget, kNameTargetNone);
    }
    if (c.mode == kNameModeMenu || c.mode == kNameModeConfirm) {
      EXPECT_EQ(n->target, kNameTargetNone);
      // The menu and the dialog leave no target, so the checks on the target and the reset below
      // do not apply to them.
      continue;
    }
    EXPECT_EQ(n->target, c.target);
    if (c.item == 12) {
      EXPECT_EQ(n->defaultPose[0], 0.0f);
      EXPECT_EQ(n->letters[1].poseX, 0.0f);
      EXPECT_EQ(n->poseCursorX, 516.0f);
    }
  }
}

TEST(NameEntryBoxes, EachScreenBoxClipsToItsCells) {
  struct Case {
    s32 box, size;
    NameScissor cells;
  };
  // The rows go by box and then by canvas size. A larger canvas widens the span of columns while
  // the rows stay the same: the keyboard box goes from columns 8 to 11, to 6 to 13, to 2 to 17,
  // with rows 3 to 6 throughout.
  const Case cases[] = {
      {kNameBoxKeyboard, 0, {8, 3, 11, 6}},    {kNameBoxKeyboard, 1, {6, 3, 13, 6}},
      {kNameBoxKeyboard, 2, {2, 3, 17, 6}},    {kNameBoxPose, 0, {5, 4, 7, 6}},
      {kNameBoxPose, 1, {4, 4, 9, 6}},         {kNameBoxPose, 2, {1, 4, 12, 6}},
      {kNameBoxArrangement, 0, {8, 4, 11, 7}}, {kNameBoxArrangement, 2, {2, 4, 17, 7}},
      {kNameBoxRender, 0, {0, 0, 3, 3}},       {kNameBoxRender, 2, {0, 0, 15, 3}},
      {kNameBoxPreview, 0, {13, 3, 17, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box << " " << c.size);
    const NameScissor s = nameEntryScissorCells(nameEntryScreenBoxes[c.box][c.size]);
    EXPECT_EQ(s.left, c.cells.left);
    EXPECT_EQ(s.top, c.cells.top);
    EXPECT_EQ(s.right, c.cells.right);
    EXPECT_EQ(s.bottom, c.cells.bottom);
  }
}

}  // namespace
