// The sample install's edition files and movies: CUSTOM/ (the edition's English strings, its sound, music,
// font and image archives), DATA/VIDEOS/ (the intro movie with its subtitles and the other movies the
// sample path plays) and the stream music files of DATA/ZUBWAVES/ that the path plays. Pictures are flat
// shapes and the kit's own bitmap fonts, sounds are tones; the same bytes on every run.
#pragma once

#include "kit/temp_dir.h"

namespace kit {

// Writes the edition's files into dir, over what kit::WriteGameInstall put there.
void WriteSampleEdition(const TempDir& dir);

}  // namespace kit
