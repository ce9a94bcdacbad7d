/*
 * Lays out an install folder in steps: the load-list archives are all written first, and those
 * named in leaveOut are then deleted again. With the edition set, the string table, empty
 * archives, previews and movie follow, each checked against leaveOut before it is written. Names
 * in leaveOut are therefore bare file names with their extension, whatever folder the file belongs
 * to.
 */
#include "kit/game_install.h"

#include <algorithm>
#include <cstdio>

#include "FRAMEWORK/music_track_data.h"
#include "UI/ProgramData.h"
#include "kit/arc_writer.h"
#include "kit/load_tables.h"
#include "kit/movie_writer.h"
#include "kit/ogg_writer.h"
#include "kit/strings_table.h"

namespace kit {

namespace {
constexpr int kEditionStringCount = 234;
constexpr int kPreviewRate = 44100;
// A quarter of a second, 11025 frames, keeps the encoded previews small.
constexpr int kPreviewFrames = kPreviewRate / 4;
constexpr int kBonusMovieFrames = 4;
}  // namespace

std::vector<std::string> WriteGameInstall(const TempDir& dir, const GameInstall& install) {
  const std::string data = "DATA/ZUBWAVES/";
  std::vector<std::string> written = WriteLoadListArchives(dir, install.language, data);
  auto left = [&](const std::string& name) {
    return std::find(install.leaveOut.begin(), install.leaveOut.end(), name) != install.leaveOut.end();
  };
  // erase answers the next element, so the iterator moves on by itself only when the archive
  // stays.
  for (auto it = written.begin(); it != written.end();) {
    if (left(*it)) {
      std::remove(dir.Join(data + *it).c_str());
      it = written.erase(it);
    } else {
      ++it;
    }
  }
  if (install.edition) {
    // As many strings as the edition's table holds, each in English only.
    StringsTable strings;
    for (int id = 0; id < kEditionStringCount; ++id) {
      const std::string text = "string " + std::to_string(id);
      // The text is plain ASCII, so widening it char by char gives valid UTF-16.
      strings.texts.push_back({std::u16string(text.begin(), text.end())});
    }
    if (!left("STRINGS.STR")) dir.Write("CUSTOM/STRINGS.STR", strings.Bytes());
    for (const char* name : {"FONTS.ARC", "IMAGES.ARC", "SOUNDS.ARC", "MUSIC.ARC"})
      if (!left(name)) dir.Write(std::string("CUSTOM/") + name, BuildArc({}));
    // The bonus gallery's previews and movie under the program's sample names.
    for (const MusicTrackText& track : kMusicTrackTexts)
      if (!left(track.file))
        dir.Write(data + track.file, EncodeOgg(SinePcm(kPreviewFrames, 2, kPreviewRate, 440.0), 2, kPreviewRate));
    // To leave the movie out, leaveOut must hold the name with \".ogv\" added.
    const std::string movie = std::string(kBonusMovieName) + ".ogv";
    if (!left(movie)) {
      MovieRecipe recipe;
      recipe.frames.assign(kBonusMovieFrames, MovieRgb{40, 40, 200});
      recipe.tracks.push_back(MovieAudioTrack{});
      dir.Write("DATA/VIDEOS/" + movie, EncodeMovie(recipe));
    }
  }
  // Holds the remaining load-list archives; the CUSTOM/ files, previews and movie are not listed.
  return written;
}

}  // namespace kit
