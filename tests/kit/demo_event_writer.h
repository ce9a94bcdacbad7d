// Writes a demo event's data file as the player reads it at console address 0x8C800000: the header, the
// cut list with each cut's camera (view record and a four-channel camera motion of position, target, roll
// and angle keys, one key a frame), its two lights (the A form and the Tiny B form) and its objects (an
// object node tree, a motion of the object's frame count, the data's texture list or none, the flags),
// the command array ended by type 16, and the texture table. Also the demo's texture file, with the texels
// where the program's texture row of the demo names them, and the demo's archive for load kind 15.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "kit/temp_dir.h"

namespace kit {

struct DemoCameraSpec {
  uint32_t frames = 0;  // 0: no motion, the view is held
  int32_t flags = 0;    // 0x1 loop
  // The position of each frame (one a frame); missing frames move on one unit along x a frame.
  std::vector<Point3> positions;
};

struct DemoObjectSpec {
  uint32_t frames = 0;       // 0: no motion
  int32_t flags = 0x01;      // Easy-mode drawing
  bool ownTextures = false;  // the data's texture list 0 (else none)
};

struct DemoCutSpec {
  DemoCameraSpec camera;
  std::vector<DemoObjectSpec> objects;
};

struct DemoCommandSpec {
  int32_t type = 16;
  int32_t cut = 0;
  int32_t frame = 0;
  int32_t p[4] = {0, 0, 0, 0};
  // A text the command names: written into the file, its address put into p[textParam].
  std::string text;
  int32_t textParam = -1;
};

// Float parameters as the commands store them.
int32_t DemoFloatWord(float f);

class DemoEventFile {
 public:
  std::vector<DemoCutSpec> cuts;
  std::vector<DemoCommandSpec> commands;  // the end command (type 16) is appended
  int32_t textureLists = 1;               // entries of the data's texture table
  bool endCommands = true;

  // The light records' values.
  Vector3 lightADirection{0.0f, -1.0f, 0.0f};
  float lightAIntensity = 0.75f, lightAAmbient = 0.25f;
  uint8_t lightABlue = 0x40, lightAGreen = 0x80, lightARed = 0xFF;
  Vector3 lightBDirection{1.0f, 0.0f, 0.0f};
  float lightBIntensity = 0.5f, lightBAmbient = 0.125f;
  uint32_t lightBColour1 = 0xFF102030u, lightBColour2 = 0xFF405060u;

  // The file with its pointers written as base + offset.
  std::vector<uint8_t> Bytes(uint32_t base) const;
  // The file at the data's place in the image (0x20800000), its pointers already turned into image
  // addresses, as the read leaves them.
  void Place() const;
};

// The place of the data in the image, as a pointer.
uint8_t* DemoDataInImage();

// The demo's texture file: a PVR texture at each address the program's texture row of the demo names.
std::vector<uint8_t> DemoTextureFile(int32_t demo);

// Writes the demo's archive (file 0 the textures, file 1 the data for console address 0x8C800000) into the
// folder under the name the language's archive table gives row 32 + demo.
std::string WriteDemoArchive(const TempDir& dir, int32_t demo, const DemoEventFile& file, int32_t language = 1,
                             const std::string& folder = "DATA/");

}  // namespace kit
