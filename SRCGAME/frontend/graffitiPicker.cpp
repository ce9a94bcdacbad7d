/*
 * Runs the screen where the player picks which graffiti picture each of three sizes uses.
 * graffitiPickerExec steps a mode kept in the task record: mode 0 waits for the save catalogue and
 * counts files, mode 1 moves between size rows, and mode 2 moves between cells and starts loads. A
 * load spans several frames: the confirm press clears ready, and later frames finish the copy,
 * reload the texture and store the choice. Every reader of a cell number goes through
 * graffitiPickerCellOf, so drawing, input and loading agree on what a cell holds. The trigger
 * counter lives outside the record and so outlasts it.
 */
#include "SRCGAME/frontend/graffitiPicker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "BRANKEL/dv_bup.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/saveHooks.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/backupFile.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/lcd.h"
#include "SRCGAME/frontend/menuData.h"
#include "SRCGAME/frontend/saveCatalogue.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/frontend/texelPaint.h"

// Ready-made designs take the first cell numbers of a row, with file cells after them. The save
// record stores plain cell numbers, so changing a count shifts what an already stored file choice
// points at.
const s32 graffitiDesignCounts[kPickerSizes] = {37, 35, 35};
// SetUp does not touch this counter, so it keeps its value across drive changes and when the
// picker is closed and opened again.
s32 graffitiPickerBrowserCounter = 0;
// Starts at 0, so both triggers must first be seen released before a pull counts.
s32 graffitiPickerTriggerLatch = 0;
s32 graffitiPickerCounterShown = 0;

namespace {

constexpr u32 kPadBack = 0x2, kPadConfirm = 0x4, kPadStart = 0x8;
constexpr u32 kPadUp = 0x10, kPadDown = 0x20, kPadLeft = 0x40, kPadRight = 0x80;
constexpr s32 kTriggerPress = 128;
// 240 / 16 gives 15 steps, which is the number shown to the player at the top of the range.
constexpr s32 kCounterStep = 16, kCounterMax = 240;
constexpr TaskId kTaskIdDesignLoad = 13;
// The picker's sprite sets in the tools block.
constexpr u32 kSetBack = 0x104, kSetRows = 0x114, kSetRowCursor = 0x118, kSetFront = 0x130;
constexpr u32 kSetSizeLabel[kPickerSizes] = {0x108, 0x10C, 0x110};
constexpr u32 kSetNumbered = 0x120, kSetBrowser = 0x124, kSetOwn = 0x128, kSetDesign = 0x12C;
constexpr float kGridX = 336.0f, kGridY = 124.0f, kCellStep = 26.0f;
// Locked designs from this number on get a mark in the grid, while a lower one leaves its cell
// blank.
constexpr s32 kFirstLockedDesign = 34;
constexpr u32 kWhite = 0xFFFFFFFFu, kDim = 0xFF808080u, kLockColour = 0xFF666666u, kCursorColour = 0xFF00006Eu;
constexpr u32 kOutline = 0xFF787878u;
constexpr s32 kLcdPickerImage = 2;
constexpr u32 kExportHeaderBytes = 12;
constexpr u32 kCommentFirstPart = 16;

// The cast holds because the TaskRecord is the first member of GraffitiPickerRecord and
// graffitiPickerCreate asks for the size of the whole record.
GraffitiPickerRecord* Picker(TaskRecord* t) { return reinterpret_cast<GraffitiPickerRecord*>(t); }

void Sound(s32 n) { soundPlayEffect(1, nullptr, 0, 0, n, -1); }

// The graffiti texture flag of a size (set 702 shows the small size, 700 the extra large one).
s32 TextureFlag(s32 size) { return 4 >> size; }

// One byte per design, with the sizes kSaveRecordSpotLevelBytes apart. The low seven bits decide
// whether the design is drawn and can be chosen, and the top bit picks its colour. The indices are
// not checked here, so callers pass values taken from a design cell.
u8 DesignByte(s32 size, s32 design) { return saveRecord().spots[size * kSaveRecordSpotLevelBytes + design]; }

// The write stays between the begin and end calls that bracket an edit of the saved data. The
// largest cell is 59 (37 designs plus 23 file cells), which fits the byte and stays positive when
// SetUp reads it back as signed.
void SetChoice(s32 size, s32 cell) {
  savedDataEditBegin();
  saveRecord().designs[size] = u8(cell);
  savedDataEditEnd();
}

// Clearing the first character is enough, because DrawCentred skips a text that starts with zero.
void ClearTexts(GraffitiPickerRecord* p) { p->title[0] = p->comment1[0] = p->comment2[0] = 0; }

// A negative count becomes 0, so that it cannot lower the cell totals built from it.
s32 CountOf(s32 device, s32 kind) { return std::max(0, saveCatalogueCount(device, kind)); }

// A missing catalogue counts as done, otherwise mode 0 and a pending file load would wait for
// ever.
bool CatalogueDone() {
  const SaveCatalogueRecord* c = saveCatalogue();
  return c == nullptr || c->request.done == 1;
}

// Everything the picker starts from: at creation and again whenever the drive's readiness changes.
void SetUp(GraffitiPickerRecord* p) {
  p->row = 0;
  const SaveRecord& save = saveRecord();
  for (s32 s = 0; s < kPickerSizes; ++s) {
    // A stored choice below 0 (the byte is signed) puts the cursor on the first design.
    const s32 choice = s8(save.designs[s]);
    // The shown cell starts equal to the cursor, but the texts are emptied below, so a file cell
    // shows no text until it is read. As an example, a stored 0xFF reads as -1 and becomes cell 0.
    p->cell[s] = p->shownCell[s] = std::max(0, choice);
    p->designCount[s] = graffitiDesignCounts[s];
    p->ownFile[s] = p->numberedFiles[s] = 0;
  }
  p->browserFiles = 0;
  ClearTexts(p);
  p->ready = 1;
  // 7 is 4 + 2 + 1, the flags TextureFlag gives for the three sizes. graffitiPickerDestroy
  // releases the same set.
  graffitiTexturesLoad(7);
  p->device = 0;
  // If the rescan does not start there is nothing to wait for, so the picker goes straight to the
  // rows with only the ready-made designs in them.
  p->mode = saveCatalogueRescan(p->device) ? 0 : 1;
}

bool Flick(u32 mask) { return graffitiToolsStickFlags(mask) != 0; }

// Starts reading a file cell into the fixed buffer that graffitiPickerCopyPicture later takes it
// from. The old texts go first, so they cannot appear under the new cell while the read runs.
void StartRead(GraffitiPickerRecord* p, const PickerCell& c) {
  ClearTexts(p);
  saveCatalogueFileBlocks(p->device, c.fileClass, c.index);
  // A refused read leaves nothing pending: the buffer would never be filled.
  if (!ZT_CHECK_TEXT(saveCatalogueRead(p->device, c.fileClass, c.index, ImagePtr<u8>(kPickerReadAddress)) != 0,
                     "the save catalogue takes the graffiti file's read"))
    return;
  p->ready = 0;
}

// The old texture is released before the load, so that the new one is built from the image as it
// now is. Pictures copied from a file also invalidate it in between, while ready-made designs do
// not.
void ReloadTexture(s32 size, bool invalidate) {
  const s32 flag = TextureFlag(size);
  graffitiTexturesRelease(flag);
  if (invalidate) graffitiTexturesInvalidate(flag);
  graffitiTexturesLoad(flag);
}

// The pending load of the row's cell, once it is done.
void FinishLoad(GraffitiPickerRecord* p) {
  const s32 row = p->row, cell = p->cell[row];
  const PickerCell c = graffitiPickerCellOf(p, row, cell);
  if (c.kind == kPickerCellDesign) {
    // The design loader is a task of its own, and its disappearance is the sign that it has
    // finished.
    if (taskGet(kTaskIdDesignLoad) != nullptr) return;
    ReloadTexture(row, false);
    SetChoice(row, cell);
    p->ready = 1;
    return;
  }
  if (!CatalogueDone()) return;
  const SaveCatalogueRecord* catalogue = saveCatalogue();
  const s32 readSize = catalogue ? catalogue->request.readSize : 0;
  // The file's leading bytes are not part of the picture data. A read no longer than that, or no
  // catalogue at all, gives 0 bytes, which the copy then rejects instead of wrapping to a huge
  // count.
  const u64 bytes = readSize > kFileImageDataOffset ? u64(readSize - kFileImageDataOffset) : 0;
  if (graffitiPickerCopyPicture(p, c.kind, bytes, catalogue ? catalogue->request.byte68 : 0,
                                catalogue ? catalogue->request.byte64 : 0)) {
    ReloadTexture(row, true);
    SetChoice(row, cell);
  }
  p->ready = 1;
}

// The number of the text into the tools text's first "%d" (the text is data: it is never a format).
std::string WithNumber(const char* text, s32 n) {
  std::string s = text;
  const size_t at = s.find("%d");
  if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
  return s;
}

// Centres on x 464 at three-quarter scale: a text 100 wide starts at 414. Null and empty texts
// draw nothing.
void DrawCentred(const char* text, s32 y) {
  if (text == nullptr || *text == 0) return;
  textDraw(464 - textWidthScaled(text, 0.75f) / 2, y, -1.0f, text, kWhite, 0.75f, 0.75f);
}

// Draws up to three lines about the cell under the cursor. Designs take theirs from the tools
// text, files from the texts decoded at the last read, and browser files show the trigger counter.
void DrawInformation(const GraffitiPickerRecord* p) {
  const s32 row = p->row, cell = p->cell[row];
  const PickerCell c = graffitiPickerCellOf(p, row, cell);
  textSetFont(0);
  constexpr s32 kLines[3] = {48, 76, 100};
  switch (c.kind) {
    case kPickerCellDesign: {
      if ((DesignByte(row, c.index) & 0x7F) != 1) break;
      // Designs are numbered across all sizes, with one text in the first table and a pair in the
      // second. Design 3 of row 0 uses text 3, then texts 6 and 7.
      const s32 n = row * kSaveRecordSpotLevelBytes + c.index;
      DrawCentred(graffitiToolsDesignText(toolsblock::kDesignTextsFirst, n), kLines[0]);
      DrawCentred(graffitiToolsDesignText(toolsblock::kDesignTextsSecond, 2 * n), kLines[1]);
      DrawCentred(graffitiToolsDesignText(toolsblock::kDesignTextsSecond, 2 * n + 1), kLines[2]);
      break;
    }
    case kPickerCellOwn:
    case kPickerCellNumbered:
      // The record holds the texts of one file only, so they are drawn only while the cursor is on
      // the cell last confirmed in this row.
      if (p->shownCell[row] != cell) break;
      DrawCentred(p->title, kLines[0]);
      DrawCentred(p->comment1, kLines[1]);
      DrawCentred(p->comment2, kLines[2]);
      break;
    case kPickerCellBrowser: {
      DrawCentred(graffitiToolsText(64), kLines[0]);
      DrawCentred(graffitiToolsText(65), kLines[1]);
      const s32 step = graffitiPickerBrowserCounter / kCounterStep;
      // Text 67 is for a counter at 0, text 68 for the maximum and text 66 for values between. A
      // counter of 80 is step 5 and uses text 66, while 240 is step 15 and uses text 68.
      const s32 text = graffitiPickerCounterShown == 0 ? 67 : step == kCounterMax / kCounterStep ? 68 : 66;
      if (const char* format = graffitiToolsText(text)) DrawCentred(WithNumber(format, step).c_str(), kLines[2]);
      break;
    }
    default: break;
  }
}

}  // namespace

// The browser files are added to every row, since they belong to no size. An invalid row has no
// cells.
s32 graffitiPickerRowCells(const GraffitiPickerRecord* p, s32 row) {
  if (row < 0 || row >= kPickerSizes) return 0;
  return p->designCount[row] + p->ownFile[row] + p->numberedFiles[row] + p->browserFiles;
}

// Turns a cell number into its content by walking the groups in order: designs, own file, numbered
// files, browser files. With 37 designs, an own file, two numbered files and one browser file,
// cell 36 is design 36, 37 the own file, 38 and 39 are numbered files 0 and 1, 40 is browser file
// 0 and 41 is past the end. Adding the row to a file class relies on the classes of the three
// sizes being consecutive.
PickerCell graffitiPickerCellOf(const GraffitiPickerRecord* p, s32 row, s32 cell) {
  if (row < 0 || row >= kPickerSizes || cell < 0) return {kPickerCellPast, -1, 0};
  const s32 n = p->designCount[row], own = p->ownFile[row], numbered = p->numberedFiles[row];
  if (cell < n) return {kPickerCellDesign, -1, cell};
  if (cell < n + own) return {kPickerCellOwn, kFileClassSmallFixed + row, 0};
  if (cell < n + own + numbered) return {kPickerCellNumbered, kFileClassSmall + row, cell - n - own};
  if (cell < n + own + numbered + p->browserFiles)
    return {kPickerCellBrowser, kFileClassBrowserKey, cell - n - own - numbered};
  return {kPickerCellPast, -1, 0};
}

void graffitiPickerDecodeText(char* out, const u8* stored, u32 length) {
  // The whole text starts clear, so a single-byte text ends at its last character rather than showing
  // what an earlier text left between there and the closing zero.
  constexpr u32 kLast = kPickerTextBytes - 1;
  std::memset(out, 0, kPickerTextBytes);
  // Each character is stored as two bytes, so length counts stored bytes and a trailing odd byte
  // is ignored.
  for (u32 i = 0; i < length / 2; ++i) {
    const u8 kind = stored[2 * i], value = stored[2 * i + 1];
    if (kind == 1) {
      if (i < kLast) out[i] = char(pickerSingleByteChars[value]);
    } else if (kind == 2 || kind == 3) {
      // Only whole characters: a lead byte without its second byte would take the closing zero with it.
      if (2 * i + 1 >= kLast) continue;
      const u16 code = (kind == 2 ? pickerDoubleByteCharsA : pickerDoubleByteCharsB)[value];
      out[2 * i] = char(code >> 8);
      out[2 * i + 1] = char(code);
    }
  }
  out[std::min(length, kLast)] = 0;
}

// The texts are emptied before any check, so each failing path leaves them blank. Nothing is
// written to the graffiti image until the whole picture is known to fit.
bool graffitiPickerCopyPicture(GraffitiPickerRecord* p, s32 kind, u64 bytes, s32 first, s32 second) {
  const s32 size = p->row;
  ClearTexts(p);
  if (size < 0 || size >= kPickerSizes) return false;
  const u8* data = ImagePtr<const u8>(kPickerReadAddress);
  // The caller's count is also capped by what is left of the memory image from the read address
  // on.
  bytes = std::min<u64>(bytes, host::ImageBytesFrom(data));
  const u64 pixelBytes = u64(kGraffitiImagePixels[size]) * 2;
  // Reads a 32-bit value without needing alignment. Offsets are 64-bit, so a huge length taken
  // from the file cannot wrap round and pass the test.
  const auto word = [&](u64 at, u32* v) {
    if (at + 4 > bytes) return false;
    std::memcpy(v, data + at, 4);
    return true;
  };
  u64 pixels = 0;
  if (kind == kPickerCellOwn || kind == kPickerCellNumbered) {
    u32 title = 0, comment = 0;
    // The file holds a title length, the title, a comment length, the comment, four more bytes and
    // then the pixels. The second length is found through the first, so the order of these tests
    // matters. With two 32-byte texts the comment length is at 36, the comment at 40 and the
    // pixels at 76.
    const bool whole = word(0, &title) && word(4ull + title, &comment) &&
                       kExportHeaderBytes + u64(title) + comment + pixelBytes <= bytes;
    if (!ZT_CHECK_TEXT(whole, "the graffiti file's texts and picture inside the data read")) return false;
    graffitiPickerDecodeText(p->title, data + 4, title);
    const u8* stored = data + 8 + title;
    // A comment over 16 stored bytes is split after its eighth character pair to fill two lines.
    if (comment > kCommentFirstPart) {
      graffitiPickerDecodeText(p->comment1, stored, kCommentFirstPart);
      graffitiPickerDecodeText(p->comment2, stored + kCommentFirstPart, comment - kCommentFirstPart);
    } else {
      graffitiPickerDecodeText(p->comment1, stored, comment);
      p->comment2[0] = 0;
    }
    pixels = kExportHeaderBytes + u64(title) + comment;
  } else if (kind == kPickerCellBrowser) {
    const u64 s = u64(u8(second));
    // The two header bytes decide how much data lies before the pixels. With first 1 and second 2
    // they begin at 0x140 + 2 * 0xFC0 = 0x20C0.
    switch (u8(first)) {
      case 1: pixels = 0x140 + s * 0xFC0; break;
      case 2: pixels = 0x240 + s * 0xFC0; break;
      case 3: pixels = 0x40 + s * 0x1F80; break;
      default: pixels = 0x40; break;
    }
    if (!ZT_CHECK_TEXT(pixels + pixelBytes <= bytes, "the browser file's picture inside the data read")) return false;
  } else {
    return false;
  }
  // memmove keeps the copy correct even if the read buffer and the graffiti image overlap.
  std::memmove(ImagePtr<u8>(kGraffitiImageAddress[size]), data + pixels, size_t(pixelBytes));
  return true;
}

void graffitiPickerInit(TaskRecord* task) {
  GraffitiPickerRecord* p = Picker(task);
  SetUp(p);
  // The readiness seen at the start, so that the first frame does not take it for a change.
  p->driveState = buIsDriveReady(0);
}

void graffitiPickerDestroy(TaskRecord*) { graffitiTexturesRelease(7); }

// Runs in mode 0 until the catalogue is done, then fills in the file counts and opens row
// selection.
void graffitiPickerCount(GraffitiPickerRecord* p) {
  if (!CatalogueDone()) return;
  s32 most = 0;
  for (s32 s = 0; s < kPickerSizes; ++s) {
    const s32 own = saveCatalogueCount(p->device, kFileClassSmallFixed + s);
    // However many own files are reported, the row gets one cell for them.
    p->ownFile[s] = own != -1 && own != 0 ? 1 : 0;
    p->numberedFiles[s] = std::min(CountOf(p->device, kFileClassSmall + s), kPickerFileCells - p->ownFile[s]);
    most = std::max(most, p->ownFile[s] + p->numberedFiles[s]);
  }
  // Browser files appear in every row, so their room is what the fullest row leaves. If one row
  // already has 20 file cells, at most 3 browser files are shown anywhere. The largest row is then
  // 37 + 23 = 60 cells, six full lines of ten.
  p->browserFiles = std::min(CountOf(p->device, kFileClassBrowserKey), kPickerFileCells - most);
  p->mode = 1;
}

void graffitiPickerRowInput(GraffitiPickerRecord* p) {
  const u32 pressed = padState.pressed;
  if ((pressed & kPadUp) || Flick(kPadUp)) {
    if (p->row > 0) {
      --p->row;
      Sound(0);
    }
  } else if ((pressed & kPadDown) || Flick(kPadDown)) {
    if (p->row < kPickerSizes - 1) {
      ++p->row;
      Sound(0);
    }
  }
  if (pressed & kPadConfirm) {
    p->mode = 2;
    Sound(1);
  } else if (pressed & kPadBack) {
    // Back hands the screen to the host and ends this task, so the host creates a new picker next
    // time. Start only asks the host to leave, and this task stays alive for the closing fade.
    graffitiToolsSetScreen(kToolsScreenTopMenu);
    Sound(3);
    taskKill(&p->task);
  } else if (pressed & kPadStart) {
    graffitiToolsSetScreen(kToolsScreenLeave);
    Sound(3);
  }
}

// While a load is pending the buttons are ignored, but the trigger latch at the end is still
// updated.
void graffitiPickerCellInput(GraffitiPickerRecord* p) {
  const s32 row = p->row;
  if (p->ready == 0) {
    FinishLoad(p);
  } else {
    const u32 pressed = padState.pressed;
    const s32 total = graffitiPickerRowCells(p, row);
    s32& cell = p->cell[row];
    const auto move = [&](bool can, s32 by) {
      if (!can) return;
      cell += by;
      Sound(0);
    };
    // One chain, so at most one move happens per frame. Left and right run on across line ends,
    // from cell 10 to 9, and nothing wraps at the ends of the row.
    if ((pressed & kPadLeft) || graffitiToolsRepeat(kPadLeft) || Flick(kPadLeft))
      move(cell > 0, -1);
    else if ((pressed & kPadRight) || graffitiToolsRepeat(kPadRight) || Flick(kPadRight))
      move(cell < total - 1, 1);
    else if ((pressed & kPadUp) || graffitiToolsRepeat(kPadUp) || Flick(kPadUp))
      move(cell >= kPickerColumns, -kPickerColumns);
    else if ((pressed & kPadDown) || graffitiToolsRepeat(kPadDown) || Flick(kPadDown))
      move(cell < total - kPickerColumns, kPickerColumns);

    if (pressed & kPadConfirm) {
      const PickerCell c = graffitiPickerCellOf(p, row, cell);
      if (c.kind == kPickerCellDesign) {
        // A design whose low seven bits are not exactly 1 ignores the press without a sound.
        if ((DesignByte(row, c.index) & 0x7F) == 1) {
          // The loader numbers the sizes the other way round, so row 0 asks for 2.
          graffitiImageLoadStart(2 - row, c.index);
          ClearTexts(p);
          p->ready = 0;
          p->shownCell[row] = cell;
          Sound(1);
        }
      } else if (c.kind == kPickerCellPast) {
        Sound(1);
      } else {
        Sound(10);
        StartRead(p, c);
        p->shownCell[row] = cell;
      }
    } else if (pressed & kPadBack) {
      p->mode = 1;
      Sound(3);
    } else if (pressed & kPadStart) {
      graffitiToolsSetScreen(kToolsScreenLeave);
      // One step per pull: the latch is cleared by a step and set again only once both triggers
      // are below the threshold. A reading of exactly 128 neither steps nor rearms.
      Sound(3);
    } else if (graffitiPickerTriggerLatch) {
      if (padState.trigger1 > kTriggerPress) {
        graffitiPickerBrowserCounter = std::min(kCounterMax, graffitiPickerBrowserCounter + kCounterStep);
        graffitiPickerTriggerLatch = 0;
      } else if (padState.trigger2 > kTriggerPress) {
        graffitiPickerBrowserCounter = std::max(0, graffitiPickerBrowserCounter - kCounterStep);
        graffitiPickerTriggerLatch = 0;
      }
    }
  }
  if (padState.trigger1 < kTriggerPress && padState.trigger2 < kTriggerPress) graffitiPickerTriggerLatch = 1;
  graffitiPickerCounterShown = graffitiPickerBrowserCounter != 0;
}

void graffitiPickerExec(TaskRecord* task) {
  GraffitiPickerRecord* p = Picker(task);
  const s32 drive = buIsDriveReady(0);
  // A change in the drive makes the counted files stale, so everything is set up again before the
  // mode is looked at. The player returns to the first row.
  if (drive != p->driveState) {
    SetUp(p);
    p->driveState = drive;
  }
  switch (p->mode) {
    case 0: graffitiPickerCount(p); break;
    case 1: graffitiPickerRowInput(p); break;
    case 2: graffitiPickerCellInput(p); break;
    default: break;
  }
}

void graffitiPickerDisplay(TaskRecord* task) {
  GraffitiPickerRecord* p = Picker(task);
  // The row indexes the label table below, so it is clamped first.
  const s32 row = std::clamp(p->row, 0, kPickerSizes - 1);
  graffitiToolsDrawSet(kSetBack, 0, 0, -10.0f);
  graffitiToolsDrawSet(kSetRows, 0, 0, -9.0f);
  graffitiToolsDrawSet(kSetRowCursor, 0, 37.0f * float(row), -8.0f);
  graffitiToolsDrawSet(kSetFront, 0, 0, -7.0f);
  textSetFont(0);
  if (const char* text = graffitiToolsText(71)) textDraw(344, 280, -1.0f, text, kWhite, 0.75f, 0.75f);
  if (const char* text = graffitiToolsText(70)) textDraw(486, 280, -1.0f, text, kWhite, 0.75f, 0.75f);

  // Filtering is off for the grid's sprites and back on before the cursor and previews are drawn.
  kpSetTextureFilter(0);
  graffitiToolsDrawSet(kSetSizeLabel[row], 0, 0, -5.0f);
  const s32 total = graffitiPickerRowCells(p, row);
  for (s32 c = 0; c < total; ++c) {
    const float x = kCellStep * float(c % kPickerColumns), y = kCellStep * float(c / kPickerColumns);
    const PickerCell cell = graffitiPickerCellOf(p, row, c);
    switch (cell.kind) {
      case kPickerCellDesign: {
        const u8 design = DesignByte(row, cell.index);
        if ((design & 0x7F) != 0) {
          // One sprite set serves all the design cells, so its colour is set again before each
          // draw.
          if (SpriteSet* set = graffitiToolsSpriteSet(kSetDesign)) spriteSetColor(set, design & 0x80 ? kWhite : kDim);
          graffitiToolsDrawSet(kSetDesign, x, y, -4.0f);
        } else if (cell.index >= kFirstLockedDesign) {
          textSetFont(2);
          textDraw(s32(338.0f + x), s32(127.0f + y), -4.0f, "\x82\x21", kLockColour, 0.75f, 0.75f);
          textSetFont(0);
        }
        break;
      }
      case kPickerCellOwn: graffitiToolsDrawSet(kSetOwn, x, y, -4.0f); break;
      case kPickerCellNumbered: graffitiToolsDrawSet(kSetNumbered, x, y, -4.0f); break;
      case kPickerCellBrowser: graffitiToolsDrawSet(kSetBrowser, x, y, -4.0f); break;
      default: break;
    }
  }
  kpSetTextureFilter(1);

  if (p->mode == 2) {
    const s32 c = std::max(0, p->cell[row]);
    const float x = kGridX + kCellStep * float(c % kPickerColumns), y = kGridY + kCellStep * float(c / kPickerColumns);
    drawQuad2D(x, y, x + 22.0f, y + 22.0f, -1.0f, kCursorColour, 0);
    DrawInformation(p);
  }

  for (s32 k = 0; k < kPickerSizes; ++k) {
    const float x = 32.0f, y = 32.0f + 144.0f * float(k);
    const float width = float(graffitiSizeTable[k].textureWidth), height = float(graffitiSizeTable[k].textureHeight);
    drawQuad2D(x, y, x + width, y + height, -1.0f, kOutline, 0);
    // Texture lists run opposite to the rows, hence 2 - k. A size with no list shows just its
    // outline.
    if (TextureList* list = graffitiTextureList(2 - k)) {
      kpSetTextureList(list);
      drawQuad2D(x, y, x + width, y + height, -2.0f, kWhite, s32(0x80000060u));
    }
  }
  lcdShowImage(kLcdPickerImage);
}

TaskRecord* graffitiPickerCreate(TaskRecord* parent) {
  return taskCreate(parent, graffitiPickerExec, graffitiPickerDisplay, graffitiPickerInit, graffitiPickerDestroy,
                    sizeof(GraffitiPickerRecord), kTaskIdGraffitiPicker, 0);
}
