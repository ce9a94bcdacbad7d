/*
 * Builds the block in a local buffer, with the records behind the table words, and copies it into
 * the image in one go. The words get console addresses, while the returned struct has host
 * pointers to the same records in the image.
 */
#include "kit/title_block_writer.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/stageplay/title.h"
#include "kit/data_block.h"

namespace kit {

namespace {

uint32_t Console(uint32_t offset) { return titleblock::kConsole + offset; }

}  // namespace

TitleBlock WriteTitleBlock(const TitleBlockSpec& spec) {
  DataBlock b(titleblock::kBytes);
  std::array<uint32_t, 4> model{}, motion{};
  for (int n = 0; n < 4; ++n) {
    // Offset 0 stands for no record, which works because the table words occupy the start of the
    // block.
    if (spec.models[n]) model[n] = AddNode(b, 0);
    if (spec.frames[n]) motion[n] = AddZbMotion(b, {{0, 0, 0}}, spec.frames[n]);
  }
  uint32_t view = 0;
  if (spec.view) {
    view = b.Reserve(sizeof(ViewRecord));
    ViewRecord v;
    // Starting from the library's defaults leaves only the two planes to differ.
    kpInitView(&v);
    v.near = spec.near;
    v.far = spec.far;
    std::memcpy(b.bytes.data() + view, &v, sizeof v);
  }
  for (int n = 0; n < 4; ++n) {
    // An absent record must give a plain 0, not the console base plus 0.
    b.Word(titleblock::kModel0 + 4 * n, model[n] ? Console(model[n]) : 0);
    b.Word(titleblock::kMotion0 + 4 * n, motion[n] ? Console(motion[n]) : 0);
  }
  b.Word(titleblock::kView, view ? Console(view) : 0);
  u8* base = ImagePtr<u8>(titleblock::kAddress);
  std::memcpy(base, b.bytes.data(), b.size());
  TitleBlock out;
  for (int n = 0; n < 4; ++n) {
    out.models[n] = model[n] ? reinterpret_cast<ObjectNode*>(base + model[n]) : nullptr;
    out.motions[n] = motion[n] ? reinterpret_cast<ZbMotion*>(base + motion[n]) : nullptr;
  }
  out.view = view ? reinterpret_cast<ViewRecord*>(base + view) : nullptr;
  return out;
}

void SetTitleBlockWord(uint32_t offset, uint32_t value) {
  std::memcpy(ImagePtr<u8>(titleblock::kAddress) + offset, &value, 4);
}

}  // namespace kit
