// Content names of the edition's menus that the game's data decides and the program carries, shared with
// the kit so that kit-made installs hold the files under the names the menus ask for.
#pragma once

// Ours: the bonus gallery's movie, looked up as DATA/VIDEOS/<name>.ogv. The game's own movie name is
// content of its data and not part of the project; this is the project's sample name.
inline constexpr const char kBonusMovieName[] = "BONUS";
