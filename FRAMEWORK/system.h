// The application object: folders and paths of the install, the localised string table, file wrappers,
// the frame clock, the console-memory image, the game-suspended and quit flags and the wide-text helpers.
#pragma once

#include <cstdio>

#include "HOST/base/types.h"

class CApplication {
 public:
  CApplication();
  virtual ~CApplication();
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  // Console memory.
  bool MapPLMemory();
  void UnmapPLMemory();
  u8* ImageBase() const { return imageBase_; }

  // Folders and paths. Every builder returns null and changes nothing when the result would not fit.
  void SetupDirectories();
  void CreateSaveDirectory();
  char* DataPath(const char* name, char* buffer = nullptr);
  char* CustomPath(const char* name, char* buffer = nullptr);
  char* CurrentPath(const char* name);
  char* ChangeDir(const char* name);
  const char* SaveDirectory() const { return saveDirectory; }

  // Localised strings.
  void LocalizationInit();
  const WideChar* GetString(u32 id) const;
  u8 Language() const { return language; }
  u32 StringCount() const { return NumStrings; }

  // Plain stdio files (paths with '\' or '/', matched case-insensitively).
  FILE* FileOpen(const char* path, bool write);
  void FileClose(FILE* file);
  size_t FileRead(FILE* file, void* buffer, size_t n);
  int FileSeek(FILE* file, long offset, int origin);
  long FileSize(FILE* file);
  bool FileEof(FILE* file);

  // Once per frame, from the frame flush.
  void Update();

  static constexpr size_t kPathSize = 256;

 private:
  char pathBuffer[kPathSize];
  char baseDirectory[kPathSize];
  char currentDirectory[kPathSize];
  char saveDirectory[kPathSize];
  char customDataDir[kPathSize];
  u32 NumStrings = 0;
  u8* StringBuffer = nullptr;
  u32 stringBufferSize = 0;
  u8 language = 0;
  u8* imageBase_ = nullptr;

  char* BuildPath(const char* folder, const char* name, char* buffer, const char* assertText);
};

CApplication* GetApplication();
// Destroys the application object now (the process exit does it otherwise); tests use it to start over.
void DestroyApplication();

struct FrameClock {
  double total = 0.0;
  double delta = 0.0;
  u64 last = 0;
  void Update();
};

FrameClock* GetFrameClock();
void ResetFrameClock();

// The multimedia-timer time base of the clock, the pacing and the console timer, in microseconds.
u64 GetTimeMicroseconds();

// Game flags.
void SetGameSuspended(bool flag);
bool IsGameSuspended();
// The game main hands over its quit-request word; RequestQuit sets it to 1.
void SetQuitRequestWord(volatile s32* word);
void RequestQuit();
const WideChar* GetStoreName();

// Movie entry points of the game's intro.
bool GamePlayMovie(const char* name);
bool GameIsMovieDone();
void GameStopMovie();

// Wide texts (16-bit characters).
WideChar* ReadWideLine(WideChar* buffer, int n, FILE* file);
WideChar* WideFromAnsi(WideChar* buffer, const char* text, int n);
char* AnsiFromWide(char* buffer, const WideChar* text, int n);
WideChar* WideCopy(WideChar* buffer, const WideChar* text, int n);
int WideLength(const WideChar* text);
