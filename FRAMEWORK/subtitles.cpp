#include "FRAMEWORK/subtitles.h"

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/render_element.h"
#include "FRAMEWORK/text_image.h"
#include "FRAMEWORK/xfont.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"
#include "HOST/files/files.h"

namespace {

// Subtitle files are small; a larger file is refused rather than read into memory whole.
constexpr long kMaxFileBytes = 16L * 1024 * 1024;
// A timing line is narrowed to at most this many characters before it is scanned.
constexpr int kTimingLineChars = 1000;

template <typename T>
class LineReader {
 public:
  explicit LineReader(const T* text) : at_(text) {}

  // A new copy of the text up to the next CR, LF or the end; null at the end of the text.
  std::unique_ptr<T[]> Read() {
    if (*at_ == 0) return nullptr;
    const T* start = at_;
    while (*at_ != 0 && *at_ != T('\r') && *at_ != T('\n')) ++at_;
    const size_t n = static_cast<size_t>(at_ - start);
    std::unique_ptr<T[]> line(new T[n + 1]);
    for (size_t i = 0; i < n; ++i) line[i] = start[i];
    line[n] = 0;
    if (*at_ == T('\r')) {
      ++at_;
      if (*at_ == T('\n')) ++at_;
    } else if (*at_ == T('\n')) {
      ++at_;
    }
    return line;
  }

 private:
  const T* at_;
};

template <typename T>
std::string Narrow(const T* text) {
  std::string out;
  for (const T* p = text; *p; ++p) {
    const u32 c = static_cast<u32>(static_cast<std::make_unsigned_t<T>>(*p));
    // Only ASCII may count as digits or blanks of an entry number.
    out.push_back(c < 0x80 ? static_cast<char>(c) : '\x7F');
  }
  return out;
}

// The entry-number line: a decimal number equal to the expected one, then only spaces and tabs.
template <typename T>
bool EntryNumberMatches(const T* line, unsigned long expected) {
  const std::string text = Narrow(line);
  char* end = nullptr;
  const unsigned long n = std::strtoul(text.c_str(), &end, 10);
  if (n != expected) return false;
  for (const char* p = end; *p; ++p)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

s32 Milliseconds(int h, int m, int s, int ms) {
  const s64 t = static_cast<s64>(h) * 3600000 + static_cast<s64>(m) * 60000 + static_cast<s64>(s) * 1000 + ms;
  return static_cast<s32>(t < INT32_MIN ? INT32_MIN : (t > INT32_MAX ? INT32_MAX : t));
}

bool ScanTiming(const char* line, Subtitle* entry) {
  int v[8];
  char after;
  if (std::sscanf(line, "%d:%d:%d,%d --> %d:%d:%d,%d %c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                  &after) != 8)
    return false;
  entry->startTime = Milliseconds(v[0], v[1], v[2], v[3]);
  entry->endTime = Milliseconds(v[4], v[5], v[6], v[7]);
  return true;
}

bool ScanTiming(const WideChar* line, Subtitle* entry) {
  char narrow[kTimingLineChars + 1];
  AnsiFromWide(narrow, line, kTimingLineChars + 1);
  return ScanTiming(narrow, entry);
}

s32 FrameOf(s32 ms, float fps) {
  const float f = static_cast<float>(ms) * fps * 0.001f;
  if (!(f > -2147483648.0f)) return INT32_MIN;  // also NaN
  if (f >= 2147483648.0f) return INT32_MAX;
  return static_cast<s32>(f);
}

// The entries of the text; the first line has been checked to exist. True when the text ended cleanly.
template <typename T>
bool ParseEntries(LineReader<T>& reader, std::unique_ptr<T[]> line, Subtitle* entry) {
  unsigned long expected = 1;
  for (;;) {
    if (!EntryNumberMatches(line.get(), expected)) return false;
    ++expected;
    std::unique_ptr<T[]> timing = reader.Read();
    if (!timing || !ScanTiming(timing.get(), entry)) return false;
    for (line = reader.Read(); line && line[0] != 0; line = reader.Read()) entry->AddLine(line.release());
    while (line && line[0] == 0) line = reader.Read();
    if (!line) return true;
    Subtitle* next = new Subtitle;
    next->previous = entry;
    entry->next = next;
    entry = next;
  }
}

}  // namespace

Subtitle::~Subtitle() {
  for (int i = 0; i < MAX_LINES; ++i) {
    delete[] lines[i];
    delete[] wideLines[i];
  }
  // The entries after this one go too, one at a time rather than by recursion (a list may be long).
  Subtitle* p = next;
  next = nullptr;
  while (p) {
    Subtitle* following = p->next;
    p->next = nullptr;
    delete p;
    p = following;
  }
}

bool Subtitle::AddLine(char* text) {
  if (lineCount >= MAX_LINES) {
    delete[] text;
    return false;
  }
  lines[lineCount++] = text;
  return true;
}

bool Subtitle::AddLine(WideChar* text) {
  if (lineCount >= MAX_LINES) {
    delete[] text;
    return false;
  }
  wideLines[lineCount++] = text;
  return true;
}

namespace {

// The real drawing: lines drawn with the bitmap font into text images, shown as free-standing elements.
SubtitleDrawing FontDrawing() {
  SubtitleDrawing d;
  d.openFont = [](const char* fileName) -> void* { return new XFont(fileName); };
  d.deleteFont = [](void* font) { delete static_cast<XFont*>(font); };
  d.makeLine = [](void* font, const char* text, const WideChar* wide, int* height) -> void* {
    XFont* f = static_cast<XFont*>(font);
    ImageTexture* image = wide ? MakeWideTextImage(f, wide, 0) : MakeTextImage(f, text, 0);
    if (!image) return nullptr;
    if (height) *height = static_cast<int>(image->height);
    return new RenderElement(image);
  };
  d.place = [](void* element, int anchor, u32 colour, float x, float y) {
    RenderElement* e = static_cast<RenderElement*>(element);
    e->anchor = anchor;
    e->colour = colour;
    e->x = x;
    e->y = y;
  };
  d.render = [](void* element) { static_cast<RenderElement*>(element)->Render(nullptr, 1.0f); };
  d.close = [](void* element) {
    RenderElement* e = static_cast<RenderElement*>(element);
    e->Close();
    delete e;
  };
  return d;
}

}  // namespace

SubtitleDrawing& GetSubtitleDrawing() {
  static SubtitleDrawing drawing = FontDrawing();
  return drawing;
}

Subtitles::~Subtitles() { Clear(); }

void Subtitles::HideShown() {
  const SubtitleDrawing& d = GetSubtitleDrawing();
  for (void*& e : shown) {
    if (e && d.close) d.close(e);
    e = nullptr;
  }
}

void Subtitles::Clear() {
  delete first;
  first = nullptr;
  cursor = nullptr;
  HideShown();
  if (font && GetSubtitleDrawing().deleteFont) GetSubtitleDrawing().deleteFont(font);
  font = nullptr;
  timesNotConverted = 0;
  wide = 0;
}

bool Subtitles::Load(const char* path, float fps) {
  Clear();
  if (!path) return false;
  FILE* f = host::OpenFile(path, "rb");
  if (!f) return false;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size <= 0 || !ZT_CHECK_TEXT(size <= kMaxFileBytes, "subtitle file too large") ||
      std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  // Zero units after the text end it in either width (two spare units also cover an odd byte count).
  const size_t units = static_cast<size_t>(size) / 2 + 2;
  std::unique_ptr<WideChar[]> buffer(new WideChar[units]());
  u8* bytes = reinterpret_cast<u8*>(buffer.get());
  const size_t got = std::fread(bytes, 1, static_cast<size_t>(size), f);
  std::fclose(f);
  if (got != static_cast<size_t>(size)) return false;

  bool result = false;
  if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return false;  // UTF-16 big-endian is not read
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    wide = 1;
    LineReader<WideChar> reader(buffer.get() + 1);
    std::unique_ptr<WideChar[]> line = reader.Read();
    if (!line) return false;
    timesNotConverted = 1;
    first = new Subtitle;
    result = ParseEntries(reader, std::move(line), first);
  } else {
    const char* text = reinterpret_cast<const char*>(bytes);
    // A UTF-8 byte-order mark is not part of the first entry number.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) text += 3;
    LineReader<char> reader(text);
    std::unique_ptr<char[]> line = reader.Read();
    if (!line) return false;
    timesNotConverted = 1;
    first = new Subtitle;
    result = ParseEntries(reader, std::move(line), first);
  }
  buffer.reset();

  if (timesNotConverted) {
    for (Subtitle* e = first; e; e = e->next) {
      e->startFrame = FrameOf(e->startTime, fps);
      e->endFrame = FrameOf(e->endTime, fps);
    }
    timesNotConverted = 0;
  }
  cursor = first;
  if (GetSubtitleDrawing().openFont) font = GetSubtitleDrawing().openFont(kFontName);
  return result;
}

int Subtitles::EntryCount() const {
  int n = 0;
  for (const Subtitle* e = first; e; e = e->next) ++n;
  return n;
}

int Subtitles::ShownCount() const {
  int n = 0;
  for (void* e : shown) n += e != nullptr;
  return n;
}

const Subtitle* Subtitles::Lookup(int frame) {
  if (!first) return nullptr;
  if (!cursor) cursor = first;
  while (frame < cursor->startFrame && cursor->previous) cursor = cursor->previous;
  while (frame > cursor->endFrame && cursor->next) cursor = cursor->next;
  return frame >= cursor->startFrame && frame <= cursor->endFrame ? cursor : nullptr;
}

void Subtitles::Render(int frame) {
  if (!first) return;
  const Subtitle* before = cursor;
  const Subtitle* entry = Lookup(frame);
  if (!entry || cursor != before) HideShown();
  const SubtitleDrawing& d = GetSubtitleDrawing();
  if (entry && ShownCount() == 0 && d.makeLine) {
    const int n = entry->lineCount;
    for (int i = 0; i < n; ++i) {
      int height = 0;
      void* e = d.makeLine(font, wide ? nullptr : entry->Line(i), wide ? entry->WideLine(i) : nullptr, &height);
      if (!e) continue;
      if (d.place) d.place(e, 4, 0xFFFFFFFFu, 640.0f, static_cast<float>(640 - (n - i) * height));
      shown[i] = e;
    }
  }
  if (d.render)
    for (void* e : shown)
      if (e) d.render(e);
}

Subtitles* GetSubtitles() {
  static Subtitles subtitles;
  return &subtitles;
}
