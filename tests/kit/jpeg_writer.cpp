/*
 * Compresses 32-bit texels into a JPEG held in memory. BuildJpeg packs the samples and owns the
 * compressor, the error record and the output buffer, while Compress makes the libjpeg calls that
 * may fail. A failure jumps from ErrorExit back into Compress, which returns false, so the cleanup
 * in BuildJpeg runs on both outcomes. Extra scans are spliced into the finished bytes afterwards.
 */
#include "kit/jpeg_writer.h"

#include <setjmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace kit {
namespace {

struct WriterError {
  // Must stay the first member: ErrorExit casts the jpeg_error_mgr pointer back to WriterError.
  jpeg_error_mgr err;
  jmp_buf jump;
};

// libjpeg requires that error_exit does not return, hence the jump.
void ErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<WriterError*>(cinfo->err)->jump, 1); }

// Offset of the first byte after the entropy-coded data that starts at pos: the next marker that is not
// a stuffed zero or a restart marker.
size_t EndOfScan(const std::vector<uint8_t>& file, size_t pos) {
  while (pos + 1 < file.size()) {
    // FF 00 and FF D3 are passed over as scan data; FF C4 ends the scan.
    if (file[pos] == 0xFF && file[pos + 1] != 0 && !(file[pos + 1] >= 0xD0 && file[pos + 1] <= 0xD7)) return pos;
    ++pos;
  }
  return file.size();
}

// Copies the file's last scan (its SOS segment and data) repeats more times before the end marker.
std::vector<uint8_t> RepeatLastScan(const std::vector<uint8_t>& file, int repeats) {
  size_t lastStart = 0, lastEnd = 0;
  size_t pos = 2;
  while (pos + 4 <= file.size() && file[pos] == 0xFF) {
    const uint8_t marker = file[pos + 1];
    if (marker == 0xD9) break;
    // The length counts its own two bytes but not the marker: 00 0C gives 12, so the next segment
    // is at pos + 14.
    const size_t length = size_t(file[pos + 2]) << 8 | file[pos + 3];
    size_t next = pos + 2 + length;
    if (marker == 0xDA) {
      // The SOS length covers only the scan's header, so the end of its data has to be searched
      // for.
      next = EndOfScan(file, next);
      lastStart = pos;
      lastEnd = next;
    }
    pos = next;
  }
  if (!lastEnd) return {};
  std::vector<uint8_t> out(file.begin(), file.begin() + lastEnd);
  for (int i = 0; i < repeats; ++i) out.insert(out.end(), file.begin() + lastStart, file.begin() + lastEnd);
  out.insert(out.end(), file.begin() + lastEnd, file.end());
  return out;
}

bool Compress(jpeg_compress_struct* cinfo, WriterError* error, uint32_t width, uint32_t height,
              const std::vector<uint8_t>* samples, const JpegOptions* options, jpeg_scan_info* script,
              unsigned char** buffer, unsigned long* size) {
  if (setjmp(error->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, buffer, size);
  cinfo->image_width = width;
  cinfo->image_height = height;
  cinfo->input_components = options->grey ? 1 : 3;
  cinfo->in_color_space = options->grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, options->quality, TRUE);
  if (options->repeatedScans > 0) {
    const int components = cinfo->num_components;
    int n = 0;
    // One scan carries the DC coefficients of all components; AC scans may hold only one component
    // each. Colour thus fills 1 + 3 = 4 entries, the whole of script.
    script[n++] = {components, {0, 1, 2, 3}, 0, 0, 0, 0};
    for (int c = 0; c < components; ++c) script[n++] = {1, {c, 0, 0, 0}, 1, 63, 0, 0};
    cinfo->scan_info = script;
    cinfo->num_scans = n;
  } else if (options->progressive) {
    jpeg_simple_progression(cinfo);
  }
  jpeg_start_compress(cinfo, TRUE);
  const size_t rowBytes = size_t(width) * cinfo->input_components;
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples->data() + cinfo->next_scanline * rowBytes);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

std::vector<uint8_t> BuildJpeg(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb,
                               const JpegOptions& options) {
  std::vector<uint8_t> samples;
  for (uint32_t t : argb) {
    // 0xFF204060 gives 20 40 60 in colour and 40 in grey.
    if (!options.grey) samples.push_back(static_cast<uint8_t>(t >> 16));
    samples.push_back(static_cast<uint8_t>(t >> 8));
    if (!options.grey) samples.push_back(static_cast<uint8_t>(t));
  }
  if (samples.size() != size_t(width) * height * (options.grey ? 1 : 3)) return {};
  WriterError error;
  std::memset(&error, 0, sizeof error);
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  // Set before jpeg_create_compress, which already reports errors through it.
  cinfo.err = jpeg_std_error(&error.err);
  error.err.error_exit = ErrorExit;
  jpeg_scan_info script[4];
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = Compress(&cinfo, &error, width, height, &samples, &options, script, &buffer, &size);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out;
  if (ok && buffer) out.assign(buffer, buffer + size);
  // jpeg_mem_dest allocates with malloc when given a null buffer, so the caller frees it.
  std::free(buffer);
  if (ok && options.repeatedScans > 0) out = RepeatLastScan(out, options.repeatedScans);
  return out;
}

}  // namespace kit
