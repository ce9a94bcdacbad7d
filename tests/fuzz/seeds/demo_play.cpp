// Seeds of the demo play runner's target: demo lists from the kit's demo-play writer (records naming
// recorded streams, records passed over, a list without its end) and caption lists of every item type.
#include "common/fuzz_input.h"
#include "kit/demo_play_writer.h"
#include "kit/skater_stream_writer.h"
#include "seeds/seeds.h"

namespace {

std::vector<uint8_t> Stream() {
  return kit::SkaterStream(SkaterStartRecord{0, 1.0f, {0.0f, 0.0f, 0.0f}, 0, 0, 0},
                           {kit::Frame(2, 0x4), kit::Frame(0x80)});
}

fuzz::Bytes Input(const kit::DemoPlayFile& list, const std::vector<CaptionItem>& items) {
  return fuzz::FuzzInputWriter().Part(list.Bytes()).Rest(kit::CaptionItems(items)).bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(demo_play) {
  kit::DemoPlayFile list;
  list.AddRun({Stream()});
  list.AddWord(1);
  list.AddRun({Stream(), Stream(), Stream()});
  list.AddWord(0x10000000u);
  list.AddWord(0);
  out.Add("runs-and-passed-over-records", Input(list, {{0, 0, 30},
                                                       {1, 10, 30},
                                                       {kCaptionItemSlot, 1, 0},
                                                       {2, 20, 5},
                                                       {kCaptionItemWait, 0, 0},
                                                       {3, 40, 5},
                                                       {0, 50, 5},
                                                       {kCaptionItemEnd, 0, 0}}));
  kit::DemoPlayFile open;
  open.AddRun({Stream()});
  open.AddWord(1);
  out.Add("a-list-without-its-end", Input(open, {{0, 0, 30}, {1, 0, 30}, {2, 0, 30}}));
  kit::DemoPlayFile empty;
  empty.AddWord(0);
  out.Add("empty", Input(empty, {{kCaptionItemSlot, 7, 0}, {kCaptionItemEnd, 0, 0}}));
}
