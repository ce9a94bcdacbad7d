// Subtitles of a movie: a numbered list of entries, each a time range with up to eight lines, read from a
// UTF-16LE (with byte-order mark) or 8-bit text file, turned into movie frame numbers and shown as text
// elements drawn with the subtitle font while the movie plays.
#pragma once

#include "HOST/base/types.h"

// One entry of the list; deleting an entry deletes the entries after it.
class Subtitle {
 public:
  static constexpr int MAX_LINES = 8;

  Subtitle() = default;
  virtual ~Subtitle();
  Subtitle(const Subtitle&) = delete;
  Subtitle& operator=(const Subtitle&) = delete;

  // Takes ownership of a text made with new[]; false (and the text deleted) when 8 lines are held.
  bool AddLine(char* text);
  bool AddLine(WideChar* text);
  const char* Line(int i) const { return i >= 0 && i < lineCount ? lines[i] : nullptr; }
  const WideChar* WideLine(int i) const { return i >= 0 && i < lineCount ? wideLines[i] : nullptr; }

  Subtitle* previous = nullptr;
  Subtitle* next = nullptr;
  s32 startFrame = 0;
  s32 endFrame = 0;
  s32 startTime = 0;  // milliseconds
  s32 endTime = 0;
  s32 lineCount = 0;

 private:
  char* lines[MAX_LINES] = {};
  WideChar* wideLines[MAX_LINES] = {};
};

// How shown lines reach the screen: the bitmap fonts and the element tree fill this in. Elements and fonts
// are opaque here.
struct SubtitleDrawing {
  void* (*openFont)(const char* fileName) = nullptr;
  void (*deleteFont)(void* font) = nullptr;
  // A new element whose image is the text drawn with the font (text for 8-bit files, wide for UTF-16 ones,
  // no extra width); its image height in *height. Null when none could be made.
  void* (*makeLine)(void* font, const char* text, const WideChar* wide, int* height) = nullptr;
  void (*place)(void* element, int anchor, u32 colour, float x, float y) = nullptr;
  // Draws the element with no parent matrix and alpha 1.
  void (*render)(void* element) = nullptr;
  // Closes the element and frees it (it hangs in no tree).
  void (*close)(void* element) = nullptr;
};
SubtitleDrawing& GetSubtitleDrawing();

class Subtitles {
 public:
  static constexpr int kShownLines = Subtitle::MAX_LINES;
  static constexpr const char* kFontName = "PAUSEMENU.FNT";

  Subtitles() = default;
  virtual ~Subtitles();
  Subtitles(const Subtitles&) = delete;
  Subtitles& operator=(const Subtitles&) = delete;

  // True when the whole file was read without error; after a parse error the entries before it are kept.
  bool Load(const char* path, float fps);
  void Render(int frame);
  void Clear();

  const Subtitle* First() const { return first; }
  int EntryCount() const;
  bool IsWide() const { return wide != 0; }
  // The entry whose range holds the frame (moves the cursor as Render does), or null.
  const Subtitle* Lookup(int frame);
  int ShownCount() const;
  void* Shown(int i) const { return i >= 0 && i < kShownLines ? shown[i] : nullptr; }

 private:
  void HideShown();

  Subtitle* first = nullptr;
  Subtitle* cursor = nullptr;
  u8 timesNotConverted = 0;
  void* shown[kShownLines] = {};
  void* font = nullptr;
  u8 wide = 0;
};

// The one subtitle list of the program.
Subtitles* GetSubtitles();
