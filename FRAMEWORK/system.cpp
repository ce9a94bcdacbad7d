/*
 * Builds the program's file paths, maps the console-memory image and keeps the clock and flags
 * that other code polls. GetApplication makes the object on first use. The folders start as empty
 * strings, so SetupDirectories has to run before the path builders give useful results, and before
 * CreateSaveDirectory, which makes the folder it found. Update then drives the clock, the sound
 * queue, Steam and the leaderboard timeout. The wide-text helpers at the end keep no state, but
 * differ in how they count the terminator.
 */
#include "FRAMEWORK/system.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/images.h"
#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/video.h"
#include "FRAMEWORK/xfont.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "HOST/clock/clock.h"
#include "HOST/files/files.h"
#include "HOST/window/message_box.h"

namespace {

// Singletons made on first use and destroyed at process exit (atexit runs in reverse order of creation).
CApplication* g_application = nullptr;
// Null makes the next GetFrameClock start again from zero; the clock is a static object there and
// is not freed.
FrameClock* g_frameClock = nullptr;
std::atomic<bool> g_gameSuspended{false};
// Points at storage owned by the caller, which must stay alive as long as RequestQuit may be
// called.
volatile s32* g_quitRequestWord = nullptr;

// out = a + b + c, cut to fit cap (callers check the lengths first where a cut must be refused).
void Join(char* out, size_t cap, const char* a, const char* b, const char* c = "") {
  // The test n + 1 < cap keeps room for the terminator: with cap 4, "AB" and "CD" give "ABC".
  size_t n = 0;
  for (const char* part : {a, b, c}) {
    for (const char* p = part; *p && n + 1 < cap; ++p) out[n++] = *p;
  }
  out[n] = '\0';
}

}  // namespace

CApplication* GetApplication() {
  if (!g_application) {
    g_application = new CApplication();
    // A static is initialised once, so making the object again after DestroyApplication adds no
    // second exit handler. A handler that finds null deletes nothing.
    static const bool registered = (std::atexit(DestroyApplication), true);
    (void)registered;
  }
  return g_application;
}

void DestroyApplication() {
  CApplication* a = g_application;
  g_application = nullptr;
  delete a;
}

CApplication::CApplication() {
  pathBuffer[0] = baseDirectory[0] = currentDirectory[0] = saveDirectory[0] = customDataDir[0] = '\0';
  // Made before GetApplication registers its exit handler, so a handler the settings register here
  // runs after the application is gone.
  GetGameSettings();
}

CApplication::~CApplication() {
  delete[] StringBuffer;
  StringBuffer = nullptr;
  NumStrings = 0;
  DestroySteamWrapper();
}

bool CApplication::MapPLMemory() {
  // A repeated call succeeds without mapping twice. After a failure imageBase_ stays null, so
  // UnmapPLMemory does nothing.
  if (imageBase_) return true;
  std::string error;
  if (!host::MapFixed(host::kImageBase, host::kImageSize, &error)) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Could not place the 16 MB console-memory image at address 0x%08X (%s). "
                  "The game's data needs it exactly there.",
                  host::kImageBase, error.c_str());
    host::ShowMessageBox("Error", text);
    return false;
  }
  imageBase_ = reinterpret_cast<u8*>(static_cast<uintptr_t>(host::kImageBase));
  return true;
}

void CApplication::UnmapPLMemory() {
  if (!imageBase_) return;
  host::UnmapFixed(host::kImageBase, host::kImageSize);
  imageBase_ = nullptr;
}

void CApplication::SetupDirectories() {
  char folder[kPathSize];
  std::string cwd = host::CurrentFolder();
  std::strncpy(folder, cwd.c_str(), kPathSize - 1);
  // strncpy writes no terminator when the source fills the whole count. Trailing separators are
  // then removed because the suffixes below begin with one: "C:\" becomes "C:" and then
  // "C:\DATA\".
  folder[kPathSize - 1] = '\0';
  size_t len = std::strlen(folder);
  while (len > 0 && (folder[len - 1] == '\\' || folder[len - 1] == '/')) folder[--len] = '\0';

  const char* save = GetSteamWrapper()->UserDataPath("SAVE\\");
  Join(saveDirectory, kPathSize, save ? save : "", "");
  Join(customDataDir, kPathSize, folder, "\\CUSTOM\\");
  Join(baseDirectory, kPathSize, folder, "\\DATA\\");
  std::memcpy(currentDirectory, baseDirectory, kPathSize);

  LocalizationInit();
  OpenFontsArchive("FONTS.ARC");
  OpenImagesArchive("IMAGES.ARC");
}

void CApplication::CreateSaveDirectory() {
  host::MakeFolders(saveDirectory);
  GetGameSettings()->Load();
}

// A null name returns the folder member itself, not a copy, so writing through the result would
// change the folder. Otherwise folder and name may total 255 characters, leaving one byte for the
// terminator. Without a buffer the result lies in pathBuffer, which the next such call overwrites.
char* CApplication::BuildPath(const char* folder, const char* name, char* buffer, const char* assertText) {
  if (!name) return const_cast<char*>(folder);
  if (!ZT_CHECK_TEXT(std::strlen(folder) + std::strlen(name) < kPathSize, assertText)) return nullptr;
  char* out = buffer ? buffer : pathBuffer;
  // The name may lie in the output buffer itself (a path built from an earlier result).
  char tmp[kPathSize];
  Join(tmp, kPathSize, folder, name);
  std::memcpy(out, tmp, std::strlen(tmp) + 1);
  return out;
}

char* CApplication::DataPath(const char* name, char* buffer) {
  return BuildPath(baseDirectory, name, buffer, "strlen(baseDirectory) + strlen(filename) < sizeof(pathBuffer)");
}

char* CApplication::CustomPath(const char* name, char* buffer) {
  return BuildPath(customDataDir, name, buffer, "strlen(customDataDir) + strlen(filename) < sizeof(pathBuffer)");
}

char* CApplication::CurrentPath(const char* name) {
  return BuildPath(currentDirectory, name, nullptr, "strlen(currentDirectory) + strlen(filename) < sizeof(pathBuffer)");
}

// A leading separator starts from the data folder, any other name goes below the current one. With
// "C:\G\DATA\" as base, "\A" gives "C:\G\DATA\A\" and a following "B" gives "C:\G\DATA\A\B\". Both
// branches allow 254 characters before the added separator, and ".." is appended as it stands.
char* CApplication::ChangeDir(const char* name) {
  if (!name) return nullptr;
  if (name[0] == '\\' || name[0] == '/') {
    // The result is the base, the rest of the name and the added separator, with its terminator.
    const char* rest = name + 1;
    if (!ZT_CHECK_TEXT(std::strlen(baseDirectory) + std::strlen(rest) + 2 <= kPathSize,
                       "strlen(baseDirectory) + strlen(dirname) + 2 < sizeof(currentDirectory)"))
      return nullptr;
    char tmp[kPathSize];
    Join(tmp, kPathSize, baseDirectory, rest, "\\");
    std::memcpy(currentDirectory, tmp, kPathSize);
  } else {
    if (!ZT_CHECK_TEXT(std::strlen(currentDirectory) + std::strlen(name) + 1 < kPathSize,
                       "strlen(dirname) + 1 < sizeof(currentDirectory)"))
      return nullptr;
    char tmp[kPathSize];
    Join(tmp, kPathSize, currentDirectory, name, "\\");
    std::memcpy(currentDirectory, tmp, kPathSize);
  }
  return currentDirectory;
}

FILE* CApplication::FileOpen(const char* path, bool write) {
  if (!path) return nullptr;
  return host::OpenFile(path, write ? "wb" : "rb");
}

void CApplication::FileClose(FILE* file) {
  if (file) std::fclose(file);
}

size_t CApplication::FileRead(FILE* file, void* buffer, size_t n) {
  if (!file || !buffer) return 0;
  return std::fread(buffer, 1, n, file);
}

int CApplication::FileSeek(FILE* file, long offset, int origin) {
  if (!file) return -1;
  return std::fseek(file, offset, origin);
}

// Seeks to the end to measure, then puts the position back, so it can be called between reads.
long CApplication::FileSize(FILE* file) {
  if (!file) return -1;
  const long pos = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, pos, SEEK_SET);
  return size;
}

// A null file counts as ended, so a loop that reads until the end stops at once. For an open file
// this turns true after a read has hit the end, not on reaching the last byte.
bool CApplication::FileEof(FILE* file) { return !file || std::feof(file) != 0; }

void CApplication::Update() {
  // The clock is not advanced while the window is inactive, so the next active frame's delta spans
  // the whole gap unless the clock was reset. Steam is updated in either state.
  const bool active = !IsWindowInactive();
  if (active) {
    GetFrameClock()->Update();
    AudioPlayback::OggQueuePop();
  }
  GetSteamWrapper()->Update();
  if (active) GetLeaderboardRequest()->CheckTimeout();
}

// Frame clock.

u64 GetTimeMicroseconds() { return host::NowMicroseconds(); }

FrameClock* GetFrameClock() {
  if (!g_frameClock) {
    static FrameClock clock;
    // Assigning over the static keeps its address, so pointers handed out before a reset see the
    // restarted clock.
    clock = FrameClock();
    clock.last = GetTimeMicroseconds();
    g_frameClock = &clock;
  }
  return g_frameClock;
}

void ResetFrameClock() { g_frameClock = nullptr; }

void FrameClock::Update() {
  const u64 now = GetTimeMicroseconds();
  // Microseconds to seconds: 20000 between two calls gives a delta of 0.02.
  delta = static_cast<double>(now - last) * 0.000001;
  last = now;
  total += delta;
}

// Flags.

void SetGameSuspended(bool flag) {
  g_gameSuspended.store(flag);
  // Runs for both values of the flag, so resuming also makes this call.
  AudioPlayback::OggStop(2);
}

bool IsGameSuspended() { return g_gameSuspended.load(); }

void SetQuitRequestWord(volatile s32* word) { g_quitRequestWord = word; }

void RequestQuit() {
  if (g_quitRequestWord) *g_quitRequestWord = 1;
}

const WideChar* GetStoreName() { return u"Steam"; }

bool GamePlayMovie(const char* name) {
  CVideo* v = GetVideo();
  return v && v->PlayMovie(name, -1);
}

bool GameIsMovieDone() {
  CVideo* v = GetVideo();
  // Without a video object the movie counts as done, so a caller waiting for its end does not wait
  // forever.
  return !v || v->IsMovieDone();
}

void GameStopMovie() {
  if (CVideo* v = GetVideo()) v->StopMovie();
}

// Wide texts.

WideChar* ReadWideLine(WideChar* buffer, int n, FILE* file) {
  // Null means that nothing could be read; an empty line gives an empty string instead. A lone LF
  // does not end a line and is stored like other characters.
  if (!buffer || !file) return nullptr;
  int count = 0;
  bool any = false;
  u16 c;
  while (std::fread(&c, 2, 1, file) == 1) {
    any = true;
    if (c == u'\r') {
      u16 next;
      // The character after CR is swallowed whatever it is (normally the LF).
      if (std::fread(&next, 2, 1, file) != 1) {
      }
      break;
    }
    // Characters past n are read but dropped, so the next call starts at the next line. The
    // terminator comes on top, so the buffer needs n + 1 places.
    if (count < n) buffer[count++] = static_cast<WideChar>(c);
  }
  if (!any) return nullptr;
  buffer[count] = 0;
  return buffer;
}

WideChar* WideFromAnsi(WideChar* buffer, const char* text, int n) {
  if (!buffer || n <= 0) return buffer;
  int i = 0;
  // Here n includes the terminator. The cast through u8 stops sign extension: byte 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (; text && text[i] && i < n - 1; ++i) buffer[i] = static_cast<WideChar>(static_cast<u8>(text[i]));
  buffer[i] = 0;
  return buffer;
}

char* AnsiFromWide(char* buffer, const WideChar* text, int n) {
  if (!buffer || n <= 0) return buffer;
  int i = 0;
  // Keeps the low byte alone, so 0x0141 turns into 0x41, "A".
  for (; text && text[i] && i < n - 1; ++i) buffer[i] = static_cast<char>(text[i] & 0xFF);
  buffer[i] = '\0';
  return buffer;
}

WideChar* WideCopy(WideChar* buffer, const WideChar* text, int n) {
  if (!buffer) return buffer;
  int i = 0;
  // Unlike the two conversions above, n excludes the terminator: n = 4 may write five places.
  for (; text && text[i] && i < n; ++i) buffer[i] = text[i];
  buffer[i < 0 ? 0 : i] = 0;
  return buffer;
}

int WideLength(const WideChar* text) {
  int n = 0;
  while (text && text[n]) ++n;
  return n;
}
