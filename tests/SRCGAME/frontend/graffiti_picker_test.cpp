// The graffiti cell picker: the count caps, the cells of a row, locked designs, loads of designs and of
// the slot's files with the choice byte, the cursor held while a load is pending, the restart on a drive
// change, the grid rows of a long row and the browser counter; the text decoding and the picture copies as
// tables over data placed where a read leaves it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SRCGAME/frontend/graffitiPicker.h"
#include "graffiti_studio_fixture.h"
#include "kit/reports.h"

namespace {

using fetest::GraffitiStudioTest;

// Marks the strips drawn from set 0x120, so the grid-row test can pick the numbered files' cells
// out of the render queue by their first vertex's colour.
constexpr u32 kNumberedColour = 0xFF0A0B0Cu;

class GraffitiPickerTest : public GraffitiStudioTest {
 protected:
  void SetUp() override {
    GraffitiStudioTest::SetUp();
    catalogue_ = saveCatalogueStart(nullptr);
    Frame();
    // These three live outside the picker's record, so they would carry over from one test to the
    // next unless cleared here.
    graffitiPickerBrowserCounter = 0;
    graffitiPickerTriggerLatch = 0;
    graffitiPickerCounterShown = 0;
  }
  // The base SetUp calls this before it installs the block, so the extra sets are in place before
  // a picker can look for them. The sprites' y of 124 is the base from which the grid-row test
  // measures.
  void WriteToolsBlock(kit::ToolsBlock& b) override {
    GraffitiStudioTest::WriteToolsBlock(b);
    b.Sprites(0x120, {{336, 124, 22, 22, kNumberedColour}});
    b.Sprites(0x12C, {{336, 124, 22, 22, 0xFFFFFFFFu}});
  }
  // Looked up afresh on each call, because the task and its record disappear when B leaves the
  // picker.
  GraffitiPickerRecord* Picker() { return reinterpret_cast<GraffitiPickerRecord*>(taskGet(kTaskIdGraffitiPicker)); }
  // The host on the picker's screen, the slot scanned.
  GraffitiPickerRecord* Open() {
    // The scan happens in here, so a test must put its files into the slot before calling Open.
    SelectSlot();
    GraffitiToolsRecord* h = Host(1);
    h->screen = kToolsScreenPicker;
    // Mode 0 is the wait for the scan. The loop is bounded, so a scan that never ends fails the
    // checks below instead of hanging the test.
    for (int i = 0; i < 4 && (!Picker() || Picker()->mode == 0); ++i) Frame();
    EXPECT_NE(Picker(), nullptr);
    EXPECT_EQ(Picker()->mode, 1);
    return Picker();
  }
  // Expects mode 1 with the cursor on row 0, since it simply steps down row times and confirms. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  void OnRow(s32 row) {
    for (s32 r = 0; r < row; ++r) Press(0x20);
    Press(0x4);
    ASSERT_EQ(Picker()->mode, 2);
    ASSERT_EQ(Picker()->row, row);
  }
  // Each size has a run of 37 design bytes, so design 2 of size 1 is byte 37 + 2 = 39.
  u8& DesignByte(s32 size, s32 design) { return saveRecord().spots[37 * size + design]; }
  TaskRecord* catalogue_ = nullptr;
};

TEST_F(GraffitiPickerTest, TheCountCapsTheFileCells) {
  struct Case {
    s32 present[3];
    s32 numbered[3];
    s32 browser;
    s32 numberedShown[3];
    s32 browserShown;
  };
  // M is the file count of the fullest row. In the second case the rows hold 22 + 1, 5 and 2 + 1
  // files, so M is 23 and 23 - 23 leaves no browser files; in the third M is 3, and 25 browser
  // files are cut to 23 - 3 = 20.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 0, {0, 0, 0}, 0},
      {{1, 0, 1}, {30, 5, 2}, 4, {22, 5, 2}, 0},       // 23 - own; the largest row leaves no browser files
      {{0, 0, 0}, {3, 1, 0}, 25, {3, 1, 0}, 20},       // browser 23 - M
      {{0xFF, 0, 0}, {-1, -1, -1}, -1, {0, 0, 0}, 0},  // unknown: present counts, -1 lists none
  };
  GraffitiPickerRecord* p = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.browser);
    SaveCatalogueDevice& d = saveCatalogue()->devices[0];
    // The counts are written straight into the catalogue's first device, so the caps can be tried
    // without real files; graffitiPickerCount then derives the record's fields from them.
    for (s32 s = 0; s < 3; ++s) d.present[s] = u8(c.present[s]);
    d.small.count = c.numbered[0];
    d.large.count = c.numbered[1];
    d.extraLarge.count = c.numbered[2];
    d.browserKeys.count = c.browser;
    graffitiPickerCount(p);
    for (s32 s = 0; s < 3; ++s) {
      EXPECT_EQ(p->ownFile[s], c.present[s] != 0 ? 1 : 0) << s;
      EXPECT_EQ(p->numberedFiles[s], c.numberedShown[s]) << s;
    }
    EXPECT_EQ(p->browserFiles, c.browserShown);
    EXPECT_EQ(p->mode, 1);
  }
}

TEST_F(GraffitiPickerTest, EachCellOfARowByKind) {
  // A bare zeroed record is enough here, because the cell lookup works from the counts alone and
  // needs no running task.
  GraffitiPickerRecord p{};
  p.designCount[1] = 35;
  p.ownFile[1] = 1;
  p.numberedFiles[1] = 2;
  p.browserFiles = 3;
  struct Case {
    s32 cell;
    s32 kind, fileClass, index;
  };
  // A row runs designs, own file, numbered files, browser files. With 35 + 1 + 2 + 3 = 41 cells,
  // cell 38 is browser index 38 - 35 - 1 - 2 = 0, and cell 41 is the first one past the end. A
  // cell without a file has class -1.
  const Case cases[] = {
      {0, kPickerCellDesign, -1, 0},   {34, kPickerCellDesign, -1, 34}, {35, kPickerCellOwn, 5, 0},
      {36, kPickerCellNumbered, 2, 0}, {37, kPickerCellNumbered, 2, 1}, {38, kPickerCellBrowser, 13, 0},
      {40, kPickerCellBrowser, 13, 2}, {41, kPickerCellPast, -1, 0},    {-1, kPickerCellPast, -1, 0},
  };
  for (const Case& c : cases) {
    const PickerCell got = graffitiPickerCellOf(&p, 1, c.cell);
    EXPECT_EQ(got.kind, c.kind) << c.cell;
    EXPECT_EQ(got.fileClass, c.fileClass) << c.cell;
    EXPECT_EQ(got.index, c.index) << c.cell;
  }
  EXPECT_EQ(graffitiPickerRowCells(&p, 1), 41);
  p.designCount[0] = 37;
  p.ownFile[0] = 1;
  EXPECT_EQ(graffitiPickerCellOf(&p, 0, 37).fileClass, 4) << "the small size's own file";
}

TEST_F(GraffitiPickerTest, WithoutSaveFilesOnlyTheDesignsAndALockedOneIsRefused) {
  DesignByte(0, 3) = 0x81;  // shown and selectable
  DesignByte(0, 1) = 0x02;  // shown, not selectable
  DesignByte(0, 2) = 0x00;  // not shown
  GraffitiPickerRecord* p = Open();
  for (s32 s = 0; s < 3; ++s) EXPECT_EQ(graffitiPickerRowCells(p, s), graffitiDesignCounts[s]) << s;
  OnRow(0);
  for (s32 cell : {1, 2}) {
    // The cursor may stand on a locked design; it is the confirm that is refused, leaving ready at
    // 1, starting no task 13 and keeping the saved design number at 0.
    p->cell[0] = cell;
    Press(0x4);
    EXPECT_EQ(p->ready, 1) << cell;
    EXPECT_EQ(taskGet(13), nullptr);
    EXPECT_EQ(saveRecord().designs[0], 0) << cell;
  }
  EXPECT_EQ(p->cell[0], 2) << "the cursor rests on the locked design";
  p->cell[0] = 3;
  // An accepted choice takes two frames: this press clears ready and notes the shown cell, and the
  // next frame finds the load finished and sets ready again.
  Press(0x4);
  EXPECT_EQ(p->ready, 0);
  EXPECT_EQ(p->shownCell[0], 3);
  Frame();  // no image task runs here: the load is done at once
  EXPECT_EQ(p->ready, 1);
  EXPECT_EQ(saveRecord().designs[0], 3);
  EXPECT_NE(graffitiTextureList(2), nullptr) << "the small size's texture is built again";
}

TEST_F(GraffitiPickerTest, ChoosingTheOwnFileLoadsItsPictureAndTextsAndSetsTheCustomNumber) {
  // The title and the comment as the picker reads them: pairs of (kind, value).
  const std::string title = std::string("\x01M\x01Y", 4);
  const std::string comment = std::string("\x01O\x01K", 4);
  Put("ZUBTOK___SMA", kit::SaveFileImage(kit::GraffitiRecord(title, comment, kit::GraffitiPixels(0, 9))));
  GraffitiPickerRecord* p = Open();
  EXPECT_EQ(p->ownFile[0], 1);
  // 37 designs plus the own file make 38 cells, so the own file is cell 37. The saved custom
  // design number is the same 37, one past the last design.
  ASSERT_EQ(graffitiPickerRowCells(p, 0), 38);
  OnRow(0);
  p->cell[0] = 37;
  Press(0x4);
  EXPECT_EQ(p->ready, 0);
  const s32 before = p->cell[0];
  // The press falls in a frame where ready is still 0, which is what blocks the move; the same
  // press would otherwise step to cell 36.
  padState.pressed = 0x40;  // left while the read is pending
  Frame();
  EXPECT_EQ(p->cell[0], before) << "no cursor move while a load is pending";
  for (int i = 0; i < 5 && p->ready == 0; ++i) Frame();
  ASSERT_EQ(p->ready, 1);
  EXPECT_EQ(saveRecord().designs[0], 37);
  EXPECT_STREQ(p->title, "MY");
  // The comment is split after eight characters, so a two-character one fills only the first line
  // and the second must come out empty.
  EXPECT_STREQ(p->comment1, "OK");
  EXPECT_STREQ(p->comment2, "");
  const std::vector<u16> pixels = kit::GraffitiPixels(0, 9);
  EXPECT_EQ(std::memcmp(Image(0), pixels.data(), pixels.size() * 2), 0);
}

TEST_F(GraffitiPickerTest, ADriveChangeRestartsFromTheScan) {
  GraffitiPickerRecord* p = Open();
  OnRow(1);
  p->driveState = 0;  // drive 0 is always ready here: the last state seen says otherwise
  Frame();
  EXPECT_EQ(p->row, 0);
  EXPECT_EQ(p->driveState, 1);
  EXPECT_EQ(p->mode, 0) << "a rescan was asked for";
  Frames(2);
  EXPECT_EQ(p->mode, 1);
  // With the catalogue task gone nobody can take the rescan request, so the picker must not wait
  // in mode 0 for a scan that will not come.
  taskKill(catalogue_);
  Frame();
  p->driveState = 0;
  Frame();
  EXPECT_EQ(p->mode, 1) << "a refused rescan goes straight to the rows";
}

TEST_F(GraffitiPickerTest, ARowOfMoreThanFortyCellsDrawsFurtherGridRows) {
  GraffitiPickerRecord* p = Open();
  // Set after Open, since the count made there would overwrite them. 37 designs and the own file
  // take cells 0 to 37, so the 22 numbered files start at cell 38.
  p->numberedFiles[0] = 22;
  p->ownFile[0] = 1;
  OnRow(0);
  p->cell[0] = 0;
  Frame();
  std::vector<float> rows;
  for (const auto& s : Strips())
    if (!s.v.empty() && s.v[0].colour == kNumberedColour) rows.push_back(s.v[0].y);
  ASSERT_EQ(rows.size(), 22u);
  // Cells 38 to 59: grid rows 3, 4 and 5.
  EXPECT_FLOAT_EQ(rows.front(), 124.0f + 26.0f * 3);
  // Ten cells to a grid row fits both ends: 38 / 10 gives row 3 at y 202, and 59 / 10 gives row 5
  // at y 254.
  EXPECT_FLOAT_EQ(rows.back(), 124.0f + 26.0f * 5);
}

TEST_F(GraffitiPickerTest, TheTriggersStepTheBrowserCounterOncePerPress) {
  Open();
  OnRow(0);
  struct Step {
    s32 right, left;
    s32 counter;
  };
  // The latch is set by a frame with both triggers released.
  const Step steps[] = {{255, 0, 0},  {0, 0, 0},  {255, 0, 16}, {255, 0, 16}, {0, 0, 16},  {200, 0, 32}, {0, 0, 32},
                        {0, 255, 16}, {0, 0, 16}, {0, 255, 0},  {0, 0, 0},    {0, 255, 0}, {0, 0, 0}};
  // The first press does nothing because the latch starts at 0. A counted press moves the counter
  // by 16 and uses up the latch, so the held trigger in step 3 adds nothing; step 11 shows the
  // counter stopping at 0.
  for (size_t i = 0; i < std::size(steps); ++i) {
    padState.trigger1 = steps[i].right;
    padState.trigger2 = steps[i].left;
    Frame();
    EXPECT_EQ(graffitiPickerBrowserCounter, steps[i].counter) << i;
    EXPECT_EQ(graffitiPickerCounterShown, steps[i].counter != 0) << i;
  }
  graffitiPickerBrowserCounter = 240;
  // The latch is set by hand so that this press would count; only the upper limit keeps the
  // counter where it is.
  graffitiPickerTriggerLatch = 1;
  padState.trigger1 = 255;
  Frame();
  EXPECT_EQ(graffitiPickerBrowserCounter, 240) << "held at 240";
}

TEST_F(GraffitiPickerTest, BInTheRowsReturnsToTheTopMenu) {
  GraffitiPickerRecord* p = Open();
  OnRow(2);
  // B goes back one level at a time: from the cells to the rows, then out of the picker.
  Press(0x2);
  EXPECT_EQ(p->mode, 1);
  Press(0x2);
  EXPECT_EQ(Picker(), nullptr);
  EXPECT_EQ(graffitiTools()->screen, kToolsScreenTopMenu);
  EXPECT_EQ(graffitiTextureList(0), nullptr) << "the textures are released with the picker";
}

TEST(GraffitiPickerText, DecodingAsATable) {
  struct Case {
    std::vector<u8> stored;
    std::string text;
  };
  // Builds stored text as (kind, value) pairs of kind 1, so "AB" becomes 1, 'A', 1, 'B'.
  const auto singles = [](const std::string& s) {
    std::vector<u8> v;
    for (char c : s) v.insert(v.end(), {1, u8(c)});
    return v;
  };
  // Kinds 2 and 3 give two-byte characters with lead bytes 0x81 and 0x82 and a second byte of
  // value + 0x40: (2, 0x20) becomes 0x81 0x60, and (3, 0x01) becomes 0x82 0x41.
  const Case cases[] = {
      {singles("AB"), "AB"},
      {{2, 0x20, 3, 0x01}, "\x81\x60\x82\x41"},
      {{9, 'X', 1, 'Y'}, ""},  // an unknown kind leaves its place clear (and so ends the text)
      {{1, 0x07}, " "},        // not printable: a space
      {singles(std::string(20, 'T')), std::string(20, 'T')},  // a 40-byte title: its 20 characters
      {std::vector<u8>(40, 2), std::string(30, '\x81')},      // 20 two-byte pairs cut to 15 whole ones
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    char out[kPickerTextBytes];
    // Filled with a visible letter, so any zero found afterwards was written by the decoder.
    std::memset(out, 'Z', sizeof out);
    graffitiPickerDecodeText(out, cases[i].stored.data(), u32(cases[i].stored.size()));
    if (i == 5) {
      // 0x8142 for value 2: lead and second byte in turn.
      for (int k = 0; k < 30; ++k) EXPECT_EQ(u8(out[k]), k % 2 == 0 ? 0x81 : 0x42) << k;
      EXPECT_EQ(out[30], 0);
      EXPECT_EQ(out[31], 0);
      continue;
    }
    EXPECT_EQ(std::string(out), cases[i].text) << i;
    EXPECT_EQ(out[kPickerTextBytes - 1], 0) << i;
  }
}

class GraffitiPickerCopy : public GraffitiStudioTest {
 protected:
  // Stands in for a finished file read, so the copy can be tried with malformed data and without a
  // picker task.
  void Place(const std::vector<u8>& data) { std::memcpy(ImagePtr<u8>(kPickerReadAddress), data.data(), data.size()); }
};

TEST_F(GraffitiPickerCopy, PicturesAndTextsAsATable) {
  const std::vector<u16> pixels = kit::GraffitiPixels(0, 3);
  const auto pixelBytes = [&] {
    std::vector<u8> v(pixels.size() * 2);
    std::memcpy(v.data(), pixels.data(), v.size());
    return v;
  }();
  const auto singles = [](size_t n, char c) {
    std::string s;
    for (size_t i = 0; i < n / 2; ++i) s += std::string("\x01", 1) + c;
    return s;
  };
  struct Case {
    const char* what;
    s32 kind;
    std::vector<u8> data;
    s32 first, second;
    bool copied;
    std::string title, comment1, comment2;
  };
  std::vector<Case> cases;
  cases.push_back({"a record", kPickerCellNumbered, kit::GraffitiRecord(singles(4, 'A'), singles(6, 'B'), pixels), 0, 0,
                   true, "AA", "BBB", ""});
  cases.push_back({"a 40-byte title and a 60-byte comment", kPickerCellOwn,
                   kit::GraffitiRecord(singles(40, 'T'), singles(16, 'C') + singles(44, 'D'), pixels), 0, 0, true,
                   std::string(20, 'T'), std::string(8, 'C'), std::string(22, 'D')});
  {
    std::vector<u8> r = kit::GraffitiRecord("", "", pixels);
    // The first word of a record is its title length. This one reaches far past the data, so the
    // record has to be refused before its texts or picture are used.
    const u32 huge = 0x7FFFFFF0u;
    std::memcpy(r.data(), &huge, 4);
    cases.push_back({"a title length past the data", kPickerCellOwn, r, 0, 0, false, "", "", ""});
  }
  {
    std::vector<u8> r = kit::GraffitiRecord("", "", pixels);
    r.resize(r.size() - 600);  // the picture cut short
    cases.push_back({"a record cut short", kPickerCellNumbered, r, 0, 0, false, "", "", ""});
  }
  for (s32 first : {1, 2, 3, 0}) {
    // The first header value picks the picture's base and the second counts the blocks before it.
    // With a second value of 2 the picture starts at 0x20C0, 0x21C0 and 0x3F40 for 1, 2 and 3; for
    // 0 the second value plays no part.
    const u64 at = first == 1   ? 0x140 + 2 * 0xFC0
                   : first == 2 ? 0x240 + 2 * 0xFC0
                   : first == 3 ? 0x40 + 2 * 0x1F80
                                : 0x40;
    std::vector<u8> data(at + pixelBytes.size(), 0x55);
    std::memcpy(data.data() + at, pixelBytes.data(), pixelBytes.size());
    cases.push_back({"a browser file", kPickerCellBrowser, data, first, 2, true, "", "", ""});
  }
  // 0x140 + 255 * 0xFC0 is 1028480, well past the 262144 bytes given, so the picture would start
  // outside the data.
  cases.push_back(
      {"a browser header byte of 255", kPickerCellBrowser, std::vector<u8>(0x40000, 0x55), 1, 255, false, "", "", ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this refill the pixels of an earlier case would still be there, and a copy that did
    // nothing would pass.
    std::memset(Image(0), 0x77, pixels.size() * 2);
    Place(c.data);
    GraffitiPickerRecord p{};
    // An old title shows that the texts are cleared in the refused cases and for browser files
    // too, not only overwritten by a record's own.
    std::strcpy(p.title, "OLD");
    p.row = 0;
    kit::RecordedReports().Clear();
    EXPECT_EQ(graffitiPickerCopyPicture(&p, c.kind, c.data.size(), c.first, c.second), c.copied);
    if (c.copied) {
      EXPECT_EQ(std::memcmp(Image(0), pixels.data(), pixels.size() * 2), 0);
    } else {
      EXPECT_EQ(Image(0)[0], 0x77) << "nothing copied";
      EXPECT_FALSE(kit::RecordedReports().assertions.empty()) << "the refusal is reported";
    }
    EXPECT_EQ(std::string(p.title), c.title);
    EXPECT_EQ(std::string(p.comment1), c.comment1);
    EXPECT_EQ(std::string(p.comment2), c.comment2);
  }
}

}  // namespace
