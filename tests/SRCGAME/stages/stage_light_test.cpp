/*
 * Tests the fades that carry the stage light and the stage colours from their current values to a
 * table row. A test picks a target row, steps with stageLightStep, then reads the light directly,
 * or calls stageLightsApply and reads the colour words, the direction array and the draw states.
 * One stageLightStep moves both fades, so the colour fade gets no step call of its own here.
 */
#include <cmath>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "stages_fixture.h"

namespace stagetest {
namespace {

class StageLightTest : public StageTest {
 protected:
  // The start values given to both init calls equal row 0 of their tables, so a test begins on
  // that row without a set call.
  void SetUp() override {
    StageTest::SetUp();
    lights = arena.PutArray(std::vector<StageLightRow>{
        {0, 0, 0, 0, -1, 0, 0, 0},
        {1, 0.5f, 0.25f, 0, -1, 0, 1, 0.5f},
        {0, 0, 0, 0, 1, 0, 0, 0},
        {0.5f, 0.5f, 0.5f, 1, 0, 0, 2, 1},
    });
    colors = arena.PutArray(std::vector<StageColorRow>{
        {0, 0, 0, 0, 0, 0, {0, 0, 0}},
        {200, 100, 40, 20, 10, 4, {1, 2, 3}},
        {300, 0x1FF, -1, 256, 0, 0, {0, 0, 0}},
        {0, 0, 0, 0, 0, 0, {0, 0, 0}},
    });
    stageSetCallbacks(nullptr, nullptr, nullptr, nullptr, 4, nullptr, 0);
    stageLightInit(0, 0, 0, 0, -1, 0, 0, 0, lights);
    stageColorInit(&lightWord, &ambientWord, direction, 0, 0, 0, 0, 0, 0, 0, 0, 0, colors);
  }
  static void Color(float* rgb) { stageLightGetColor(rgb, rgb + 1, rgb + 2); }

  StageLightRow* lights = nullptr;
  StageColorRow* colors = nullptr;
  u32 lightWord = 0, ambientWord = 0;
  float direction[3] = {};
};

TEST_F(StageLightTest, AFadeOverNFramesEndsOnTheRow) {
  stageLightFadeTo(1, 4);
  stageColorFadeTo(1, 4);
  float rgb[3];
  for (int i = 0; i < 3; ++i) stageLightStep();
  Color(rgb);
  EXPECT_FLOAT_EQ(rgb[0], 0.75f);
  stageLightStep();
  for (int i = 0; i < 3; ++i) {
    Color(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(rgb[1], 0.5f);
    EXPECT_FLOAT_EQ(rgb[2], 0.25f);
    stageLightStep();  // and stays there
  }
  stageLightsApply();
  EXPECT_EQ(lightWord, 0xFFC86428u);
  EXPECT_EQ(ambientWord, 0xFF140A04u);
  EXPECT_FLOAT_EQ(direction[2], 3.0f);
  EXPECT_FLOAT_EQ(stageColorFloats()[1], 2.0f);
}

// Two of four steps leave the light at (0.5, 0.25, 0.125). The second fade starts there, so blue
// too reaches 0.5 in two steps.
TEST_F(StageLightTest, ARestartedFadeStartsFromTheCurrentValues) {
  stageLightFadeTo(1, 4);
  stageLightStep();
  stageLightStep();
  stageLightFadeTo(3, 2);  // from 0.5 to 0.5 in red, from 0.25 to 0.5 in green
  float rgb[3];
  stageLightStep();
  Color(rgb);
  EXPECT_FLOAT_EQ(rgb[0], 0.5f);
  EXPECT_FLOAT_EQ(rgb[1], 0.375f);
  stageLightStep();
  Color(rgb);
  EXPECT_FLOAT_EQ(rgb[1], 0.5f);
  EXPECT_FLOAT_EQ(rgb[2], 0.5f);
}

TEST_F(StageLightTest, ShortFadesAndRowsOutsideTheSections) {
  float rgb[3];
  stageLightFadeTo(1, 1);
  Color(rgb);
  EXPECT_FLOAT_EQ(rgb[0], 0.0f);
  stageLightStep();
  Color(rgb);
  EXPECT_FLOAT_EQ(rgb[0], 1.0f);
  // A count of 1 waits for the next step, while 0 and a negative count take the row inside the
  // call.
  for (s32 frames : {0, -3}) {
    stageLightSet(0);
    stageLightFadeTo(3, frames);  // at once
    Color(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.5f) << frames;
    stageLightStep();
    Color(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.5f) << frames;
  }
  // Red is 1 from here on, so a refused row shows as an unchanged colour.
  stageLightSet(1);
  for (s32 row : {-1, 4, 1000}) {
    stageLightSet(row);
    stageLightFadeTo(row, 2);
    stageColorSet(row);
    stageColorFadeTo(row, 2);
    stageLightStep();
    stageLightStep();
    Color(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f) << row;
  }
  EXPECT_TRUE(asserts.empty());
}

TEST_F(StageLightTest, TheDirectionIsTurnedByTheCurrentMatrixAndAZeroOneStaysZero) {
  stageLightSet(3);  // direction (1, 0, 0)
  kpPushMatrix(nullptr);
  kpRotateY(nullptr, 0x4000);
  // The step has to run between push and pop, because it turns the direction by the matrix in
  // force at that moment.
  stageLightStep();
  const Vector3 x{1, 0, 0};
  Vector3 expected;
  kpCalcVector(nullptr, &x, &expected);
  kpPopMatrix(1);
  const float* unit = stageLightUnitDirection();
  EXPECT_NEAR(unit[0], expected.x, 1e-6);
  EXPECT_NEAR(unit[2], expected.z, 1e-6);
  EXPECT_NEAR(std::fabs(unit[2]), 1.0f, 1e-5);

  // Turning the light round passes through a zero direction half way.
  stageLightSet(0);
  // Row 0 points to (0, -1, 0) and row 2 to (0, 1, 0), so the first of two steps gives a zero
  // vector, which has no unit length to scale to.
  stageLightFadeTo(2, 2);
  stageLightStep();
  unit = stageLightUnitDirection();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(unit[k], 0.0f) << k;
  stageLightsApply();
  EXPECT_FALSE(std::isnan(kpCnkEasyState().light.light[0]));
  stageLightStep();
  EXPECT_FLOAT_EQ(std::fabs(stageLightUnitDirection()[1]), 1.0f);
}

TEST_F(StageLightTest, ApplyPushesBothModesAndNothingWhileOff) {
  stageLightSet(1);
  stageLightsApply();
  EXPECT_FLOAT_EQ(kpCnkEasyState().light.colour[0], 1.0f);
  EXPECT_FLOAT_EQ(kpCnkSimpleState().light.colour[1], 0.5f);
  EXPECT_FLOAT_EQ(kpCnkSimpleState().light.colour[2], 0.25f);
  // Values unlike row 1 mark both states, so a push while off would overwrite them.
  kpCnkEasySetLightColor(0.1f, 0.1f, 0.1f);
  kpCnkSimpleSetLightColor(0.2f, 0.2f, 0.2f);
  stageLightOff();
  stageColorOff();
  lightWord = 0;
  stageLightsApply();
  EXPECT_FLOAT_EQ(kpCnkEasyState().light.colour[0], 0.1f);
  EXPECT_FLOAT_EQ(kpCnkSimpleState().light.colour[0], 0.2f);
  EXPECT_EQ(lightWord, 0u);
}

TEST_F(StageLightTest, ColourValuesKeepTheirLowByte) {
  stageColorSet(2);
  stageLightsApply();
  // 300 is 0x12C and keeps 0x2C; 0x1FF and -1 both keep 0xFF; 256 keeps 0.
  EXPECT_EQ(lightWord, 0xFF2CFFFFu);  // 300, 0x1FF, -1
  EXPECT_EQ(ambientWord, 0xFF000000u);
  // The set-up takes the low bytes at once.
  stageColorInit(&lightWord, nullptr, nullptr, 0x101, 2, 3, 4, 5, 6, 0, 0, 0, colors);
  stageLightsApply();
  EXPECT_EQ(lightWord, 0xFF010203u);
}

}  // namespace
}  // namespace stagetest
