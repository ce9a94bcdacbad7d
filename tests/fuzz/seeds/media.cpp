// Seeds of the sound banks, Vorbis files and movies, made with the kit's writers and encoders.
#include "kit/movie_writer.h"
#include "kit/ogg_writer.h"
#include "kit/sound_bank_writer.h"
#include "seeds/seeds.h"

ZT_FUZZ_SEEDS(sound_bank) {
  kit::BankSound pcm16;
  pcm16.count = 64;
  pcm16.data = kit::PcmBytes(std::vector<int16_t>(64, 1000));
  pcm16.loop = true;
  pcm16.loopStart = 8;
  // The loop from 8 to 40 stays inside the 64 samples.
  pcm16.loopEnd = 40;
  pcm16.frequency = 512;
  kit::BankSound pcm8;
  pcm8.format = 1;
  pcm8.count = 32;
  pcm8.data = fuzz::Bytes(32, 0x40);
  pcm8.octave = -1;
  kit::BankSound adpcm;
  adpcm.format = 2;
  adpcm.count = 50;
  // Four bits a sample: 50 samples fill 25 bytes, where format 1 above takes a byte for each.
  adpcm.data = fuzz::Bytes(25, 0x71);
  adpcm.volume = 9;
  kit::BankSound none;
  // The count says 10 samples, but no data is set to go with it.
  none.format = 3;
  none.count = 10;
  const fuzz::Bytes bank = kit::BuildSoundBank({pcm16, pcm8, adpcm, none});
  out.Add("four-formats", fuzz::FuzzInputWriter().Byte(1).Byte(127).Byte(0).Rest(bank).bytes());
  out.Add("four-formats-quiet-left", fuzz::FuzzInputWriter().Byte(7).Byte(0xC4).Byte(0x81).Rest(bank).bytes());
}

ZT_FUZZ_SEEDS(vorbis) {
  const fuzz::Bytes mono = kit::EncodeOgg(kit::SinePcm(4000, 1, 22050, 440.0), 1, 22050);
  const fuzz::Bytes stereo = kit::EncodeOgg(kit::SinePcm(6000, 2, 44100, 220.0), 2, 44100);
  out.Add("mono", fuzz::FuzzInputWriter().Byte(0).Word(0).Word(0).Rest(mono).bytes());
  // Both positions fall within the 6000 asked of SinePcm, the start before the end.
  out.Add("stereo-loop", fuzz::FuzzInputWriter().Byte(1).Word(1000).Word(5000).Rest(stereo).bytes());
  // The file is the same as in "stereo-loop"; the first byte gains bit 1 and both words go to
  // zero.
  out.Add("stereo-in-memory", fuzz::FuzzInputWriter().Byte(2 | 1).Word(0).Word(0).Rest(stereo).bytes());
}

ZT_FUZZ_SEEDS(movie) {
  kit::MovieRecipe r;
  r.width = 32;
  r.height = 16;
  r.frames = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  r.quality = 10;
  out.Add("silent", fuzz::FuzzInputWriter().Byte(0x80).Rest(kit::EncodeMovie(r)).bytes());
  // The recipe is reused, so the second movie has the same three frames and differs by its mono
  // and stereo tracks.
  r.tracks = {kit::MovieAudioTrack{1, 22050, 440.0, 8000.0, 0}, kit::MovieAudioTrack{2, 48000, 220.0, 8000.0, 0}};
  out.Add("two-tracks", fuzz::FuzzInputWriter().Byte(1).Rest(kit::EncodeMovie(r)).bytes());
}
