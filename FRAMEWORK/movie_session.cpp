/*
 * Ties the one movie player, the subtitles and the mixer into a single movie playback. A name
 * becomes a movie path and a subtitle base path; the player is opened on the first, and the
 * subtitles are loaded after it because they need its frame rate. Start then gives the mixer its
 * callbacks and runs the decoding thread, and Stop closes the player again. The mixer's callback
 * answers from an atomic flag, which therefore goes up last and comes down first. The video object
 * reaches the same steps through a table of function pointers.
 */
#include "FRAMEWORK/movie_session.h"

#include "FRAMEWORK/video.h"

#include <atomic>
#include <cstring>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/movie_player.h"
#include "FRAMEWORK/subtitles.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"

namespace {

// Raised by Start and lowered by Open and Stop, not by the movie's end, which IsMovieDone reports
// instead.
std::atomic<bool> g_playing{false};

bool Fits(size_t length, size_t size) { return length + 1 <= size; }

}  // namespace

bool MovieSession::BuildPaths(const char* name, char* moviePath, size_t movieSize, char* basePath, size_t baseSize) {
  // Emptied before the checks, so that a false return leaves no stale path behind.
  if (moviePath && movieSize) moviePath[0] = '\0';
  if (basePath && baseSize) basePath[0] = '\0';
  if (!name || !moviePath || !basePath) return false;
  char folder[CApplication::kPathSize];
  if (!GetApplication()->DataPath("", folder)) return false;
  const size_t folderLength = std::strlen(folder);
  const size_t nameLength = std::strlen(name);
  const bool hasExtension = nameLength >= 4 && name[nameLength - 4] == '.';
  const char* videos = "VIDEOS\\";
  const size_t full = folderLength + std::strlen(videos) + nameLength;
  // With a folder of 3 characters and the name INTRO, full is 3 + 7 + 5 = 15: the base path has 15
  // characters and the movie path 19, which needs 20 bytes. INTRO.ogv gives 19, 15 and 19.
  const size_t base = full - (hasExtension ? 4 : 0);
  const size_t movie = full + (hasExtension ? 0 : 4);
  if (!ZT_CHECK_TEXT(Fits(movie, movieSize) && Fits(base, baseSize), "movie path too long")) return false;
  std::strcpy(moviePath, folder);
  std::strcat(moviePath, videos);
  std::strcat(moviePath, name);
  std::memcpy(basePath, moviePath, base);
  basePath[base] = '\0';
  if (!hasExtension) std::strcat(moviePath, ".ogv");
  return true;
}

const char* MovieSession::LanguageSuffix(int language) {
  switch (language) {
    case 1: return "_ES";
    case 2: return "_JP";
    case 4: return "_FR";
    case 5: return "_DE";
    default: return "_EN";
  }
}

bool MovieSession::SubtitlePath(const char* basePath, int language, char* out, size_t size) {
  if (!out || !size) return false;
  out[0] = '\0';
  if (!basePath) return false;
  const char* suffix = LanguageSuffix(language);
  if (!ZT_CHECK_TEXT(Fits(std::strlen(basePath) + std::strlen(suffix) + 4, size), "subtitle path too long"))
    return false;
  std::strcpy(out, basePath);
  std::strcat(out, suffix);
  std::strcat(out, ".srt");
  return true;
}

bool MovieSession::Open(const char* moviePath, int audioTrack, MoviePictureSink* sink) {
  CMoviePlayer* player = GetMoviePlayer();
  // The mixer's callback has to answer false while the player is closed and opened again.
  g_playing = false;
  player->SetPictureSink(sink);
  return player->Open(moviePath, audioTrack < 0 ? 0 : audioTrack, AudioPlayback::IsSoundReady());
}

bool MovieSession::LoadSubtitles(const char* basePath) {
  // The 8 extra bytes hold the three-character suffix, ".srt" and the terminator.
  char path[CApplication::kPathSize + 8];
  if (!SubtitlePath(basePath, GetApplication()->Language(), path, sizeof(path))) {
    // Otherwise the lines of an earlier movie would stay loaded.
    GetSubtitles()->Clear();
    return false;
  }
  return GetSubtitles()->Load(path, static_cast<float>(GetMoviePlayer()->GetFrameRate()));
}

bool MovieSession::Begin(const char* name, int audioTrack, MoviePictureSink* sink) {
  char moviePath[CApplication::kPathSize + 8];
  char basePath[CApplication::kPathSize + 8];
  if (!BuildPaths(name, moviePath, sizeof(moviePath), basePath, sizeof(basePath))) return false;
  if (!Open(moviePath, audioTrack, sink)) return false;
  // A missing or damaged subtitle file leaves the movie playing with what could be read.
  LoadSubtitles(basePath);
  return true;
}

void MovieSession::Start() {
  CMoviePlayer* player = GetMoviePlayer();
  if (!player->IsOpen()) return;
  SetMovieAudioSource({&MovieSession::IsPlaying, &MovieSession::ReadMovieAudio, &MovieSession::GetMovieAudioRate});
  player->Start();
  g_playing = true;
}

void MovieSession::Stop() {
  g_playing = false;
  GetMoviePlayer()->Close();
  GetSubtitles()->Clear();
}

bool MovieSession::IsPlaying() { return g_playing.load(); }

bool MovieSession::IsMovieDone() {
  const CMoviePlayer* player = GetMoviePlayer();
  return !player->IsOpen() || player->IsDone();
}

int MovieSession::ReadMovieAudio(s32* buffer, int count) { return GetMoviePlayer()->ReadPcm(buffer, count); }

int MovieSession::GetMovieAudioRate() { return GetMoviePlayer()->GetOutputRate(); }

void MovieSession::RenderSubtitles() { GetSubtitles()->Render(GetMoviePlayer()->GetFrameNumber()); }

namespace {

// Hands the decoder's pictures to the video object (the decoding thread calls it).
class VideoPictureSink final : public MoviePictureSink {
 public:
  bool SubmitMoviePicture(const th_img_plane* planes) override {
    // Looked up for each picture; without a video object the answer is false, so the picture
    // counts as not taken.
    CVideo* v = FindVideo();
    return v && v->SubmitMoviePicture(planes);
  }
};

// The player keeps just a pointer to its sink, so this one has static lifetime.
VideoPictureSink g_videoSink;

bool OpenForVideo(const char* moviePath, const char* subtitleBase, int audioTrack, MovieFormat* format) {
  if (!MovieSession::Open(moviePath, audioTrack, &g_videoSink)) return false;
  MovieSession::LoadSubtitles(subtitleBase);
  const CMoviePlayer* player = GetMoviePlayer();
  // Filled only after a successful open, since these values come from the stream's headers.
  if (format) {
    format->width = player->GetWidth();
    format->height = player->GetHeight();
    format->pictureX = static_cast<s32>(player->GetInfo()->pic_x);
    format->pictureY = static_cast<s32>(player->GetInfo()->pic_y);
    format->pixelFormat = player->GetPixelFormat();
  }
  return true;
}

}  // namespace

MovieSource MovieSession::VideoSource() {
  MovieSource source;
  source.open = &OpenForVideo;
  source.start = &MovieSession::Start;
  source.close = &MovieSession::Stop;
  source.done = &MovieSession::IsMovieDone;
  return source;
}
