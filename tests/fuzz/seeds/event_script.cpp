// Seeds of the event interpreter's target: script files from the kit's event writer: a scene with the
// camera's commands, a view and paths, a text window with its text, the screen commands and waits; a list
// that runs off the file's end; a texture list.
#include "common/fuzz_support.h"
#include "kit/event_writer.h"
#include "seeds/seeds.h"

namespace {

using kit::Cmd;

s32 W(uint32_t word) { return static_cast<s32>(word); }

}  // namespace

ZT_FUZZ_SEEDS(event_script) {
  {
    kit::EventFileWriter w;
    ViewRecord view;
    kpInitView(&view);
    view.position = {10.0f, 20.0f, 30.0f};
    const uint32_t base = w.AddView(view);
    kit::CameraPathSpec spec;
    spec.position = {{0, 0, 0}, {1, 0, 0}, {40, 0, 0}, {41, 0, 0}};
    spec.target = {{0, 0, 10}, {1, 0, 10}, {2, 0, 10}};
    spec.roll = {0, 100, 200, 300};
    spec.angle = {0x2000, 0x2100, 0x4000, 0x4100};
    const uint32_t path = w.AddCameraPath(spec);
    const uint32_t text = w.AddText("HELLO$wTHERE$n$c.1.AGAIN$f\x82\xa0$q");
    w.SetList(0, {Cmd(12), Cmd(15), Cmd(3), Cmd(20), Cmd(1, 5), Cmd(99, 2), Cmd(100)});
    w.SetList(1, {Cmd(4, 1, 2, 3), Cmd(5, 0, 0, 1), Cmd(6, W(base)), Cmd(7, W(base), W(path)), Cmd(8, W(base), W(path)),
                  Cmd(9, 0, 0, 1), Cmd(10, 0, 45, 0), Cmd(21, 10, 20, W(text), 1), Cmd(2, 40), Cmd(22), Cmd(23),
                  Cmd(11), Cmd(99, 1), Cmd(100)});
    w.SetList(2, {Cmd(96, 0x7F102030, 0x7F405060), Cmd(97, 10), Cmd(98, 0x40FFFFFF), Cmd(81), Cmd(82), Cmd(16),
                  Cmd(17, 5), Cmd(18), Cmd(100)});
    out.Add("scene", w.Build());
  }
  {
    kit::EventFileWriter w;
    w.SetList(0, {Cmd(100)});
    w.SetList(1, {Cmd(100)});
    w.SetList(2, {Cmd(83), Cmd(84), Cmd(87)});
    out.Add("list-off-the-end", w.Build());
  }
  {
    kit::EventFileWriter w;
    const uint32_t list = w.AddTextureList({{0x100, 0x200}, {0x300}});
    w.SetList(0, {Cmd(86, W(list)), Cmd(100)});
    w.SetList(1, {Cmd(100)});
    w.SetList(2, {Cmd(100)});
    out.Add("texture-list", w.Build());
  }
}
