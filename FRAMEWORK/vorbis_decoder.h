// One Ogg Vorbis stream decoded to 16-bit PCM, with sample-exact loops. The stream is a whole file, a
// byte range of a file, an archive entry, or a copy held in memory; vorbisfile reads it through our own
// callbacks, so each byte range looks like a file of its own.
#pragma once

#include <vorbis/vorbisfile.h>

#include <atomic>

#include "HOST/base/types.h"

class CArchive;
class CBufferedReader;

class CVorbisDecoder {
 public:
  CVorbisDecoder();
  ~CVorbisDecoder();
  CVorbisDecoder(const CVorbisDecoder&) = delete;
  CVorbisDecoder& operator=(const CVorbisDecoder&) = delete;

  bool InitFile(const char* path, u32 offset, u32 size, bool loop, s32 loopStart, s32 loopEnd);
  bool InitFileFromContainer(CArchive* archive, const char* name, u32 offset, u32 size, bool loop, s32 loopStart,
                             s32 loopEnd);
  bool LoadFile(const char* path, bool loop, s32 loopStart, s32 loopEnd);
  bool LoadFileFromContainer(CArchive* archive, const char* name, bool loop, s32 loopStart, s32 loopEnd);
  // Bytes written, or -1 when not open. A call that reaches the loop end stops there.
  s32 Decode(void* destination, s32 bytes);
  void Rewind();
  int SeekSample(s64 sample);
  void SeekToEnd();
  int GetChannels();
  bool IsAtEnd() const;
  bool IsOpen() const { return open_.load(); }
  bool IsMemoryBacked() const { return memory_ != nullptr; }
  s32 TotalSamples() const { return total_; }
  s32 LoopStart() const { return loopStart_; }
  s32 LoopEnd() const { return loopEnd_; }
  // The sample position after what was decoded so far.
  s64 SamplePosition();
  void Close();
  void CloseMemory();
  void Release();

  // Set by the mixer around each Decode; opens and closes on other threads wait while it is set.
  void SetBusy(bool busy) { busy_.store(busy ? 1 : 0); }
  bool IsBusy() const { return busy_.load() != 0; }

 private:
  static size_t _Callback_Read(void* buffer, size_t size, size_t count, void* source);
  static int _Callback_Seek(void* source, ogg_int64_t offset, int origin);
  static long _Callback_Length(void* source);
  bool OpenStream();
  void WaitWhileBusy() const;
  bool LoadIntoMemory();

  std::atomic<u8> open_{0};
  OggVorbis_File file_{};
  ov_callbacks callbacks_{};
  u32 streamOffset_ = 0;
  u32 position_ = 0;
  u32 size_ = 0;
  s32 total_ = 0;
  s32 loop_ = 0;
  s32 loopStart_ = 0;
  s32 loopEnd_ = 0;
  CBufferedReader* reader_ = nullptr;
  u8* memory_ = nullptr;
  std::atomic<u8> busy_{0};
};
