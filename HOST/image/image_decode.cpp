/*
 * Recognises a picture by its leading bytes and decodes it to top-down rows of 0xAARRGGBB texels.
 * DecodeImage is the way in: it picks one decoder, and clears the result if that decoder fails.
 * The PNG, BMP and TGA decoders here check the picture's size against the shared limit before
 * making room for texels; JPEG and DDS data go to decoders declared in decoders.h. HalveImage is
 * separate from decoding and makes the next smaller mip level from texels already in memory.
 */
#include "HOST/image/image_decode.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "HOST/image/decoders.h"

namespace host::image {
namespace {

// Built byte by byte, so p needs no alignment and the host's byte order does not matter. The
// caller must have checked that the bytes exist.
u32 Le16(const u8* p) { return u32(p[0]) | u32(p[1]) << 8; }
u32 Le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

// Returns false so that a decoder can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool SizeAllowed(u64 width, u64 height) { return ImageSizeAllowed(width, height); }

// Each channel must already be within 0 to 255, or its high bits would spill into the next one.
u32 Argb(u32 a, u32 r, u32 g, u32 b) { return a << 24 | r << 16 | g << 8 | b; }

// PNG --------------------------------------------------------------------------------------------------

bool DecodePng(const u8* data, size_t size, DecodedImage* out, std::string* error) {
  png_image image;
  // libpng's simplified interface wants the structure zeroed and its version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    const std::string why = image.message;
    png_image_free(&image);
    if (error) *error = "PNG: " + why;
    return false;
  }
  // Only the header has been read so far, so an oversized picture is turned away before its texels
  // are allocated.
  if (!SizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    return Fail(error, "PNG: picture too large");
  }
  // libpng sets the alpha flag for an alpha channel and for a transparency chunk alike; its colour-map
  // count is filled in for every picture and says nothing about alpha.
  out->hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // 8-bit blue, green, red, alpha in memory: the A8R8G8B8 texel of a little-endian word.
  image.format = PNG_FORMAT_BGRA;
  out->width = image.width;
  out->height = image.height;
  out->texels.assign(size_t(image.width) * image.height, 0);
  // A row stride of 0 means tightly packed rows, which is how texels is laid out. No background
  // colour is needed because the output format keeps alpha.
  if (!png_image_finish_read(&image, nullptr, out->texels.data(), 0, nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    if (error) *error = "PNG: " + why;
    return false;
  }
  png_image_free(&image);
  out->format = FileFormat::kPng;
  return true;
}

// BMP --------------------------------------------------------------------------------------------------

// Extracts a channel through its mask, scaled to 8 bits.
u32 MaskedChannel(u32 value, u32 mask) {
  // An empty mask must leave here, since the loop below looks for a set bit.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const u32 m = mask >> shift;
  // Adding m / 2 rounds to nearest: with mask 0x03E0, m is 31, and a channel value of 16 gives
  // (4080 + 15) / 31 = 132.
  return (((value >> shift) & m) * 255 + m / 2) / m;
}

bool DecodeBmp(const u8* data, size_t size, DecodedImage* out, std::string* error) {
  // 26 bytes are the 14-byte file header and the shortest info header, of 12 bytes.
  if (size < 26) return Fail(error, "BMP: truncated header");
  const u32 pixelOffset = Le32(data + 10);
  const u32 headerSize = Le32(data + 14);
  // The sum is taken in 64 bits so that a huge header size cannot wrap and pass. For headers of 40
  // bytes or more it also covers the fixed fields read below.
  if (headerSize < 12 || 14 + u64(headerSize) > size) return Fail(error, "BMP: truncated header");
  s64 width, height;
  u32 bpp, compression = 0, coloursUsed = 0;
  if (headerSize == 12) {
    width = Le16(data + 18);
    height = static_cast<s16>(Le16(data + 20));
    bpp = Le16(data + 24);
  } else {
    if (headerSize < 40) return Fail(error, "BMP: unknown header");
    width = static_cast<s32>(Le32(data + 18));
    height = static_cast<s32>(Le32(data + 22));
    bpp = Le16(data + 28);
    compression = Le32(data + 30);
    coloursUsed = Le32(data + 46);
  }
  // A negative height means the rows are stored top first. The 64-bit type lets even -2^31 be
  // negated.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // A negative width turns into a huge unsigned value here and is refused as a bad size.
  if (const std::string why = ImageSizeRefusal("BMP", width, height); !why.empty()) return Fail(error, why.c_str());
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return Fail(error, "BMP: unsupported bit depth");

  // Colour masks: the defaults of plain data, or the bit fields after (or inside) the header.
  u32 rMask = 0, gMask = 0, bMask = 0, aMask = 0;
  // Without bit fields, 16-bit texels are 5-5-5, and the spare top bits of 16- and 32-bit texels
  // are ignored, leaving them opaque.
  if (bpp == 16) rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
  if (bpp == 32) rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF;
  if (compression == 3) {
    if (bpp != 16 && bpp != 32) return Fail(error, "BMP: bit fields need 16 or 32 bits");
    if (14 + 40 + 12 > size) return Fail(error, "BMP: truncated bit fields");
    // The masks start at byte 54 whether they follow a 40-byte header or are part of a longer one.
    rMask = Le32(data + 54), gMask = Le32(data + 58), bMask = Le32(data + 62);
    // A header of 56 bytes reaches to byte 70, so the earlier header check already covers this
    // read.
    if (headerSize >= 56) aMask = Le32(data + 66);
  } else if (compression != 0) {
    return Fail(error, "BMP: compressed data is not supported");
  }

  std::vector<u32> palette;
  if (bpp <= 8) {
    // A count of 0 stands for the full palette, for example 16 entries at 4 bits.
    const u32 entries = coloursUsed ? coloursUsed : 1u << bpp;
    if (entries > 256) return Fail(error, "BMP: bad palette");
    // The 12-byte header goes with three-byte entries; the others have a fourth byte, which is
    // skipped.
    const u32 entrySize = headerSize == 12 ? 3 : 4;
    const u64 start = 14 + u64(headerSize);
    if (start + u64(entries) * entrySize > size) return Fail(error, "BMP: truncated palette");
    for (u32 i = 0; i < entries; ++i) {
      const u8* e = data + start + i * entrySize;
      palette.push_back(Argb(255, e[2], e[1], e[0]));
    }
  }

  // Rows are padded to a multiple of four bytes: 3 texels of 24 bits are 72 bits, which round up
  // to 12 bytes.
  const u64 rowBytes = ((u64(width) * bpp + 31) / 32) * 4;
  // The offset is tested first so that size - pixelOffset cannot wrap.
  if (pixelOffset > size || u64(height) * rowBytes > size - pixelOffset) return Fail(error, "BMP: truncated pixels");
  out->width = static_cast<u32>(width);
  out->height = static_cast<u32>(height);
  out->hasAlpha = aMask != 0;
  out->texels.assign(size_t(width) * height, 0);
  for (u32 y = 0; y < out->height; ++y) {
    // Unless the file is top-down its first row is the bottom one, so output row 0 is read from
    // the last row.
    const u8* row = data + pixelOffset + (topDown ? y : out->height - 1 - y) * rowBytes;
    u32* dest = &out->texels[size_t(y) * out->width];
    for (u32 x = 0; x < out->width; ++x) {
      u32 texel;
      if (bpp <= 8) {
        const u32 bit = x * bpp;
        // The leftmost texel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const u32 index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // A palette may be shorter than the index range; indices past its end become opaque black.
        texel = index < palette.size() ? palette[index] : 0xFF000000u;
      } else if (bpp == 24) {
        texel = Argb(255, row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
      } else {
        const u32 v = bpp == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
        texel = Argb(aMask ? MaskedChannel(v, aMask) : 255, MaskedChannel(v, rMask), MaskedChannel(v, gMask),
                     MaskedChannel(v, bMask));
      }
      dest[x] = texel;
    }
  }
  out->format = FileFormat::kBmp;
  return true;
}

// TGA --------------------------------------------------------------------------------------------------

bool LooksLikeTga(const u8* data, size_t size) {
  // TGA data has no leading signature, so the 18-byte header is judged by its fields. DecodeTga
  // relies on the types and depths let through here.
  if (size < 18) return false;
  const u8 mapType = data[1], type = data[2], depth = data[16];
  if (mapType > 1) return false;
  if (type == 2 || type == 10) return depth == 15 || depth == 16 || depth == 24 || depth == 32;
  if (type == 3 || type == 11) return depth == 8;
  return false;
}

// Call only after LooksLikeTga has accepted the data: the header is read here without a length
// check.
bool DecodeTga(const u8* data, size_t size, DecodedImage* out, std::string* error) {
  const u32 idLength = data[0], mapType = data[1], type = data[2];
  const u32 mapLength = Le16(data + 5), mapEntryBits = data[7];
  const u32 width = Le16(data + 12), height = Le16(data + 14), depth = data[16], descriptor = data[17];
  if (const std::string why = ImageSizeRefusal("TGA", width, height); !why.empty()) return Fail(error, why.c_str());
  // Texels follow the header, the id field and a colour map, which is skipped even though these
  // types do not use it. Map entries take whole bytes, so 15 bits count as 2.
  u64 pos = 18 + u64(idLength) + (mapType ? u64(mapLength) * ((mapEntryBits + 7) / 8) : 0);
  if (pos > size) return Fail(error, "TGA: truncated header");
  const u32 bytes = (depth + 7) / 8;
  // Of the accepted types, 2 and 3 are plain, while 10 and 11 are run-length coded.
  const bool rle = type >= 9;
  // The texels must be able to lie in the file before room is made for them: plain rows take their full
  // size, and a run-length packet of at most 128 texels takes its header byte and one texel at least.
  const u64 texels = u64(width) * height;
  if (!rle && texels * bytes > size - pos) return Fail(error, "TGA: truncated pixels");
  // For example, 300 texels of 24 bits need at least 3 packets of 4 bytes, so 12 bytes.
  if (rle && (texels + 127) / 128 * (1 + bytes) > size - pos) return Fail(error, "TGA: truncated pixels");
  const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
  out->width = width;
  out->height = height;
  // The top bit of a 16-bit texel counts as alpha only when the descriptor declares alpha bits.
  out->hasAlpha = depth == 32 || (depth == 16 && (descriptor & 0x0F));
  out->texels.assign(size_t(width) * height, 0);

  auto texelAt = [&](const u8* p) -> u32 {
    switch (depth) {
      case 8: return Argb(255, p[0], p[0], p[0]);
      case 15:
      case 16: {
        const u32 v = Le16(p);
        const u32 a = depth == 16 && (descriptor & 0x0F) ? ((v & 0x8000) ? 255 : 0) : 255;
        // Five-bit channels are scaled rounding down: 31 gives 255 and 16 gives 131.
        return Argb(a, ((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
      }
      case 24: return Argb(255, p[2], p[1], p[0]);
      default: return Argb(p[3], p[2], p[1], p[0]);
    }
  };
  const u64 total = u64(width) * height;
  u64 written = 0;
  auto put = [&](u32 texel) {
    // The running count gives the position in file order, and the descriptor's flags then mirror
    // it. In a 4 x 2 picture with neither flag set, texel 5 is column 1 of the file's second row
    // and lands in the top row.
    const u32 fx = static_cast<u32>(written % width), fy = static_cast<u32>(written / width);
    const u32 x = rightToLeft ? width - 1 - fx : fx, y = topDown ? fy : height - 1 - fy;
    out->texels[size_t(y) * width + x] = texel;
    ++written;
  };
  while (written < total) {
    u64 run = 1;
    bool repeat = false;
    if (rle) {
      if (pos >= size) return Fail(error, "TGA: truncated pixels");
      const u8 header = data[pos++];
      // The low seven bits hold the run length less one and the top bit marks a repeat: 0x82 is
      // one texel repeated 3 times.
      run = (header & 0x7F) + 1u;
      repeat = header & 0x80;
      // A run may go on into the next row, as put counts across the whole picture, but going past
      // the last texel would write outside the buffer.
      if (run > total - written) return Fail(error, "TGA: run past the picture");
    } else {
      // Plain data is treated as a single run covering the whole picture.
      run = total;
    }
    if (repeat) {
      if (pos + bytes > size) return Fail(error, "TGA: truncated pixels");
      const u32 t = texelAt(data + pos);
      pos += bytes;
      for (u64 i = 0; i < run; ++i) put(t);
    } else {
      if (run * bytes > size - pos) return Fail(error, "TGA: truncated pixels");
      for (u64 i = 0; i < run; ++i, pos += bytes) put(texelAt(data + pos));
    }
  }
  out->format = FileFormat::kTga;
  return true;
}

}  // namespace

std::string ImageSizeRefusal(const char* format, u64 width, u64 height) {
  if (ImageSizeAllowed(width, height)) return {};
  // With a null or empty format the reason comes without a prefix, for callers that add their own.
  const std::string prefix = format && *format ? std::string(format) + ": " : std::string();
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
    return prefix + "bad picture size";
  // Both sides are in range here, so the texel count is what failed: 8192 x 4096 is 32M against a
  // limit of 16M.
  return prefix + "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " texels is larger than the " + std::to_string(kMaxImageTexels >> 20) +
           "M texels a picture may have";
}

bool DecodeImage(const void* data, size_t size, DecodedImage* out, std::string* error) {
  *out = DecodedImage{};
  const u8* p = static_cast<const u8*>(data);
  if (!p || size == 0) return Fail(error, "no data");
  bool ok;
  // The formats with a signature are tried first; TGA comes last because its header check is
  // looser and could match other data.
  if (size >= 8 && png_sig_cmp(p, 0, 8) == 0)
    ok = DecodePng(p, size, out, error);
  else if (size >= 2 && p[0] == 'B' && p[1] == 'M')
    ok = DecodeBmp(p, size, out, error);
  else if (LooksLikeJpeg(p, size))
    ok = DecodeJpeg(p, size, out, error);
  else if (LooksLikeDds(p, size))
    ok = DecodeDds(p, size, out, error);
  else if (LooksLikeTga(p, size))
    ok = DecodeTga(p, size, out, error);
  else
    return Fail(error, "not a picture of a known format");
  // A decoder can fail after setting the size and part of the texels, so nothing half-filled is
  // handed back.
  if (!ok) *out = DecodedImage{};
  return ok;
}

// Both sides must be at least 1, and out must not be the source vector, because it is resized
// before the source is read.
void HalveImage(const std::vector<u32>& source, u32 width, u32 height, std::vector<u32>* out, u32* outWidth,
                u32* outHeight) {
  const u32 w = width > 1 ? width / 2 : 1, h = height > 1 ? height / 2 : 1;
  out->assign(size_t(w) * h, 0);
  for (u32 y = 0; y < h; ++y) {
    // The clamp takes effect when a side is 1, where the same row or column is read twice. With 5
    // rows, h is 2 and rows 0 to 3 are read.
    const u32 y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (u32 x = 0; x < w; ++x) {
      const u32 x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const u32 t[4] = {source[size_t(y0) * width + x0], source[size_t(y0) * width + x1],
                        source[size_t(y1) * width + x0], source[size_t(y1) * width + x1]};
      u32 result = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Starting at 2 rounds the mean: 0, 0, 255 and 255 give 512 / 4 = 128. Four times 255
        // still gives 255, so no channel spills into the next.
        u32 sum = 2;
        for (u32 v : t) sum += (v >> shift) & 0xFF;
        result |= (sum / 4) << shift;
      }
      (*out)[size_t(y) * w + x] = result;
    }
  }
  *outWidth = w;
  *outHeight = h;
}

}  // namespace host::image
