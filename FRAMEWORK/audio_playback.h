// The software audio mixer: logical voices (three streams, eight sequence-set voices, eight one-shot
// voices and the movie voice), their request records and the music queue. The main thread leaves
// requests as bits; the audio thread applies them and mixes each voice into its own output voice.
#pragma once

#include <atomic>

#include "HOST/base/types.h"

class CVorbisDecoder;
class CArchive;
class CSoundXAudio2;

constexpr int SOUND_VOICES = 20;
constexpr int SOUND_VORBIS_VOICES = 11;
constexpr int SOUND_MIDI_VOICES = 8;
constexpr int SOUND_ONESHOT_VOICES = 8;
constexpr int SOUND_BUFFER_SAMPLES = 8192;
constexpr int SOUND_MIDI_SETS = 6;
constexpr int SOUND_ONESHOT_BANKS = 8;
constexpr int SOUND_STREAM_VOICES = 3;
constexpr int kMidiVoiceBase = 3;
constexpr int kOneShotVoiceBase = 11;
constexpr int kMovieVoice = 19;
constexpr int kEchoLineSamples = 13246;
constexpr int kEchoMaxDelay = 13230;
constexpr int kMusicQueueSlots = 16;
constexpr int kMusicQueueNameSize = 64;
constexpr int kStreamNameSize = 256;

// Request bits.
constexpr s32 kRequestStart = 1;
constexpr s32 kRequestStop = 2;
constexpr s32 kRequestEcho = 4;

struct VorbisVoice {
  std::atomic<CVorbisDecoder*> decoder{nullptr};
  std::atomic<s32> volume{1024};
  std::atomic<s32> pan{0};
  std::atomic<u8> pause{0};
  // Set when the stream's data ran out (its decoder then closed), cleared by the next open or stop.
  std::atomic<u8> ended{0};
};

struct StreamRequest {
  s32 voice = 0;
  char name[kStreamNameSize] = {};
  s32 offset = 0;
  s32 size = 0;
  u8 loop = 0;
  s32 loopStart = 0;
  s32 loopEnd = 0;
  s32 startSample = 0;
  std::atomic<s32> flags{0};
};

struct OneShotVoice {
  const void* data = nullptr;  // audio thread only
  s32 size = 0;
  s32 rate = 0;
  float gain = 0.0f;
  std::atomic<s32> volume{0};
  u8 loop = 0;
  u16 loopStart = 0;
  u16 loopEnd = 0;
  s32 eightBit = 0;
  std::atomic<s32> pan{0};
  u32 position = 0;  // 20.12
  s16 previous = 0;
  s32 step = 0;  // 20.12
  s16 delayLine[kEchoLineSamples] = {};
  s32 remainingEcho = 0;
  s32 writeIndex = 0;
  s32 echoDelay = 0;
  // The bank row whose PCM the voice reads (-1 when none): a row is only replaced once no voice holds it.
  std::atomic<s32> bankRow{-1};
};

struct OneShotRequest {
  s32 row = 0;
  s32 sound = 0;
  s32 echoDelay = 0;
  std::atomic<s32> flags{0};
};

struct MidiRequest {
  s32 bank = 0;
  s32 sound = 0;
  std::atomic<s32> flags{0};
};

// The movie player's sound for output voice 19, filled by the video object when it exists.
struct MovieAudioSource {
  bool (*isPlaying)() = nullptr;
  // Writes up to count frames of 32-bit left/right pairs; returns the frames written.
  int (*read)(s32* frames, int count) = nullptr;
  int (*rate)() = nullptr;
};
void SetMovieAudioSource(const MovieAudioSource& source);

// The current scene's stage data set, answered by the game framework once it is there (0 until then).
using StageSetHook = int (*)();
void SetSceneStageHook(StageSetHook hook);

class AudioPlayback {
 public:
  // Stream voices (ids 0..10).
  static bool OggPlay(int id, const char* name, int offset, int size, bool loop, int loopStart, int loopEnd,
                      int startSample);
  static void OggStop(int id);
  static bool OggIsPlaying(int id);
  static void OggSetVolume(int id, int volume);
  static void OggSetPan(int id, int pan);
  static void OggSetPause(int id, bool flag);
  static bool OggQueuePush(int queue, const char* name);
  static void OggQueuePop();
  static int OggQueueCount();
  static void OggPlayNextQueued();
  static bool IsSoundReady();
  static bool InitAudioPlayback();
  static void Shutdown();

  // One-shot voices 0..7 and sequence-set voices 0..7.
  static void OsbPlay(int voice, int row, int sound);
  static void OsbStop(int voice);
  static void OsbSetVolume(int voice, int volume);
  static void OsbSetPan(int voice, int pan);
  static void OsbSetFxLev(int voice, int level);
  static void MidPlay(int voice, int bank, int sound);
  static void MidStop(int voice);
  static void MidSetVolume(int voice, int volume);
  static void MidSetPan(int voice, int pan);
  static void MidSetBank(int bank, int setId);
  static void MidPlayCursor();
  static void MidPlayConfirm();
  static void MidPlayBack();
  static void MidPlayNotice();
  static bool MidLoadFinished();

  // Audio thread, under the mixer flag.
  static void UpdateVoice(int id);
  static int MixVoice(int id, s32* block, int n, bool* endOfStream, bool* resample);

  // Opens stream voice id now. Answers true also when another open was in progress (nothing opened).
  static bool OggPlay2(int id, const char* name, int offset, int size, bool loop, int loopStart, int loopEnd,
                       int startSample);
  static void OggCloseVoice(int id);

  // Sequence sets.
  static void InitMidiSets();
  static void LoadMidiSets();
  static u32 MidiSetLoaderThread(void* parameter);
  static void FreeMidiSets();
  // Set-1 file names (stage folder and abbreviation per sound) come with the game's data; the loader
  // uses this table, whose empty rows stay silent.
  static void SetMidiSet1Names(const char* const* names, int count);

  // Plain access for the sound driver and tests.
  static VorbisVoice& Vorbis(int id);
  static StreamRequest& Stream(int id);
  static OneShotVoice& OneShot(int k);
  static OneShotRequest& OneShotRequestRecord(int k);
  static MidiRequest& MidiRequestRecord(int m);
  static CSoundXAudio2* Output();
  // Installs an output object made elsewhere (tests); the mixer owns it afterwards.
  static void SetOutput(CSoundXAudio2* output);
  static int MidiBankSet(int bank);
  static int MidiSetId(int set);
  static int MidiSetCount(int set);
  static CVorbisDecoder* MidiSetDecoder(int set, int sound);
  static CArchive* SoundArchive();
  static CArchive* MusicArchive();

 private:
  static void InitVorbisVoices();
  static int GenerateSamplesVorbisDecoder(int id, s32* block, int n, bool* endOfStream);
  static int GenerateSamplesOneShotSound(int k, s32* block, int n, bool* endOfStream);
  static int GenerateSamplesOneShotReverb(int k, s32* block, int n, bool* endOfStream);
};
