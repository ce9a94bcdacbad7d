/*
 * Encodes 16-bit PCM into a single-stream Ogg Vorbis file in memory, and decodes such a file back
 * to PCM. In EncodeOgg the samples pass through analysis blocks and packets into pages, and
 * AppendPage adds each finished page to the output. DecodeOggReference runs vorbisfile over a
 * MemoryFile, whose position the read, seek and tell callbacks share.
 */
#include "kit/ogg_writer.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace kit {
namespace {

void AppendPage(std::vector<uint8_t>* out, const ogg_page& page) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

struct MemoryFile {
  const std::vector<uint8_t>* data;
  size_t position;
};

// Follows fread: it copies no more than what is left and answers whole items, so 0 tells
// vorbisfile that the data has ended.
size_t MemRead(void* p, size_t size, size_t count, void* source) {
  auto* m = static_cast<MemoryFile*>(source);
  size_t n = size * count;
  if (n > m->data->size() - m->position) n = m->data->size() - m->position;
  std::memcpy(p, m->data->data() + m->position, n);
  m->position += n;
  return size ? n / size : 0;
}

// Follows fseek: the target may be anywhere from 0 to the data's size, the end included, and a
// refused seek leaves the position as it was.
int MemSeek(void* source, ogg_int64_t offset, int origin) {
  auto* m = static_cast<MemoryFile*>(source);
  ogg_int64_t p = origin == SEEK_SET ? offset : origin == SEEK_CUR ? m->position + offset : m->data->size() + offset;
  if (p < 0 || p > static_cast<ogg_int64_t>(m->data->size())) return -1;
  m->position = static_cast<size_t>(p);
  return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->position); }

}  // namespace

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& interleaved, int channels, int rate, float quality) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Settings the encoder cannot serve give an empty result.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 12345);
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  // Flushing, unlike pageout, does not wait for a full page. It puts the three headers on pages of
  // their own, so that audio starts on a fresh page as Ogg Vorbis requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(&out, page);

  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  size_t at = 0;
  bool eos = false;
  // 4800 frames go in as 4096, then 704, then 0. The 0 tells the encoder that the input has ended,
  // and the loop runs on until the page marked as the stream's last has been written.
  while (!eos) {
    const size_t chunk = std::min<size_t>(4096, frames - at);
    if (chunk == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      // The encoder takes one float array per channel, in the range -1 to 1: a sample of -16384
      // becomes -0.5.
      for (size_t i = 0; i < chunk; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(at + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      at += chunk;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          AppendPage(&out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // The analysis state still points to vi, so the info is cleared last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<int16_t> SinePcm(int frames, int channels, int rate, double hz, double amplitude) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // A 1000 Hz tone at a rate of 48000 is a quarter turn in at frame 12, which gives the full
    // amplitude.
    const auto s = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) pcm[static_cast<size_t>(i) * channels + c] = s;
  }
  return pcm;
}

std::vector<int16_t> DecodeOggReference(const std::vector<uint8_t>& ogg, int* channels) {
  std::vector<int16_t> pcm;
  MemoryFile m{&ogg, 0};
  OggVorbis_File vf;
  // With no close callback, ov_clear leaves the caller's bytes alone.
  ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return pcm;
  if (channels) *channels = ov_info(&vf, -1)->channels;
  char buffer[8192];
  int section = 0;
  for (;;) {
    // Asks for little-endian, two-byte, signed samples. The answer is in bytes, hence r / 2 below;
    // 0 is the end of the file and a negative value an error, and both keep what was decoded so
    // far.
    const long r = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &section);
    if (r <= 0) break;
    const auto* s = reinterpret_cast<const int16_t*>(buffer);
    pcm.insert(pcm.end(), s, s + r / 2);
  }
  ov_clear(&vf);
  return pcm;
}

}  // namespace kit
