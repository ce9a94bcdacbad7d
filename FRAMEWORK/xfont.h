// Bitmap fonts and the font archive.
#pragma once

bool OpenFontsArchive(const char* name);
