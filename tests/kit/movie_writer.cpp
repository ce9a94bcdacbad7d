/*
 * Encodes a synthetic Ogg movie with a Theora picture stream and any number of Vorbis sine tracks.
 * EncodeMovie writes each stream's first page, then the remaining headers, and only then the data.
 * Pictures and sound are encoded one after the other into timed pages, and a sort by time
 * interleaves them at the end. MovieHeaderBytes walks such a file's pages to find where the
 * headers stop.
 */
#include "kit/movie_writer.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace kit {

namespace {

struct TimedPage {
  double time = 0.0;
  int stream = 0;
  std::vector<uint8_t> bytes;
};

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// An ogg_page only points into the stream's buffers, which later calls reuse, so pages that must
// wait are copied.
std::vector<uint8_t> PageBytes(const ogg_page& page) {
  std::vector<uint8_t> b;
  Append(b, page);
  return b;
}

uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

MovieYuv MovieYuvFromRgb(MovieRgb c) {
  const double r = c.r, g = c.g, b = c.b;
  MovieYuv o;
  // Video range: white gives 16 + 219 = 235 and black 16. Pure red gives y 81, cb 90 and cr 240.
  o.y = Clamp8(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
  o.cb = Clamp8(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
  o.cr = Clamp8(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
  return o;
}

MovieRgb MovieRgbFromYuv(int y, int cb, int cr) {
  // The inverse stretches 16 to 235 back over the full range: 1.164 * 219 is 254.9, which rounds
  // to 255.
  const double l = 1.164 * (y - 16);
  MovieRgb o;
  o.r = Clamp8(l + 1.596 * (cr - 128));
  o.g = Clamp8(l - 0.392 * (cb - 128) - 0.813 * (cr - 128));
  o.b = Clamp8(l + 2.017 * (cb - 128));
  return o;
}

std::vector<uint8_t> EncodeMovie(const MovieRecipe& recipe) {
  // With a pattern the list of colours is ignored and patternFrames sets the length.
  const int frameCount = recipe.pattern ? recipe.patternFrames : static_cast<int>(recipe.frames.size());
  if (frameCount <= 0 || recipe.width <= 0 || recipe.height <= 0) throw std::runtime_error("EncodeMovie: no frames");

  std::vector<uint8_t> out;
  std::vector<TimedPage> pages;
  std::vector<std::vector<uint8_t>> laterHeaders;
  // Counts up with every stream opened, as each stream in an Ogg file needs its own serial number.
  int serial = 0x4D4F0000;

  if (recipe.extraUnknownStream) {
    ogg_stream_state s;
    ogg_stream_init(&s, serial++);
    unsigned char data[16] = {'u', 'n', 'k', 'n', 'o', 'w', 'n', 0};
    ogg_packet p{};
    p.packet = data;
    p.bytes = sizeof(data);
    p.b_o_s = 1;
    ogg_stream_packetin(&s, &p);
    ogg_page page;
    while (ogg_stream_flush(&s, &page)) Append(out, page);
    ogg_stream_clear(&s);
  }

  // Theora.
  th_info ti;
  th_info_init(&ti);
  // Theora codes whole 16 x 16 blocks, so a width of 100 is coded as 112 while pic_width keeps
  // 100.
  ti.frame_width = static_cast<ogg_uint32_t>((recipe.width + 15) & ~15);
  ti.frame_height = static_cast<ogg_uint32_t>((recipe.height + 15) & ~15);
  ti.pic_width = static_cast<ogg_uint32_t>(recipe.width);
  ti.pic_height = static_cast<ogg_uint32_t>(recipe.height);
  ti.pic_x = 0;
  ti.pic_y = 0;
  ti.fps_numerator = recipe.fpsNumerator ? recipe.fpsNumerator : 30;
  ti.fps_denominator = recipe.fpsDenominator ? recipe.fpsDenominator : 1;
  ti.aspect_numerator = 1;
  ti.aspect_denominator = 1;
  ti.colorspace = TH_CS_UNSPECIFIED;
  ti.pixel_fmt = TH_PF_420;
  ti.target_bitrate = 0;
  ti.quality = recipe.quality;
  // Leaves 6 bits of the granule position for frames since the last keyframe, so keyframes are at
  // most 64 frames apart.
  ti.keyframe_granule_shift = 6;
  th_enc_ctx* enc = th_encode_alloc(&ti);
  if (!enc) throw std::runtime_error("EncodeMovie: th_encode_alloc");
  th_comment tc;
  th_comment_init(&tc);
  ogg_stream_state tos;
  ogg_stream_init(&tos, serial++);
  {
    ogg_packet op;
    bool first = true;
    while (th_encode_flushheader(enc, &tc, &op) > 0) {
      std::vector<uint8_t> patched;
      if (first && recipe.zeroFrameRateNumerator && op.bytes >= 30) {
        patched.assign(op.packet, op.packet + op.bytes);
        // Bytes 22 to 25 of the identification header hold the frame rate's numerator. Only the
        // written packet changes; the encoder keeps the real rate, so page times are still worked
        // out from it.
        std::memset(&patched[22], 0, 4);
        op.packet = patched.data();
      }
      ogg_stream_packetin(&tos, &op);
      ogg_page page;
      if (first) {
        while (ogg_stream_flush(&tos, &page)) Append(out, page);
        first = false;
      }
    }
    ogg_page page;
    while (ogg_stream_flush(&tos, &page)) laterHeaders.push_back(PageBytes(page));
  }

  // Vorbis tracks: beginning-of-stream pages now, their other headers after every stream's first page.
  struct Track {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
  };
  // Sized once and never grown: the Vorbis states hold pointers to one another within a Track,
  // which a move would break.
  std::vector<Track> tracks(recipe.tracks.size());
  // 60 frames at 30/1 make 2 seconds, the default length of the sound.
  const double seconds = static_cast<double>(frameCount) * ti.fps_denominator / ti.fps_numerator;
  for (size_t k = 0; k < tracks.size(); ++k) {
    const MovieAudioTrack& a = recipe.tracks[k];
    Track& t = tracks[k];
    vorbis_info_init(&t.vi);
    if (vorbis_encode_init_vbr(&t.vi, a.channels, a.rate, 0.3f) != 0)
      throw std::runtime_error("EncodeMovie: vorbis_encode_init_vbr");
    vorbis_comment_init(&t.vc);
    vorbis_analysis_init(&t.vd, &t.vi);
    vorbis_block_init(&t.vd, &t.vb);
    ogg_stream_init(&t.os, serial++);
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&t.vd, &t.vc, &h, &hc, &hcode);
    ogg_stream_packetin(&t.os, &h);
    ogg_page page;
    while (ogg_stream_flush(&t.os, &page)) Append(out, page);
    ogg_stream_packetin(&t.os, &hc);
    ogg_stream_packetin(&t.os, &hcode);
    while (ogg_stream_flush(&t.os, &page)) laterHeaders.push_back(PageBytes(page));
  }
  for (auto& h : laterHeaders) out.insert(out.end(), h.begin(), h.end());

  // Pictures.
  {
    const int fw = static_cast<int>(ti.frame_width), fh = static_cast<int>(ti.frame_height);
    std::vector<uint8_t> y(static_cast<size_t>(fw) * fh), cb(static_cast<size_t>(fw / 2) * (fh / 2)), cr(cb.size());
    // A fixed seed makes the pattern the same on every run.
    uint32_t noise = 12345;
    double pictureTime = 0.0;
    for (int i = 0; i < frameCount; ++i) {
      if (recipe.pattern) {
        for (int r = 0; r < fh; ++r)
          for (int c = 0; c < fw; ++c) {
            // The generator runs on from frame to frame, so the noise differs in each picture.
            noise = noise * 1103515245u + 12345u;
            // A diagonal ramp that shifts by 4 a frame, with its low five bits disturbed by noise.
            y[static_cast<size_t>(r) * fw + c] =
                static_cast<uint8_t>(((c + r + 4 * i) & 0xFF) ^ ((noise >> 16) & 0x1F));
          }
        for (int r = 0; r < fh / 2; ++r)
          for (int c = 0; c < fw / 2; ++c) {
            // Chroma stays within 64 to 191.
            cb[static_cast<size_t>(r) * (fw / 2) + c] = static_cast<uint8_t>(64 + ((c * 2 + i) & 0x7F));
            cr[static_cast<size_t>(r) * (fw / 2) + c] = static_cast<uint8_t>(64 + ((r * 2 + 3 * i) & 0x7F));
          }
      } else {
        const MovieYuv v = MovieYuvFromRgb(recipe.frames[static_cast<size_t>(i)]);
        std::fill(y.begin(), y.end(), v.y);
        std::fill(cb.begin(), cb.end(), v.cb);
        std::fill(cr.begin(), cr.end(), v.cr);
      }
      th_ycbcr_buffer buf;
      buf[0] = {fw, fh, fw, y.data()};
      buf[1] = {fw / 2, fh / 2, fw / 2, cb.data()};
      buf[2] = {fw / 2, fh / 2, fw / 2, cr.data()};
      if (th_encode_ycbcr_in(enc, buf) != 0) throw std::runtime_error("EncodeMovie: th_encode_ycbcr_in");
      ogg_packet op;
      // The flag on the final picture lets the encoder mark its last packet as the end of the
      // stream.
      const int last = i == frameCount - 1;
      while (th_encode_packetout(enc, last, &op) > 0) ogg_stream_packetin(&tos, &op);
      ogg_page page;
      // Earlier pictures give out only pages that are full; the last one forces out whatever
      // remains.
      while (last ? ogg_stream_flush(&tos, &page) : ogg_stream_pageout(&tos, &page)) {
        // A page on which no packet ends has no time of its own: it keeps its place after the one before.
        const ogg_int64_t g = ogg_page_granulepos(&page);
        if (g >= 0) pictureTime = th_granule_time(enc, g);
        pages.push_back({pictureTime, 0, PageBytes(page)});
      }
    }
  }

  // Sound.
  for (size_t k = 0; k < tracks.size(); ++k) {
    const MovieAudioTrack& a = recipe.tracks[k];
    Track& t = tracks[k];
    double soundTime = 0.0;
    auto addSoundPage = [&](const ogg_page& page) {
      const ogg_int64_t g = ogg_page_granulepos(&page);
      // Vorbis granule positions count samples, so 44100 at a rate of 44100 is one second. A page
      // with no finished packet reports -1 and keeps the previous time.
      if (g >= 0) soundTime = static_cast<double>(g) / a.rate;
      pages.push_back({soundTime, static_cast<int>(k) + 1, PageBytes(page)});
    };
    const int total = a.frames > 0 ? a.frames : static_cast<int>(std::lround(seconds * a.rate));
    const int chunk = 1024;
    // The test admits one pass beyond the last sample, with n = 0, and telling Vorbis that 0
    // samples were written ends the stream. For 2500 samples the passes take 1024, 1024, 452 and
    // 0.
    for (int done = 0; done <= total;) {
      const int n = std::min(chunk, total - done);
      if (n > 0) {
        float** buffer = vorbis_analysis_buffer(&t.vd, n);
        for (int i = 0; i < n; ++i) {
          // The phase uses the position in the whole track, so the sine has no jump between
          // chunks. Amplitude is in 16-bit sample units, scaled here to the -1 to 1 range.
          const double s = a.amplitude / 32768.0 * std::sin(2.0 * M_PI * a.hz * (done + i) / a.rate);
          for (int c = 0; c < a.channels; ++c) buffer[c][i] = static_cast<float>(s);
        }
      }
      vorbis_analysis_wrote(&t.vd, n);
      done += n;
      // Blocks must be drained after every write; each passes through the bitrate stage before it
      // yields packets.
      while (vorbis_analysis_blockout(&t.vd, &t.vb) == 1) {
        vorbis_analysis(&t.vb, nullptr);
        vorbis_bitrate_addblock(&t.vb);
        ogg_packet op;
        while (vorbis_bitrate_flushpacket(&t.vd, &op)) {
          ogg_stream_packetin(&t.os, &op);
          ogg_page page;
          while (ogg_stream_pageout(&t.os, &page)) addSoundPage(page);
        }
      }
      if (n == 0) break;
    }
    ogg_page page;
    while (ogg_stream_flush(&t.os, &page)) addSoundPage(page);
  }

  // Stability matters: pages of equal time keep the order in which they were added, so a stream's
  // own pages are not swapped and pictures come before sound.
  std::stable_sort(pages.begin(), pages.end(), [](const TimedPage& a, const TimedPage& b) { return a.time < b.time; });
  for (auto& p : pages) out.insert(out.end(), p.bytes.begin(), p.bytes.end());

  // Taken down in reverse of the set-up, as the block refers to the dsp state and that to the
  // info.
  for (auto& t : tracks) {
    ogg_stream_clear(&t.os);
    vorbis_block_clear(&t.vb);
    vorbis_dsp_clear(&t.vd);
    vorbis_comment_clear(&t.vc);
    vorbis_info_clear(&t.vi);
  }
  ogg_stream_clear(&tos);
  th_comment_clear(&tc);
  th_encode_free(enc);
  th_info_clear(&ti);
  return out;
}

size_t MovieHeaderBytes(const std::vector<uint8_t>& movie) {
  size_t at = 0;
  while (at + 27 <= movie.size() && std::memcmp(&movie[at], "OggS", 4) == 0) {
    int64_t granule = 0;
    // The granule position is 64 bits, low byte first.
    for (int i = 0; i < 8; ++i) granule |= static_cast<int64_t>(movie[at + 6 + i]) << (8 * i);
    const size_t segments = movie[at + 26];
    if (at + 27 + segments > movie.size()) break;
    size_t body = 0;
    // The page's body length is the sum of its segment table: entries 255 and 10 make 265 bytes,
    // and the page 27 + 2 + 265 = 294.
    for (size_t s = 0; s < segments; ++s) body += movie[at + 27 + s];
    // Header pages carry granule position 0. The first page with another value, -1 included, is
    // where the data begins, and its offset is the answer.
    if (granule != 0) break;
    at += 27 + segments + body;
  }
  return at;
}

}  // namespace kit
