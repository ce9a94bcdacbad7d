// The movie player: one Ogg file with a Theora picture stream and up to five Vorbis sound tracks. A
// decoding thread reads the file, fills one PCM buffer for the mixer's movie voice and decodes pictures as
// they fall due against a clock made of the sound position and the frame clock; each picture is offered to
// a picture sink (the video object) that takes it when its previous one has been shown.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "HOST/base/types.h"

// Where decoded pictures go. Called on the decoding thread; answers true when it took (copied) the picture.
class MoviePictureSink {
 public:
  virtual ~MoviePictureSink() = default;
  virtual bool SubmitMoviePicture(const th_img_plane* planes) = 0;
};

class CMoviePlayer {
 public:
  static constexpr int kMaxSoundTracks = 5;
  static constexpr int kPcmSamples = 16384;  // 8192 stereo frames
  static constexpr int kPcmFrames = kPcmSamples / 2;
  static constexpr int kChunkBytes = 4096;
  // Pictures beyond this size in either direction are refused: a damaged header must not make the decoder
  // and the video object allocate without bound.
  static constexpr u32 kMaxPictureSide = 4096;

  CMoviePlayer() = default;
  ~CMoviePlayer();
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  // Reads the headers. A track not below the number of sound tracks plays the first. On failure everything
  // opened so far is released and the player stays closed. An open player is closed first.
  bool Open(const char* path, int track, bool sound);
  void Start();
  // Stops and joins the thread and frees everything (also for a player opened but never started).
  void Close();
  // Audio thread: up to kPcmFrames left/right pairs; silence while no full buffer waits.
  int ReadPcm(s32* frames, int count);

  int GetAudioRate() const;
  // The rate of the samples ReadPcm gives (the stream's, or 48 kHz where the stream's is resampled).
  int GetOutputRate() const;
  int GetWidth() const { return open_ ? static_cast<int>(tinfo.pic_width) : 0; }
  int GetHeight() const { return open_ ? static_cast<int>(tinfo.pic_height) : 0; }
  double GetFrameRate() const;
  int GetFrameNumber() const { return frameNumber.load(); }
  // True once the last picture has been handed over and the last sound buffer taken (or on Close).
  bool IsDone() const { return endOfData.load() != 0; }
  const th_info* GetInfo() const { return &tinfo; }
  th_pixel_fmt GetPixelFormat() const { return pixelFormat; }

  bool IsOpen() const { return open_; }
  bool IsRunning() const { return thread.joinable(); }
  int SoundTrackCount() const { return soundTracks; }
  int SoundChannels() const { return open_ && soundFound ? vinfo.channels : 0; }

  // The picture sink (null: pictures are dropped as soon as they are decoded).
  void SetPictureSink(MoviePictureSink* sink) { pictureSink.store(sink); }
  // One pass of the decoding thread: sound, pictures, the hand-over and the end. Tests drive it by hand
  // on a player that was opened and not started.
  void Pass();
  bool StopRequested() const { return stop.load() != 0; }
  // The movie clock, in seconds.
  double MovieTime() const { return clockBase.load() + elapsed.load(); }

 private:
  void ThreadProc();
  bool ReadChunk();
  bool FeedPage();
  void Release();
  void DecodeSound();
  void FinishSound();
  void DecodePictures();
  int StoreSound(float** pcm, int frames);

  FILE* file = nullptr;
  ogg_sync_state sync{};
  ogg_page page{};
  ogg_stream_state vstream{};
  ogg_stream_state tstream{};
  th_info tinfo{};
  th_comment tcomment{};
  th_dec_ctx* tdecoder = nullptr;
  th_setup_info* tsetup = nullptr;
  vorbis_info vinfo{};
  vorbis_dsp_state vdsp{};
  vorbis_block vblock{};
  vorbis_comment vcomment{};
  th_pixel_fmt pixelFormat = TH_PF_420;
  std::atomic<u8> stop{0};
  std::atomic<u8> endOfData{0};
  s16* pcm = nullptr;
  std::atomic<u8> pcmFull{0};
  int pcmSize = kPcmSamples;
  std::atomic<int> pcmRead{kPcmSamples};
  std::atomic<s64> soundSamples{0};
  int pcmWrite = 0;
  ogg_packet packet{};
  th_ycbcr_buffer picture{};
  u8 theoraFound = 0;
  u8 soundFound = 0;
  u8 pictureReady = 0;
  s64 granulePos = 0;
  std::thread thread;
  std::atomic<s32> frameNumber{0};
  std::atomic<double> lastClock{0.0};
  std::atomic<double> elapsed{0.0};
  std::atomic<double> clockBase{0.0};
  double lastPictureTime = 0.0;
  s32 soundEnabled = 0;

  // What Open has set up, so that a failure or Close frees exactly that.
  std::atomic<bool> open_{false};
  bool syncInit = false;
  bool tinfoInit = false;
  bool tstreamInit = false;
  bool vstreamInit = false;
  bool vinfoInit = false;
  bool vdspInit = false;
  bool vblockInit = false;
  bool clockStarted = false;
  // The end of the movie in steps: the file read to its end, each stream's last packet taken, the
  // sound's last buffer filled and the pictures' last one decoded.
  u8 fileEnded = 0;
  u8 soundStreamEnded = 0;
  u8 pictureStreamEnded = 0;
  u8 soundFinished = 0;
  u8 picturesFinished = 0;
  int soundTracks = 0;
  // The sound's sample rate as output: rates the mixer cannot take are resampled to 48 kHz.
  std::atomic<int> outputRate{44100};
  double resampleStep = 1.0;
  double resamplePhase = 0.0;
  float resamplePrevious[2] = {0.0f, 0.0f};
  // The audio thread's mark while it reads the buffer, so Close never frees it under the reader.
  std::atomic<int> pcmReaders{0};
  std::atomic<bool> pcmOpen{false};
  std::atomic<MoviePictureSink*> pictureSink{nullptr};
};

// The one player of the program.
CMoviePlayer* GetMoviePlayer();
