/*
 * Plays an Ogg movie with Theora pictures and Vorbis sound, decoding on its own thread. Open reads
 * the headers and prepares both decoders, Start launches the thread, and Close joins it before
 * freeing what it uses. Each pass fills one sound buffer and decodes at most one picture for the
 * sink. The audio side empties that buffer through ReadPcm, and the pcmFull flag says which side
 * owns it. Each buffer that starts playing also resets the movie clock, which decides when the
 * next picture is due.
 */
#include "FRAMEWORK/movie_player.h"

#include <algorithm>
#include <cstring>

#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"
#include "HOST/clock/clock.h"
#include "HOST/files/files.h"

namespace {

// Pictures are decoded this far behind the movie clock, whose sound part runs a buffer ahead of what is
// heard.
constexpr double kPictureLead = 0.2;

// Clamps before the conversion, since casting an out-of-range float to int is undefined. The
// fraction is cut off: 0.5 gives 16383.
s16 ToSample(float v) {
  const float scaled = v * 32767.0f;
  if (!(scaled > -32768.0f)) return -32768;  // also NaN
  if (scaled >= 32767.0f) return 32767;
  return static_cast<s16>(static_cast<int>(scaled));
}

// The Vorbis candidates of the header search: up to five streams with their info and comment, of which
// one is kept; whatever is not handed on is cleared here.
struct SoundCandidates {
  ogg_stream_state stream[CMoviePlayer::kMaxSoundTracks];
  vorbis_info info[CMoviePlayer::kMaxSoundTracks];
  vorbis_comment comment[CMoviePlayer::kMaxSoundTracks];
  bool taken[CMoviePlayer::kMaxSoundTracks] = {};
  int count = 0;

  SoundCandidates() {
    for (int k = 0; k < CMoviePlayer::kMaxSoundTracks; ++k) {
      vorbis_info_init(&info[k]);
      vorbis_comment_init(&comment[k]);
    }
  }
  ~SoundCandidates() {
    for (int k = 0; k < CMoviePlayer::kMaxSoundTracks; ++k) {
      // The chosen candidate was copied by value into the player, so both copies point to the same
      // heap memory; clearing it here would free it under the player.
      if (taken[k]) continue;
      // Info and comment are set up for all five slots, but a stream exists only below count.
      if (k < count) ogg_stream_clear(&stream[k]);
      vorbis_comment_clear(&comment[k]);
      vorbis_info_clear(&info[k]);
    }
  }
  SoundCandidates(const SoundCandidates&) = delete;
  SoundCandidates& operator=(const SoundCandidates&) = delete;
};

}  // namespace

CMoviePlayer::~CMoviePlayer() { Close(); }

// False means that no bytes came, at the end of the file or on a read error; a short read still
// counts as success.
bool CMoviePlayer::ReadChunk() {
  char* buffer = ogg_sync_buffer(&sync, kChunkBytes);
  if (!buffer) return false;
  const size_t n = std::fread(buffer, 1, kChunkBytes, file);
  ogg_sync_wrote(&sync, static_cast<long>(n));
  return n > 0;
}

// Moves one page from the file to the streams, reading chunks until a page is complete. A negative
// pageout result means bytes were skipped to find the next page, so the loop just tries again.
// Once the file has ended, every later call fails at once.
bool CMoviePlayer::FeedPage() {
  if (fileEnded) return false;
  for (;;) {
    const int r = ogg_sync_pageout(&sync, &page);
    if (r > 0) {
      // The page is offered to both streams without a check: libogg refuses a page whose serial
      // number is not the stream's own.
      ogg_stream_pagein(&tstream, &page);
      // Without sound nothing drains the sound stream: its packets would pile up for the whole movie.
      if (soundEnabled) ogg_stream_pagein(&vstream, &page);
      return true;
    }
    if (r == 0 && !ReadChunk()) {
      fileEnded = 1;
      return false;
    }
  }
}

// Works in stages: find the streams, read their headers, create the decoders, reset the playback
// state. A failure after the file is open goes through Release, which frees just what the flags
// and pointers show as set up.
bool CMoviePlayer::Open(const char* path, int track, bool sound) {
  Close();
  if (!path) return false;
  file = host::OpenFile(path, "rb");
  if (!file) return false;
  ogg_sync_init(&sync);
  syncInit = true;
  th_info_init(&tinfo);
  th_comment_init(&tcomment);
  tinfoInit = true;
  theoraFound = 0;
  soundFound = 0;
  soundEnabled = sound ? 1 : 0;
  soundTracks = 0;

  SoundCandidates candidates;
  int theoraHeaders = 0;
  bool pendingPage = false;

  // Beginning-of-stream pages: one Theora stream and up to five Vorbis streams.
  for (bool searching = true; searching;) {
    const int r = ogg_sync_pageout(&sync, &page);
    if (r == 0) {
      if (!ReadChunk()) break;
      continue;
    }
    if (r < 0) continue;
    if (!ogg_page_bos(&page)) {
      // This page has already left the sync layer, so it must be kept and given to the chosen
      // streams later, or its packets would be lost.
      pendingPage = true;
      break;
    }
    ogg_stream_state s;
    ogg_stream_init(&s, ogg_page_serialno(&page));
    ogg_stream_pagein(&s, &page);
    ogg_packet first;
    const bool got = ogg_stream_packetout(&s, &first) > 0;
    if (got && !theoraFound && th_decode_headerin(&tinfo, &tcomment, &tsetup, &first) > 0) {
      // The struct copy hands the stream's memory to the player; s is cleared at the end of the
      // loop only when neither decoder took it.
      tstream = s;
      tstreamInit = true;
      theoraFound = 1;
      theoraHeaders = 1;
      continue;
    }
    if (got && candidates.count < kMaxSoundTracks) {
      const int k = candidates.count;
      if (vorbis_synthesis_headerin(&candidates.info[k], &candidates.comment[k], &first) >= 0) {
        candidates.stream[k] = s;
        candidates.count = k + 1;
        continue;
      }
      // A refused header may leave the record half filled: start it afresh for the next candidate.
      vorbis_comment_clear(&candidates.comment[k]);
      vorbis_info_clear(&candidates.info[k]);
      vorbis_info_init(&candidates.info[k]);
      vorbis_comment_init(&candidates.comment[k]);
    }
    ogg_stream_clear(&s);
  }

  // Both kinds of stream are required, even when the movie is opened without sound.
  if (!theoraFound || candidates.count == 0) {
    Release();
    return false;
  }

  if (track < 0 || track >= candidates.count) track = 0;
  vstream = candidates.stream[track];
  vinfo = candidates.info[track];
  vcomment = candidates.comment[track];
  candidates.taken[track] = true;
  vstreamInit = true;
  vinfoInit = true;
  soundFound = 1;
  soundTracks = candidates.count;
  int soundHeaders = 1;
  if (pendingPage) {
    ogg_stream_pagein(&tstream, &page);
    ogg_stream_pagein(&vstream, &page);
  }

  // The remaining headers: three packets for each stream.
  while (theoraHeaders < 3 || soundHeaders < 3) {
    bool got = false;
    if (theoraHeaders < 3) {
      const int r = ogg_stream_packetout(&tstream, &packet);
      // A result of 0 from the Theora call means picture data came before all three headers were
      // read, which fails the open like a damaged header.
      if (r < 0 || (r > 0 && th_decode_headerin(&tinfo, &tcomment, &tsetup, &packet) <= 0)) {
        Release();
        return false;
      }
      if (r > 0) {
        ++theoraHeaders;
        got = true;
      }
    }
    if (soundHeaders < 3) {
      const int r = ogg_stream_packetout(&vstream, &packet);
      if (r < 0 || (r > 0 && vorbis_synthesis_headerin(&vinfo, &vcomment, &packet) != 0)) {
        Release();
        return false;
      }
      if (r > 0) {
        ++soundHeaders;
        got = true;
      }
    }
    // Packets already queued are used up before another page is fetched. Counting stops at three,
    // so data packets that share a page with the headers stay queued for playback.
    if (got) continue;
    const int r = ogg_sync_pageout(&sync, &page);
    if (r > 0) {
      ogg_stream_pagein(&tstream, &page);
      ogg_stream_pagein(&vstream, &page);
    } else if (r == 0 && !ReadChunk()) {
      Release();
      return false;
    }
  }

  if (!ZT_CHECK_TEXT(tinfo.pic_width > 0 && tinfo.pic_height > 0 && tinfo.pic_width <= kMaxPictureSide &&
                         tinfo.pic_height <= kMaxPictureSide,
                     "movie picture size out of range")) {
    Release();
    return false;
  }
  tdecoder = th_decode_alloc(&tinfo, tsetup);
  th_setup_free(tsetup);
  // The setup data is needed only to create the decoder; the null keeps Release from freeing it
  // twice.
  tsetup = nullptr;
  if (!tdecoder) {
    Release();
    return false;
  }
  pixelFormat = tinfo.pixel_fmt;
  if (vorbis_synthesis_init(&vdsp, &vinfo) != 0) {
    Release();
    return false;
  }
  vdspInit = true;
  vorbis_block_init(&vdsp, &vblock);
  vblockInit = true;

  // The movie voice takes 48 kHz as it is and plays every other rate as 44.1 kHz.
  if (vinfo.rate == 44100 || vinfo.rate == 48000) {
    outputRate.store(static_cast<int>(vinfo.rate));
    resampleStep = 1.0;
  } else {
    outputRate.store(48000);
    // The step is the number of source frames per output frame: 24000 Hz gives 0.5, 96000 Hz gives
    // 2.0.
    resampleStep = static_cast<double>(vinfo.rate) / 48000.0;
  }
  // The first output frame lies on the first decoded frame.
  resamplePhase = 1.0;
  resamplePrevious[0] = resamplePrevious[1] = 0.0f;

  pcm = new s16[kPcmSamples]();
  pcmSize = kPcmSamples;
  // The read position starts at the end of the buffer, so ReadPcm gives silence until the first
  // full buffer is handed over.
  pcmRead.store(kPcmSamples);
  pcmWrite = 0;
  soundSamples.store(0);
  pcmFull.store(0);
  granulePos = 0;
  pictureReady = 0;
  std::memset(picture, 0, sizeof(picture));
  stop.store(0);
  endOfData.store(0);
  lastClock.store(0.0);
  elapsed.store(0.0);
  clockBase.store(0.0);
  lastPictureTime = 0.0;
  clockStarted = false;
  fileEnded = soundFinished = picturesFinished = soundStreamEnded = pictureStreamEnded = 0;
  frameNumber.store(0);
  open_ = true;
  // Set last, because from here on the audio thread may enter ReadPcm and use everything prepared
  // above.
  pcmOpen.store(true);
  return true;
}

void CMoviePlayer::Start() {
  // A thread that has run to its end is still joinable, so a finished movie starts again only
  // after Close and a new Open.
  if (!open_ || thread.joinable()) return;
  thread = std::thread([this] { ThreadProc(); });
}

void CMoviePlayer::ThreadProc() {
  while (!stop.load()) {
    Pass();
    if (stop.load()) break;
    host::SleepMicroseconds(1000);
  }
}

// Must not be called from the movie thread itself, for instance inside the picture sink, because
// the thread would then join itself.
void CMoviePlayer::Close() {
  if (thread.joinable()) {
    stop.store(1);
    endOfData.store(1);
    thread.join();
  }
  Release();
}

void CMoviePlayer::Release() {
  // The audio thread may be inside ReadPcm: the buffer goes only once it has left.
  pcmOpen.store(false);
  while (pcmReaders.load() != 0) host::YieldThread();
  delete[] pcm;
  pcm = nullptr;
  // The block goes before the decoder state and that before the info, since each refers to the
  // next.
  if (vblockInit) vorbis_block_clear(&vblock);
  if (vdspInit) vorbis_dsp_clear(&vdsp);
  if (vstreamInit) ogg_stream_clear(&vstream);
  if (vinfoInit) {
    vorbis_comment_clear(&vcomment);
    vorbis_info_clear(&vinfo);
  }
  if (tstreamInit) ogg_stream_clear(&tstream);
  if (tdecoder) th_decode_free(tdecoder);
  if (tsetup) th_setup_free(tsetup);
  if (tinfoInit) {
    th_comment_clear(&tcomment);
    th_info_clear(&tinfo);
  }
  if (syncInit) ogg_sync_clear(&sync);
  if (file) std::fclose(file);
  file = nullptr;
  tdecoder = nullptr;
  tsetup = nullptr;
  // With the flags and pointers reset, a second Release finds nothing left to free.
  vblockInit = vdspInit = vstreamInit = vinfoInit = tstreamInit = tinfoInit = syncInit = false;
  theoraFound = soundFound = 0;
  soundTracks = 0;
  open_ = false;
}

int CMoviePlayer::GetAudioRate() const { return open_ ? static_cast<int>(vinfo.rate) : 0; }

int CMoviePlayer::GetOutputRate() const { return open_ ? outputRate.load() : 44100; }

double CMoviePlayer::GetFrameRate() const {
  // The fallback also keeps DecodePictures from dividing by zero.
  if (!open_ || tinfo.fps_numerator == 0 || tinfo.fps_denominator == 0) return 30.0;
  return static_cast<double>(tinfo.fps_numerator) / static_cast<double>(tinfo.fps_denominator);
}

// Returns the number of source frames used, which can differ from the number written. The caller
// reports it to the decoder, which offers the remaining frames again on the next call.
int CMoviePlayer::StoreSound(float** samples, int frames) {
  const int channels = vinfo.channels;
  const float* left = samples[0];
  // Mono plays on both sides; beyond two channels the front pair is kept.
  const float* right = channels > 1 ? samples[1] : samples[0];
  int room = (pcmSize - pcmWrite) / 2;
  if (resampleStep == 1.0) {
    const int n = std::min(frames, room);
    for (int i = 0; i < n; ++i) {
      pcm[pcmWrite++] = ToSample(left[i]);
      pcm[pcmWrite++] = ToSample(right[i]);
    }
    soundSamples.store(soundSamples.load() + n);
    return n;
  }
  // Linear interpolation to 48 kHz: the phase runs from the last frame taken (0) to the next one (1).
  int written = 0;
  double pos = resamplePhase;
  int k = static_cast<int>(pos);
  // At 24000 Hz, frames 0.2 and 0.6 start at phase 1.0: the outputs are 0.2 and, at 1.5, 0.4.
  // Position 2.0 ends the loop, both frames are used, 0.6 is kept as the previous frame and the
  // phase becomes 0, so the next call begins with 0.6.
  while (room > 0 && k < frames) {
    const double f = pos - k;
    const float l0 = k == 0 ? resamplePrevious[0] : left[k - 1];
    const float r0 = k == 0 ? resamplePrevious[1] : right[k - 1];
    pcm[pcmWrite++] = ToSample(static_cast<float>(l0 + (left[k] - l0) * f));
    pcm[pcmWrite++] = ToSample(static_cast<float>(r0 + (right[k] - r0) * f));
    --room;
    ++written;
    pos += resampleStep;
    k = static_cast<int>(pos);
  }
  // With a step above 1, k can pass the end of the block. Only the frames present count as used,
  // and the excess stays in the phase to skip frames of the next block.
  const int used = std::min(k, frames);
  if (used > 0) {
    resamplePrevious[0] = left[used - 1];
    resamplePrevious[1] = right[used - 1];
  }
  resamplePhase = pos - used;
  soundSamples.store(soundSamples.load() + written);
  return used;
}

void CMoviePlayer::FinishSound() {
  // The last, partly filled buffer is played too: its rest is silence.
  if (pcmWrite > 0) {
    std::memset(pcm + pcmWrite, 0, sizeof(s16) * static_cast<size_t>(pcmSize - pcmWrite));
    // The silence is counted as well, because the movie clock is worked out from the frames of
    // whole buffers.
    soundSamples.store(soundSamples.load() + (pcmSize - pcmWrite) / 2);
    pcmWrite = 0;
    pcmFull.store(1, std::memory_order_release);
  }
  soundFinished = 1;
}

// Pulls from the back of the chain: decoded sound first, then a packet, then a new page. It runs
// until the buffer is full or the sound is finished, and writes only while pcmFull is 0, when the
// reader keeps off the buffer.
void CMoviePlayer::DecodeSound() {
  while (!pcmFull.load(std::memory_order_acquire)) {
    float** samples = nullptr;
    const int n = vorbis_synthesis_pcmout(&vdsp, &samples);
    if (n > 0) {
      const int used = StoreSound(samples, n);
      vorbis_synthesis_read(&vdsp, used);
      if (pcmWrite >= pcmSize) {
        pcmWrite = 0;
        pcmFull.store(1, std::memory_order_release);
      }
      continue;
    }
    const int r = ogg_stream_packetout(&vstream, &packet);
    if (r > 0) {
      if (packet.e_o_s) soundStreamEnded = 1;
      if (vorbis_synthesis(&vblock, &packet) == 0) vorbis_synthesis_blockin(&vdsp, &vblock);
      continue;
    }
    if (r < 0) continue;  // a gap in the stream: go on with the next packet
    // Once the sound stream has ended, the rest of the file is left to the pictures.
    if (soundStreamEnded || !FeedPage()) {
      FinishSound();
      return;
    }
  }
}

void CMoviePlayer::DecodePictures() {
  const double fps = GetFrameRate();
  while (!picturesFinished && !pictureReady) {
    const double now = GetFrameClock()->total;
    if (!clockStarted) {
      lastClock.store(now);
      clockStarted = true;
    }
    // Adds the time since the last look to the base that ReadPcm sets. Without sound no buffer is
    // ever handed over, so the base stays 0 and this sum alone is the clock.
    elapsed.store(elapsed.load() + (now - lastClock.load()));
    lastClock.store(now);
    const double movieTime = clockBase.load() + elapsed.load();
    // The end time of the last decoded picture (what th_granule_time gives, but with the frame rate a
    // stream without one plays at).
    lastPictureTime = static_cast<double>(th_granule_frame(tdecoder, granulePos) + 1) / fps;
    // At 30 pictures a second, picture 29 ends at 1.0. At movie time 1.1 the limit is 0.9 and the
    // loop waits; at 1.25 it is 1.05 and the next picture is decoded.
    if (lastPictureTime >= movieTime - kPictureLead) break;
    const int r = ogg_stream_packetout(&tstream, &packet);
    if (r > 0) {
      if (packet.e_o_s) pictureStreamEnded = 1;
      const int d = th_decode_packetin(tdecoder, &packet, &granulePos);
      if (d == 0) {
        th_decode_ycbcr_out(tdecoder, picture);
      } else if (d != TH_DUPFRAME) {
        continue;  // a damaged packet is skipped
      }
      // Still null when a duplicate comes before the first real picture, as Open zeroes the
      // planes.
      if (!picture[0].data) break;
      pictureReady = 1;
    } else if (r == 0 && (pictureStreamEnded || !FeedPage())) {
      picturesFinished = 1;
    }
  }
}

void CMoviePlayer::Pass() {
  if (!open_) return;
  if (soundEnabled && !soundFinished) DecodeSound();
  DecodePictures();
  frameNumber.store(static_cast<s32>(th_granule_frame(tdecoder, granulePos)));
  if (pictureReady) {
    MoviePictureSink* sink = pictureSink.load();
    // A refused picture stays ready and is offered again on the next pass. Until then no other is
    // decoded, since the planes belong to the decoder and would be overwritten. Without a sink the
    // picture is dropped, so the movie still reaches its end.
    if (!sink || sink->SubmitMoviePicture(picture)) pictureReady = 0;
  }
  // The movie ends once its last picture has been taken and its last sound buffer has been heard.
  const bool soundDone = !soundEnabled || (soundFinished && !pcmFull.load(std::memory_order_acquire));
  if (picturesFinished && !pictureReady && soundDone) {
    endOfData.store(1);
    stop.store(1);
  }
}

// Fills interleaved left and right values in the 16-bit range and returns the frames written,
// silence included. A request above kPcmFrames is cut, so the caller must use the returned count.
int CMoviePlayer::ReadPcm(s32* frames, int count) {
  if (!frames || count <= 0) return 0;
  count = std::min(count, kPcmFrames);
  // Counted before pcmOpen is checked: either Release sees this reader and waits, or the reader
  // sees the buffer closed and leaves it alone.
  pcmReaders.fetch_add(1);
  if (!pcmOpen.load()) {
    pcmReaders.fetch_sub(1);
    std::memset(frames, 0, sizeof(s32) * 2 * static_cast<size_t>(count));
    return count;
  }
  int at = pcmRead.load(std::memory_order_relaxed);
  for (int i = 0; i < count; ++i) {
    if (at >= pcmSize) {
      if (!pcmFull.load(std::memory_order_acquire)) {
        frames[2 * i] = frames[2 * i + 1] = 0;
        continue;
      }
      at = 0;
      elapsed.store(0.0);
      // A new buffer starts, and the clock jumps to the end of the sound stored so far: 96000
      // frames at 48000 Hz give 2.0 seconds. The count is steady here, because the writer waits
      // while pcmFull is set.
      clockBase.store(static_cast<double>(soundSamples.load()) / outputRate.load());
    }
    frames[2 * i] = pcm[at];
    frames[2 * i + 1] = pcm[at + 1];
    at += 2;
    pcmRead.store(at, std::memory_order_relaxed);
    // Cleared only after the last pair is copied, since the movie thread may refill the buffer
    // from that moment.
    if (at >= pcmSize) pcmFull.store(0, std::memory_order_release);
  }
  pcmReaders.fetch_sub(1);
  return count;
}

CMoviePlayer* GetMoviePlayer() {
  // Built on the first call; its destructor closes a movie still open at program exit.
  static CMoviePlayer player;
  return &player;
}
