// JPEG pictures (baseline and progressive, grey and colour) through libjpeg. libjpeg reports errors by
// calling an error manager that must not return; ours jumps back to the decode call so that a damaged
// file is a failed decode. Its warnings (corrupt entropy data, a file ending early) are treated as
// errors too: libjpeg would otherwise hand back a picture partly filled with grey.
#include <setjmp.h>

#include <cstdio>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "HOST/image/decoders.h"

namespace host::image {
namespace {

// libjpeg's own working memory (a progressive picture keeps all its coefficients); beyond it the decode
// fails, as a picture larger than any decoder may make would.
constexpr long kMaxJpegWorkingMemory = 64L << 20;
// Valid files use a few dozen scans; a file repeating scans could otherwise keep the decoder busy at will.
constexpr int kMaxJpegScans = 1000;

struct JpegContext {
  jpeg_error_mgr err;  // first: libjpeg hands back a pointer to it
  jpeg_progress_mgr progress;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool refusedSize;  // the header's size is refused (DecodeJpeg says why)
};

JpegContext* ContextOf(j_common_ptr cinfo) { return reinterpret_cast<JpegContext*>(cinfo->err); }

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  JpegContext* context = ContextOf(cinfo);
  if (!context->message[0]) (*cinfo->err->format_message)(cinfo, context->message);
  longjmp(context->jump, 1);
}

void ErrorExit(j_common_ptr cinfo) { JumpOut(cinfo); }

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) JumpOut(cinfo);  // a warning: the data is damaged
}

void Progress(j_common_ptr cinfo) {
  const j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxJpegScans) {
    std::snprintf(ContextOf(cinfo)->message, JMSG_LENGTH_MAX, "too many scans");
    JumpOut(cinfo);
  }
}

// Kept apart from DecodeJpeg so that nothing with a destructor lives in the frame that longjmp returns
// to; out->texels belongs to the caller and is simply discarded on failure.
bool Decompress(jpeg_decompress_struct* cinfo, JpegContext* context, const u8* data, size_t size, DecodedImage* out) {
  if (setjmp(context->jump)) return false;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxJpegWorkingMemory;
  cinfo->progress = &context->progress;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  if (!ImageSizeAllowed(cinfo->image_width, cinfo->image_height)) {
    context->refusedSize = true;
    return false;
  }
  if (cinfo->jpeg_color_space != JCS_GRAYSCALE && cinfo->jpeg_color_space != JCS_YCbCr &&
      cinfo->jpeg_color_space != JCS_RGB) {
    std::snprintf(context->message, JMSG_LENGTH_MAX, "CMYK and YCCK pictures are not supported");
    return false;
  }
  // Blue, green, red and a constant 255 alpha in memory: the A8R8G8B8 texel of a little-endian word.
  cinfo->out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height ||
      cinfo->output_components != 4) {
    std::snprintf(context->message, JMSG_LENGTH_MAX, "unexpected output layout");
    return false;
  }
  out->width = cinfo->output_width;
  out->height = cinfo->output_height;
  out->texels.assign(size_t(out->width) * out->height, 0);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(&out->texels[size_t(cinfo->output_scanline) * out->width]);
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
      std::snprintf(context->message, JMSG_LENGTH_MAX, "data ends early");
      return false;
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

bool LooksLikeJpeg(const u8* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool DecodeJpeg(const u8* data, size_t size, DecodedImage* out, std::string* error) {
  JpegContext context;
  std::memset(&context, 0, sizeof context);
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&context.err);
  context.err.error_exit = ErrorExit;
  context.err.emit_message = EmitMessage;
  context.progress.progress_monitor = Progress;
  const bool ok = Decompress(&cinfo, &context, data, size, out);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    if (error) {
      *error = context.refusedSize ? ImageSizeRefusal("JPEG", cinfo.image_width, cinfo.image_height)
                                   : std::string("JPEG: ") + (context.message[0] ? context.message : "damaged data");
    }
    return false;
  }
  out->hasAlpha = false;
  out->format = FileFormat::kJpg;
  return true;
}

}  // namespace host::image
