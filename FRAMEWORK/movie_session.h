// The movie half of the video object's movie path: the file and subtitle names, opening the one movie
// player with its sound track and the subtitles in the player's language, the end of the movie, and the
// movie sound for the mixer's movie voice. The video object keeps the pictures, their textures and
// placement, and calls these from PlayMovie, StopMovie, its frame end and IsMovieDone.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

class MoviePictureSink;
struct MovieSource;

class MovieSession {
 public:
  // "<data folder>VIDEOS\<name>", with ".ogv" appended unless the name ends in a four-character extension
  // ('.' fourth from the end), and the same path without its extension for the subtitles. False (both
  // left empty) when a path would not fit its buffer.
  static bool BuildPaths(const char* name, char* moviePath, size_t movieSize, char* basePath, size_t baseSize);
  // "_ES" (1), "_JP" (2), "_FR" (4), "_DE" (5), "_EN" for every other language.
  static const char* LanguageSuffix(int language);
  // basePath + the language's suffix + ".srt"; false when it would not fit.
  static bool SubtitlePath(const char* basePath, int language, char* out, size_t size);

  // Opens the player on the movie (track -1 is track 0; sound only when the audio output is ready) and
  // sends its pictures to the sink. False when the movie does not open: nothing plays then.
  static bool Open(const char* moviePath, int audioTrack, MoviePictureSink* sink);
  // The subtitles basePath + suffix + ".srt" in the application's language, at the movie's frame rate.
  static bool LoadSubtitles(const char* basePath);
  // BuildPaths, Open and LoadSubtitles in one: what PlayMovie does before it makes its picture images.
  static bool Begin(const char* name, int audioTrack, MoviePictureSink* sink);
  // Starts the decoding thread and hands the movie sound to the mixer; the movie plays from here.
  static void Start();
  // Stops playing, closes the player (joining its thread) and clears the subtitles.
  static void Stop();

  static bool IsPlaying();
  // True once the movie reached its end, and also when no movie is open (one that failed to open counts
  // as done, so nothing waits for it).
  static bool IsMovieDone();
  // The movie voice's source: up to 8192 left/right pairs, silence while no sound buffer waits.
  static int ReadMovieAudio(s32* buffer, int count);
  static int GetMovieAudioRate();
  // Draws the subtitles of the movie's current frame; called once per frame while the movie plays.
  static void RenderSubtitles();
  // The movie player as the video object's movie source: pictures go to CVideo::SubmitMoviePicture.
  static MovieSource VideoSource();
};
