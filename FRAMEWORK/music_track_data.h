// The titles and Ogg files of the music-track rows, shared with the kit so that a kit-made install holds a
// preview file for every row.
#pragma once

#include "HOST/base/types.h"

struct MusicTrackText {
  const WideChar* title;
  const char* file;  // a music file of the install's music folder
};

// Rows 0 to 6 in the table's order. All of them are ours: the game's track titles and files are content
// of its data and not part of the project, so these are the project's sample tracks.
inline constexpr MusicTrackText kMusicTrackTexts[] = {
    {u"Sample Track One", "SAMPLE_TRACK_1.ogg"},   {u"Sample Track Two", "SAMPLE_TRACK_2.ogg"},
    {u"Sample Track Three", "SAMPLE_TRACK_3.ogg"}, {u"Sample Track Four", "SAMPLE_TRACK_4.ogg"},
    {u"Sample Track Five", "SAMPLE_TRACK_5.ogg"},  {u"Sample Track Six", "SAMPLE_TRACK_6.ogg"},
    {u"Sample Track Seven", "SAMPLE_TRACK_7.ogg"},
};
