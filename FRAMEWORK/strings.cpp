// The localised string table "STRINGS.STR" of the application object.
#include <cstring>

#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"

namespace {

constexpr u32 kNumStrings = 234;
constexpr u8 kNumLanguages = 8;
const WideChar kMissingString[] = u"<Missing String>";

// The texts region starts at an odd file offset (3 + N * (4 + 2L)); the file is kept one byte into its
// buffer so that every 16-bit text is aligned in memory.
constexpr u32 kLead = 1;

u32 ReadBe32(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]); }
u16 ReadBe16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }

// Every caller walks a text to its zero character, so a text is only handed out when one lies inside the
// file at the text's own alignment.
bool TerminatedInside(const u8* file, u64 start, u64 size) {
  for (u64 at = start; at + 2 <= size; at += 2)
    if (file[at] == 0 && file[at + 1] == 0) return true;
  return false;
}

}  // namespace

void CApplication::LocalizationInit() {
  delete[] StringBuffer;
  StringBuffer = nullptr;
  stringBufferSize = 0;
  NumStrings = 0;

  FILE* f = FileOpen(CustomPath("STRINGS.STR"), false);
  if (!f) return;
  const long size = FileSize(f);
  if (size < 3) {
    FileClose(f);
    return;
  }
  u8* buf = new u8[size + kLead]();
  const size_t got = FileRead(f, buf + kLead, static_cast<size_t>(size));
  FileClose(f);
  if (got != static_cast<size_t>(size)) {
    delete[] buf;
    return;
  }
  StringBuffer = buf;
  stringBufferSize = static_cast<u32>(size);
  language = 0;

  const u8* file = StringBuffer + kLead;
  const u8 L = file[0];
  NumStrings = ReadBe16(file + 1);
  ZT_CHECK_TEXT(NumStrings == kNumStrings, "NumStrings==NUM_STRINGS");
  ZT_CHECK_TEXT(StringBuffer[kLead] == kNumLanguages, "StringBuffer[0]==NUM_LANGUAGES");

  // Texts are stored big-endian; turn them into host order in place.
  const u64 textsStart = 3 + u64(NumStrings) * (4 + 2 * u64(L));
  for (u64 i = textsStart; i + 1 < stringBufferSize; i += 2)
    std::swap(StringBuffer[kLead + i], StringBuffer[kLead + i + 1]);

  const int lang = GetSteamWrapper()->GetLanguage();
  language = static_cast<u8>(lang >= 0 && lang < L ? lang : 0);
}

const WideChar* CApplication::GetString(u32 id) const {
  if (id >= NumStrings || !StringBuffer) return kMissingString;
  const u8* file = StringBuffer + kLead;
  const u64 size = stringBufferSize;
  const u8 L = file[0];
  const u64 record = 3 + u64(id) * (4 + 2 * u64(L));
  // A table of no languages has records without lengths, and no texts.
  if (L == 0 || record + 4 + 2 * u64(L) > size) return kMissingString;

  int k = language < L ? language : 0;
  for (;;) {
    const u64 offset = ReadBe32(file + record);
    u64 start = offset;
    for (int i = 0; i < k; ++i) start += 2 * u64(ReadBe16(file + record + 4 + 2 * i));
    const u64 length = ReadBe16(file + record + 4 + 2 * k);
    if (length > 0 && start + 2 * length <= size && ((start + kLead) & 1) == 0) {
      const WideChar* text = reinterpret_cast<const WideChar*>(file + start);
      if (text[0] != 0 && TerminatedInside(file, start, size)) return text;
    }
    if (k == 0) return kMissingString;
    k = 0;
  }
}
