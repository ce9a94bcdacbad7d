// Seeds of the graffiti tools' resource block, from the kit's writer: texts, design texts, sprite sets and
// the cursor model, with absent words.
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "kit/tools_block_writer.h"
#include "seeds.h"

ZT_FUZZ_SEEDS(tools_block) {
  kit::ToolsBlock b;
  b.Model(toolsblock::kCursorModel);
  b.Texts(toolsblock::kTexts, {"TITLE", "COMMENT", "CHOOSE A SIZE", "", "SAVE?"});
  b.Texts(toolsblock::kDesignTextsFirst, {"Design one", "Design two"});
  b.RawSlot(toolsblock::kDesignTextsSecond, 0xFFFFFFFFu);
  b.Sprites(toolsblock::kPanel, {{0, 0, 640, 480, 0xFFFFFFFFu}});
  b.Sprites(toolsblock::kPanelHighlight, {{200, 300, 100, 40, 0xFFFFFFFFu}, {0, 0, 8, 8, 0xFF000000u}});
  b.Sprites(toolsblock::kTopHints, {});
  out.Add("resources", b.FileBytes());
  kit::ToolsBlock empty;
  out.Add("empty-table", empty.FileBytes());
}
