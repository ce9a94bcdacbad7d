/*
 * Keeps a stack of 4x4 matrices and offers the calls that build, invert and apply them, with
 * vector and scalar helpers underneath. Points are row vectors, so rows 0 to 2 hold the local axes
 * and row 3 the origin. A null matrix argument stands for the top of the stack. Multiplying,
 * translating, scaling, rotating and mirroring put the new step in front of the matrix, so the
 * step added last acts first on a point. Angles count 65536 to a full turn and go through one sine
 * table. The stack also holds the flag that decides whether transformed vectors are made unit
 * length.
 */
#include "KAPPO/kpMatrix.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "HOST/base/report.h"

namespace {

// The base level as kpInitMatrix leaves it: X and Y flipped.
Matrix44 g_builtInBuffer[32] = {
    {{-1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}}};
// Lets the matrix calls work before kpInitMatrix: one level in use, 32 available to match the
// built-in array, and no normalising of vectors.
MatrixStack g_stack = {1, g_builtInBuffer, 32, g_builtInBuffer, 0};

// sin(i * pi / 2048) to six decimal places: a quarter wave in 1024 steps.
const float kSineTable[1025] = {
    0.000000f, 0.001534f, 0.003068f, 0.004602f, 0.006136f, 0.007670f, 0.009204f, 0.010738f, 0.012272f, 0.013805f,
    0.015339f, 0.016873f, 0.018407f, 0.019940f, 0.021474f, 0.023008f, 0.024541f, 0.026075f, 0.027608f, 0.029142f,
    0.030675f, 0.032208f, 0.033741f, 0.035274f, 0.036807f, 0.038340f, 0.039873f, 0.041406f, 0.042938f, 0.044471f,
    0.046003f, 0.047535f, 0.049068f, 0.050600f, 0.052132f, 0.053664f, 0.055195f, 0.056727f, 0.058258f, 0.059790f,
    0.061321f, 0.062852f, 0.064383f, 0.065913f, 0.067444f, 0.068974f, 0.070505f, 0.072035f, 0.073565f, 0.075094f,
    0.076624f, 0.078153f, 0.079682f, 0.081211f, 0.082740f, 0.084269f, 0.085797f, 0.087326f, 0.088854f, 0.090381f,
    0.091909f, 0.093436f, 0.094963f, 0.096490f, 0.098017f, 0.099544f, 0.101070f, 0.102596f, 0.104122f, 0.105647f,
    0.107172f, 0.108697f, 0.110222f, 0.111747f, 0.113271f, 0.114795f, 0.116319f, 0.117842f, 0.119365f, 0.120888f,
    0.122411f, 0.123933f, 0.125455f, 0.126977f, 0.128498f, 0.130019f, 0.131540f, 0.133061f, 0.134581f, 0.136101f,
    0.137620f, 0.139139f, 0.140658f, 0.142177f, 0.143695f, 0.145213f, 0.146730f, 0.148248f, 0.149765f, 0.151281f,
    0.152797f, 0.154313f, 0.155828f, 0.157343f, 0.158858f, 0.160372f, 0.161886f, 0.163400f, 0.164913f, 0.166426f,
    0.167938f, 0.169450f, 0.170962f, 0.172473f, 0.173984f, 0.175494f, 0.177004f, 0.178514f, 0.180023f, 0.181532f,
    0.183040f, 0.184548f, 0.186055f, 0.187562f, 0.189069f, 0.190575f, 0.192080f, 0.193586f, 0.195090f, 0.196595f,
    0.198098f, 0.199602f, 0.201105f, 0.202607f, 0.204109f, 0.205610f, 0.207111f, 0.208612f, 0.210112f, 0.211611f,
    0.213110f, 0.214609f, 0.216107f, 0.217604f, 0.219101f, 0.220598f, 0.222094f, 0.223589f, 0.225084f, 0.226578f,
    0.228072f, 0.229565f, 0.231058f, 0.232550f, 0.234042f, 0.235533f, 0.237024f, 0.238514f, 0.240003f, 0.241492f,
    0.242980f, 0.244468f, 0.245955f, 0.247442f, 0.248928f, 0.250413f, 0.251898f, 0.253382f, 0.254866f, 0.256349f,
    0.257831f, 0.259313f, 0.260794f, 0.262275f, 0.263755f, 0.265234f, 0.266713f, 0.268191f, 0.269668f, 0.271145f,
    0.272621f, 0.274097f, 0.275572f, 0.277046f, 0.278520f, 0.279993f, 0.281465f, 0.282937f, 0.284408f, 0.285878f,
    0.287347f, 0.288816f, 0.290285f, 0.291752f, 0.293219f, 0.294685f, 0.296151f, 0.297616f, 0.299080f, 0.300543f,
    0.302006f, 0.303468f, 0.304929f, 0.306390f, 0.307850f, 0.309309f, 0.310767f, 0.312225f, 0.313682f, 0.315138f,
    0.316593f, 0.318048f, 0.319502f, 0.320955f, 0.322408f, 0.323859f, 0.325310f, 0.326760f, 0.328210f, 0.329658f,
    0.331106f, 0.332553f, 0.334000f, 0.335445f, 0.336890f, 0.338334f, 0.339777f, 0.341219f, 0.342661f, 0.344101f,
    0.345541f, 0.346980f, 0.348419f, 0.349856f, 0.351293f, 0.352729f, 0.354164f, 0.355598f, 0.357031f, 0.358463f,
    0.359895f, 0.361326f, 0.362756f, 0.364185f, 0.365613f, 0.367040f, 0.368467f, 0.369892f, 0.371317f, 0.372741f,
    0.374164f, 0.375586f, 0.377007f, 0.378428f, 0.379847f, 0.381266f, 0.382683f, 0.384100f, 0.385516f, 0.386931f,
    0.388345f, 0.389758f, 0.391170f, 0.392582f, 0.393992f, 0.395401f, 0.396810f, 0.398218f, 0.399624f, 0.401030f,
    0.402435f, 0.403838f, 0.405241f, 0.406643f, 0.408044f, 0.409444f, 0.410843f, 0.412241f, 0.413638f, 0.415034f,
    0.416430f, 0.417824f, 0.419217f, 0.420609f, 0.422000f, 0.423390f, 0.424780f, 0.426168f, 0.427555f, 0.428941f,
    0.430326f, 0.431711f, 0.433094f, 0.434476f, 0.435857f, 0.437237f, 0.438616f, 0.439994f, 0.441371f, 0.442747f,
    0.444122f, 0.445496f, 0.446869f, 0.448241f, 0.449611f, 0.450981f, 0.452350f, 0.453717f, 0.455084f, 0.456449f,
    0.457813f, 0.459177f, 0.460539f, 0.461900f, 0.463260f, 0.464619f, 0.465976f, 0.467333f, 0.468689f, 0.470043f,
    0.471397f, 0.472749f, 0.474100f, 0.475450f, 0.476799f, 0.478147f, 0.479494f, 0.480839f, 0.482184f, 0.483527f,
    0.484869f, 0.486210f, 0.487550f, 0.488889f, 0.490226f, 0.491563f, 0.492898f, 0.494232f, 0.495565f, 0.496897f,
    0.498228f, 0.499557f, 0.500885f, 0.502212f, 0.503538f, 0.504863f, 0.506187f, 0.507509f, 0.508830f, 0.510150f,
    0.511469f, 0.512786f, 0.514103f, 0.515418f, 0.516732f, 0.518045f, 0.519356f, 0.520666f, 0.521975f, 0.523283f,
    0.524590f, 0.525895f, 0.527199f, 0.528502f, 0.529804f, 0.531104f, 0.532403f, 0.533701f, 0.534998f, 0.536293f,
    0.537587f, 0.538880f, 0.540171f, 0.541462f, 0.542751f, 0.544039f, 0.545325f, 0.546610f, 0.547894f, 0.549177f,
    0.550458f, 0.551738f, 0.553017f, 0.554294f, 0.555570f, 0.556845f, 0.558119f, 0.559391f, 0.560662f, 0.561931f,
    0.563199f, 0.564466f, 0.565732f, 0.566996f, 0.568259f, 0.569521f, 0.570781f, 0.572040f, 0.573297f, 0.574553f,
    0.575808f, 0.577062f, 0.578314f, 0.579565f, 0.580814f, 0.582062f, 0.583309f, 0.584554f, 0.585798f, 0.587040f,
    0.588282f, 0.589521f, 0.590760f, 0.591997f, 0.593232f, 0.594466f, 0.595699f, 0.596931f, 0.598161f, 0.599389f,
    0.600616f, 0.601842f, 0.603067f, 0.604290f, 0.605511f, 0.606731f, 0.607950f, 0.609167f, 0.610383f, 0.611597f,
    0.612810f, 0.614022f, 0.615232f, 0.616440f, 0.617647f, 0.618853f, 0.620057f, 0.621260f, 0.622461f, 0.623661f,
    0.624859f, 0.626056f, 0.627252f, 0.628446f, 0.629638f, 0.630829f, 0.632019f, 0.633207f, 0.634393f, 0.635578f,
    0.636762f, 0.637944f, 0.639124f, 0.640303f, 0.641481f, 0.642657f, 0.643832f, 0.645005f, 0.646176f, 0.647346f,
    0.648514f, 0.649681f, 0.650847f, 0.652011f, 0.653173f, 0.654334f, 0.655493f, 0.656651f, 0.657807f, 0.658961f,
    0.660114f, 0.661266f, 0.662416f, 0.663564f, 0.664711f, 0.665856f, 0.667000f, 0.668142f, 0.669283f, 0.670422f,
    0.671559f, 0.672695f, 0.673829f, 0.674962f, 0.676093f, 0.677222f, 0.678350f, 0.679476f, 0.680601f, 0.681724f,
    0.682846f, 0.683965f, 0.685084f, 0.686200f, 0.687315f, 0.688429f, 0.689541f, 0.690651f, 0.691759f, 0.692866f,
    0.693971f, 0.695075f, 0.696177f, 0.697278f, 0.698376f, 0.699473f, 0.700569f, 0.701663f, 0.702755f, 0.703845f,
    0.704934f, 0.706021f, 0.707107f, 0.708191f, 0.709273f, 0.710353f, 0.711432f, 0.712509f, 0.713585f, 0.714659f,
    0.715731f, 0.716801f, 0.717870f, 0.718937f, 0.720003f, 0.721066f, 0.722128f, 0.723188f, 0.724247f, 0.725304f,
    0.726359f, 0.727413f, 0.728464f, 0.729514f, 0.730563f, 0.731609f, 0.732654f, 0.733697f, 0.734739f, 0.735779f,
    0.736817f, 0.737853f, 0.738887f, 0.739920f, 0.740951f, 0.741980f, 0.743008f, 0.744034f, 0.745058f, 0.746080f,
    0.747101f, 0.748119f, 0.749136f, 0.750152f, 0.751165f, 0.752177f, 0.753187f, 0.754195f, 0.755201f, 0.756206f,
    0.757209f, 0.758210f, 0.759209f, 0.760207f, 0.761202f, 0.762196f, 0.763188f, 0.764179f, 0.765167f, 0.766154f,
    0.767139f, 0.768122f, 0.769103f, 0.770083f, 0.771061f, 0.772036f, 0.773010f, 0.773983f, 0.774953f, 0.775922f,
    0.776888f, 0.777853f, 0.778817f, 0.779778f, 0.780737f, 0.781695f, 0.782651f, 0.783605f, 0.784557f, 0.785507f,
    0.786455f, 0.787402f, 0.788346f, 0.789289f, 0.790230f, 0.791169f, 0.792107f, 0.793042f, 0.793975f, 0.794907f,
    0.795837f, 0.796765f, 0.797691f, 0.798615f, 0.799537f, 0.800458f, 0.801376f, 0.802293f, 0.803208f, 0.804120f,
    0.805031f, 0.805940f, 0.806848f, 0.807753f, 0.808656f, 0.809558f, 0.810457f, 0.811355f, 0.812251f, 0.813144f,
    0.814036f, 0.814926f, 0.815814f, 0.816701f, 0.817585f, 0.818467f, 0.819348f, 0.820226f, 0.821103f, 0.821977f,
    0.822850f, 0.823721f, 0.824589f, 0.825456f, 0.826321f, 0.827184f, 0.828045f, 0.828904f, 0.829761f, 0.830616f,
    0.831470f, 0.832321f, 0.833170f, 0.834018f, 0.834863f, 0.835706f, 0.836548f, 0.837387f, 0.838225f, 0.839060f,
    0.839894f, 0.840725f, 0.841555f, 0.842383f, 0.843208f, 0.844032f, 0.844854f, 0.845673f, 0.846491f, 0.847307f,
    0.848120f, 0.848932f, 0.849742f, 0.850549f, 0.851355f, 0.852159f, 0.852961f, 0.853760f, 0.854558f, 0.855354f,
    0.856147f, 0.856939f, 0.857729f, 0.858516f, 0.859302f, 0.860085f, 0.860867f, 0.861646f, 0.862424f, 0.863199f,
    0.863973f, 0.864744f, 0.865514f, 0.866281f, 0.867046f, 0.867809f, 0.868571f, 0.869330f, 0.870087f, 0.870842f,
    0.871595f, 0.872346f, 0.873095f, 0.873842f, 0.874587f, 0.875329f, 0.876070f, 0.876809f, 0.877545f, 0.878280f,
    0.879012f, 0.879743f, 0.880471f, 0.881197f, 0.881921f, 0.882643f, 0.883363f, 0.884081f, 0.884797f, 0.885511f,
    0.886223f, 0.886932f, 0.887640f, 0.888345f, 0.889048f, 0.889750f, 0.890449f, 0.891146f, 0.891841f, 0.892534f,
    0.893224f, 0.893913f, 0.894599f, 0.895284f, 0.895966f, 0.896646f, 0.897325f, 0.898001f, 0.898674f, 0.899346f,
    0.900016f, 0.900683f, 0.901349f, 0.902012f, 0.902673f, 0.903332f, 0.903989f, 0.904644f, 0.905297f, 0.905947f,
    0.906596f, 0.907242f, 0.907886f, 0.908528f, 0.909168f, 0.909806f, 0.910441f, 0.911075f, 0.911706f, 0.912335f,
    0.912962f, 0.913587f, 0.914210f, 0.914830f, 0.915449f, 0.916065f, 0.916679f, 0.917291f, 0.917901f, 0.918508f,
    0.919114f, 0.919717f, 0.920318f, 0.920917f, 0.921514f, 0.922109f, 0.922701f, 0.923291f, 0.923880f, 0.924465f,
    0.925049f, 0.925631f, 0.926210f, 0.926787f, 0.927363f, 0.927935f, 0.928506f, 0.929075f, 0.929641f, 0.930205f,
    0.930767f, 0.931327f, 0.931884f, 0.932440f, 0.932993f, 0.933544f, 0.934093f, 0.934639f, 0.935184f, 0.935726f,
    0.936266f, 0.936803f, 0.937339f, 0.937872f, 0.938404f, 0.938932f, 0.939459f, 0.939984f, 0.940506f, 0.941026f,
    0.941544f, 0.942060f, 0.942573f, 0.943084f, 0.943593f, 0.944100f, 0.944605f, 0.945107f, 0.945607f, 0.946105f,
    0.946601f, 0.947094f, 0.947586f, 0.948075f, 0.948561f, 0.949046f, 0.949528f, 0.950008f, 0.950486f, 0.950962f,
    0.951435f, 0.951906f, 0.952375f, 0.952842f, 0.953306f, 0.953768f, 0.954228f, 0.954686f, 0.955141f, 0.955594f,
    0.956045f, 0.956494f, 0.956940f, 0.957385f, 0.957826f, 0.958266f, 0.958703f, 0.959139f, 0.959572f, 0.960002f,
    0.960431f, 0.960857f, 0.961280f, 0.961702f, 0.962121f, 0.962538f, 0.962953f, 0.963366f, 0.963776f, 0.964184f,
    0.964590f, 0.964993f, 0.965394f, 0.965793f, 0.966190f, 0.966584f, 0.966976f, 0.967366f, 0.967754f, 0.968139f,
    0.968522f, 0.968903f, 0.969281f, 0.969657f, 0.970031f, 0.970403f, 0.970772f, 0.971139f, 0.971504f, 0.971866f,
    0.972226f, 0.972584f, 0.972940f, 0.973293f, 0.973644f, 0.973993f, 0.974339f, 0.974684f, 0.975025f, 0.975365f,
    0.975702f, 0.976037f, 0.976370f, 0.976700f, 0.977028f, 0.977354f, 0.977677f, 0.977999f, 0.978317f, 0.978634f,
    0.978948f, 0.979260f, 0.979570f, 0.979877f, 0.980182f, 0.980485f, 0.980785f, 0.981083f, 0.981379f, 0.981673f,
    0.981964f, 0.982253f, 0.982539f, 0.982824f, 0.983105f, 0.983385f, 0.983662f, 0.983937f, 0.984210f, 0.984480f,
    0.984749f, 0.985014f, 0.985278f, 0.985539f, 0.985798f, 0.986054f, 0.986308f, 0.986560f, 0.986809f, 0.987057f,
    0.987301f, 0.987544f, 0.987784f, 0.988022f, 0.988258f, 0.988491f, 0.988722f, 0.988950f, 0.989177f, 0.989400f,
    0.989622f, 0.989841f, 0.990058f, 0.990273f, 0.990485f, 0.990695f, 0.990903f, 0.991108f, 0.991311f, 0.991511f,
    0.991710f, 0.991906f, 0.992099f, 0.992291f, 0.992480f, 0.992666f, 0.992850f, 0.993032f, 0.993212f, 0.993389f,
    0.993564f, 0.993737f, 0.993907f, 0.994075f, 0.994240f, 0.994404f, 0.994565f, 0.994723f, 0.994879f, 0.995033f,
    0.995185f, 0.995334f, 0.995481f, 0.995625f, 0.995767f, 0.995907f, 0.996045f, 0.996180f, 0.996313f, 0.996443f,
    0.996571f, 0.996697f, 0.996820f, 0.996941f, 0.997060f, 0.997176f, 0.997290f, 0.997402f, 0.997511f, 0.997618f,
    0.997723f, 0.997825f, 0.997925f, 0.998023f, 0.998118f, 0.998211f, 0.998302f, 0.998390f, 0.998476f, 0.998559f,
    0.998640f, 0.998719f, 0.998795f, 0.998870f, 0.998941f, 0.999011f, 0.999078f, 0.999142f, 0.999205f, 0.999265f,
    0.999322f, 0.999378f, 0.999431f, 0.999481f, 0.999529f, 0.999575f, 0.999619f, 0.999660f, 0.999699f, 0.999735f,
    0.999769f, 0.999801f, 0.999831f, 0.999858f, 0.999882f, 0.999905f, 0.999925f, 0.999942f, 0.999958f, 0.999971f,
    0.999981f, 0.999989f, 0.999995f, 0.999999f, 1.000000f,
};

// Null is resolved to whatever is on top at the moment of the call. Functions made of several
// steps resolve it once at the start and hand the real pointer on.
inline Matrix44* target(Matrix44* m) { return m ? m : g_stack.current; }
inline const Matrix44* source(const Matrix44* m) { return m ? m : g_stack.current; }

// Row r := a * row r + b * row s, with both rows taken before the change (all four columns).
inline void mixRows(float* m, int r, int s, float c, float sn, bool plusFirst) {
  // m is the first of 16 floats, so row r begins at element 4 * r. plusFirst chooses which row
  // gets the added sine term and which the subtracted one, in other words the direction of the
  // turn.
  float* rowR = m + 4 * r;
  float* rowS = m + 4 * s;
  for (int j = 0; j < 4; ++j) {
    // Both old values are held here because the second assignment still needs a after rowR[j] has
    // been overwritten.
    const float a = rowR[j];
    const float b = rowS[j];
    if (plusFirst) {
      rowR[j] = c * a + sn * b;
      rowS[j] = c * b - sn * a;
    } else {
      rowR[j] = c * a - sn * b;
      rowS[j] = c * b + sn * a;
    }
  }
}

// The single-axis rotations by a given sine and cosine.
inline void rotateXsc(Matrix44* m, float s, float c) { mixRows(m->m, 1, 2, c, s, true); }
// The signs are the other way round from X and Z because rows 0 and 2 are passed in ascending
// order, while a positive turn about Y carries +Z towards +X. About X it carries +Y towards +Z,
// and about Z it carries +X towards +Y.
inline void rotateYsc(Matrix44* m, float s, float c) { mixRows(m->m, 0, 2, c, s, false); }
inline void rotateZsc(Matrix44* m, float s, float c) { mixRows(m->m, 0, 1, c, s, true); }

// Gives the cosine's angle, since cos(a) = sin(a + quarter turn) and 0x4000 is a quarter of 65536.
// The sum is unsigned because signed overflow near the top of the range would be undefined.
inline s32 quarterAhead(s32 angle) { return static_cast<s32>(static_cast<u32>(angle) + 0x4000u); }

// Radians to 16-bit angle units, truncated. A NaN (0/0 for a normal along X) has no integer value in C++;
// the hardware conversion leaves 0 in the low 16 bits, which is all an angle keeps.
s32 radiansToAngle(float radians) {
  // A full turn of 2 pi becomes 65536 units, so pi / 6 gives about 5461.
  const float units = radians * (65536.0f / 6.2831853071795864769f);
  // Comparisons with NaN are false, so the negated test catches NaN as well as infinities and
  // values beyond 32 bits, whose cast to an integer would be undefined.
  if (!(units > -2147483648.0f && units < 2147483648.0f)) return 0;
  return static_cast<s32>(units);
}

// Copies the nine elements outside the given row and column into a 3x3 matrix and expands it along
// its first row. The result carries no checkerboard sign; kpDeterminant and kpInvertMatrix add
// that themselves.
inline float minor3(const float* m, int skipRow, int skipCol) {
  float a[9];
  int k = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == skipRow) continue;
    for (int j = 0; j < 4; ++j) {
      if (j == skipCol) continue;
      a[k++] = m[4 * i + j];
    }
  }
  return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
}

// The fourth column is not read and nothing is divided by w, so this suits affine matrices and not
// perspective ones. The coordinates are copied first, which lets out be the same object as p.
inline void transformPoint(const float* m, const Point3& p, Point3* out) {
  const float x = p.x, y = p.y, z = p.z;
  out->x = x * m[0] + y * m[4] + z * m[8] + m[12];
  out->y = x * m[1] + y * m[5] + z * m[9] + m[13];
  out->z = x * m[2] + y * m[6] + z * m[10] + m[14];
}

// Leaves row 3 out, so a direction is turned and scaled but not moved. The results stay in locals
// until the end, so out may be the same object as v.
inline void transformVector(const float* m, const Vector3& v, Vector3* out, bool normalise) {
  float x = v.x * m[0] + v.y * m[4] + v.z * m[8];
  float y = v.x * m[1] + v.y * m[5] + v.z * m[9];
  float z = v.x * m[2] + v.y * m[6] + v.z * m[10];
  if (normalise) {
    const float lengthSq = x * x + y * y + z * z;
    const float length = std::sqrt(lengthSq);
    // A zero vector, or one so small that its squares underflow to 0, comes out as zero instead of
    // 0 / 0.
    if (length == 0.0f) {
      x = y = z = 0.0f;
    } else if (std::isinf(lengthSq)) {
      // When the squares overflow, dividing finite components by an infinite length would quietly
      // give 0; NaN marks the result as having no usable direction.
      x = y = z = std::numeric_limits<float>::quiet_NaN();
    } else {
      x /= length;
      y /= length;
      z /= length;
    }
  }
  out->x = x;
  out->y = y;
  out->z = z;
}

}  // namespace

// Hands out the live state, not a copy, so a change made through the reference affects every later
// call that falls back on the current matrix.
MatrixStack& kpMatrixStack() { return g_stack; }

// Drops all levels above the base at once. The base matrix keeps its contents, and the buffer,
// limit and normalise flag stay as they were.
void kpResetMatrixStack() {
  g_stack.depth = 1;
  g_stack.current = g_stack.base;
}

// ---- Stack ----

void kpInitMatrix(Matrix44* buffer, s32 limit, s32 normalise) {
  // With a null buffer the previous stack stays in force, untouched. Otherwise the buffer is used
  // in place, so it must hold at least limit matrices and outlive its use as the stack.
  if (!ZT_CHECK(buffer != nullptr)) return;
  g_stack.base = buffer;
  g_stack.current = buffer;
  g_stack.depth = 1;
  g_stack.limit = limit;
  g_stack.normalise = normalise;
  // Elements 0 and 5 are the X and Y diagonal entries, so the base level maps (1, 2, 3) to (-1,
  // -2, 3).
  kpUnitMatrix(buffer);
  buffer->m[0] = -1.0f;
  buffer->m[5] = -1.0f;
}

// Copies m, or the current top when m is null, into the next slot and makes that the top. depth
// counts the base level, so a limit of 32 allows 31 pushes; on a full stack nothing changes and 0
// is returned.
s32 kpPushMatrix(const Matrix44* m) {
  if (g_stack.depth >= g_stack.limit) return 0;
  const Matrix44* from = source(m);
  Matrix44* next = g_stack.current + 1;
  // memmove, because a caller's pointer may refer to the very slot being filled.
  std::memmove(next, from, sizeof(Matrix44));
  g_stack.current = next;
  ++g_stack.depth;
  return 1;
}

s32 kpPushMatrixEx() { return kpPushMatrix(nullptr); }

// Drops n levels or none at all. The base level cannot be popped: at depth 3, n = 2 leaves depth
// 1, while n = 3 is refused with 0. n = 0 succeeds and changes nothing.
s32 kpPopMatrix(s32 n) {
  // A negative count would move the current matrix above the top of the stack.
  if (n < 0 || g_stack.depth - n < 1) return 0;
  g_stack.current -= n;
  g_stack.depth -= n;
  return 1;
}

s32 kpPopMatrixEx() { return kpPopMatrix(1); }

void kpGetMatrix(Matrix44* out) { std::memmove(out, g_stack.current, sizeof(Matrix44)); }

// Either side may be null for the current matrix. If both are, the matrix is copied onto itself,
// which memmove allows.
Matrix44* kpSetMatrix(Matrix44* m, const Matrix44* src) {
  m = target(m);
  std::memmove(m, source(src), sizeof(Matrix44));
  return m;
}

Matrix44* kpUnitMatrix(Matrix44* m) {
  m = target(m);
  // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix stored row by row.
  for (int i = 0; i < 16; ++i) m->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  return m;
}

// ---- Building a transform ----

Matrix44* kpMultiMatrix(Matrix44* m, const Matrix44* a) {
  // Computes m := a * m, so a acts on points before what m already held: with a move in m and a
  // scale in a, points are scaled first and then moved.
  m = target(m);
  const float* x = source(a)->m;
  const float* y = m->m;
  // The product is gathered apart because m is read throughout, and a may be the same matrix, as
  // when both arguments are null.
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r[4 * i + j] = x[4 * i] * y[j] + x[4 * i + 1] * y[4 + j] + x[4 * i + 2] * y[8 + j] + x[4 * i + 3] * y[12 + j];
    }
  }
  std::memcpy(m->m, r, sizeof(r));
  return m;
}

Matrix44* kpTranslate(Matrix44* m, float x, float y, float z) {
  m = target(m);
  float* e = m->m;
  // Same result as multiplying by a translation matrix in front, but only row 3 can change. The
  // offset is measured along the local axes: if row 0 is (2, 0, 0), x = 3 moves the origin by 6.
  for (int j = 0; j < 4; ++j) e[12 + j] += x * e[j] + y * e[4 + j] + z * e[8 + j];
  return m;
}

static Matrix44* translateRow(Matrix44* m, int row, float d) {
  m = target(m);
  float* e = m->m;
  for (int j = 0; j < 4; ++j) e[12 + j] += d * e[4 * row + j];
  return m;
}

Matrix44* kpTranslateX(Matrix44* m, float d) { return translateRow(m, 0, d); }
Matrix44* kpTranslateY(Matrix44* m, float d) { return translateRow(m, 1, d); }
Matrix44* kpTranslateZ(Matrix44* m, float d) { return translateRow(m, 2, d); }
Matrix44* kpTranslateV(const Vector3* t) { return kpTranslate(nullptr, t->x, t->y, t->z); }

// Stretches one local axis and leaves row 3 alone, so the scaling is about the local origin and
// the position stays put.
static Matrix44* scaleRow(Matrix44* m, int row, float s) {
  m = target(m);
  float* e = m->m + 4 * row;
  for (int j = 0; j < 4; ++j) e[j] *= s;
  return m;
}

Matrix44* kpScale(Matrix44* m, float sx, float sy, float sz) {
  m = target(m);
  scaleRow(m, 0, sx);
  scaleRow(m, 1, sy);
  scaleRow(m, 2, sz);
  return m;
}

Matrix44* kpScaleX(Matrix44* m, float s) { return scaleRow(m, 0, s); }
Matrix44* kpScaleY(Matrix44* m, float s) { return scaleRow(m, 1, s); }
Matrix44* kpScaleZ(Matrix44* m, float s) { return scaleRow(m, 2, s); }
Matrix44* kpScaleV(const Vector3* s) { return kpScale(nullptr, s->x, s->y, s->z); }

// Turns about the local X axis by changing rows 1 and 2 only. On a unit matrix, angle 0x4000
// carries (0, 1, 0) to (0, 0, 1).
Matrix44* kpRotateX(Matrix44* m, s32 angle) {
  m = target(m);
  rotateXsc(m, kpSin(angle), kpCos(angle));
  return m;
}

Matrix44* kpRotateY(Matrix44* m, s32 angle) {
  m = target(m);
  rotateYsc(m, kpSin(angle), kpCos(angle));
  return m;
}

Matrix44* kpRotateZ(Matrix44* m, s32 angle) {
  m = target(m);
  rotateZsc(m, kpSin(angle), kpCos(angle));
  return m;
}

// The calls run Z, Y, X so that points are turned about X first, then Y, then Z. A zero angle is
// skipped, as its turn would change nothing.
Matrix44* kpRotateXYZ(Matrix44* m, s32 ax, s32 ay, s32 az) {
  m = target(m);
  if (az != 0) kpRotateZ(m, az);
  if (ay != 0) kpRotateY(m, ay);
  if (ax != 0) kpRotateX(m, ax);
  return m;
}

// Points are turned about Z first, then X, then Y, the reverse of the order of the calls.
Matrix44* kpRotateZXY(Matrix44* m, s32 ax, s32 ay, s32 az) {
  m = target(m);
  if (ay != 0) kpRotateY(m, ay);
  if (ax != 0) kpRotateX(m, ax);
  if (az != 0) kpRotateZ(m, az);
  return m;
}

// angles holds three values in the order X, Y, Z for either turning order, and the current matrix
// is the one changed.
Matrix44* kpRotate(const s32* angles, s32 zxy) {
  if (zxy != 0) return kpRotateZXY(nullptr, angles[0], angles[1], angles[2]);
  return kpRotateXYZ(nullptr, angles[0], angles[1], angles[2]);
}

// Turns about an arbitrary axis through the local origin by swinging it onto Z, turning about Z
// and swinging back. The axis must have unit length.
Matrix44* kpRotateAxis(Matrix44* m, const Vector3* axis, s32 angle) {
  m = target(m);
  const float x = axis->x, y = axis->y, z = axis->z;
  // h is the axis's length in the YZ plane. sx and cx are the sine and cosine of the X turn that
  // takes (x, y, z) to (x, 0, h). The branches cover y or z being 0, which gives exact values and
  // avoids 0 / 0 when both are.
  const float h = kpSqrt(y * y + z * z);
  float sx, cx;
  if (y != 0.0f && z != 0.0f) {
    sx = y / h;
    cx = z / h;
  } else if (y == 0.0f) {
    sx = 0.0f;
    cx = z > 0.0f ? 1.0f : -1.0f;
  } else {
    sx = y > 0.0f ? 1.0f : -1.0f;
    cx = 0.0f;
  }
  // x and h serve directly as sine and cosine because a unit axis has x * x + h * h = 1. For (0.6,
  // 0, 0.8), h is 0.8 and the Y turn takes the axis to z = 0.36 + 0.64 = 1. With any other length
  // these turns would also stretch the matrix.
  float sy = x, cy = h;
  if (x == 0.0f) {
    sy = 0.0f;
    cy = h > 0.0f ? 1.0f : -1.0f;
  } else if (h == 0.0f) {
    sy = x > 0.0f ? 1.0f : -1.0f;
    cy = 0.0f;
  }
  // The first two carry the axis onto +Z for the points, the last two carry it back.
  rotateXsc(m, -sx, cx);
  // Points meet these calls from the bottom up, so the sx and -sy turns reach them before the Z
  // turn, and the opposite pair after it. Each pair must use the same values with opposite sines
  // to cancel.
  rotateYsc(m, sy, cy);
  kpRotateZ(m, angle);
  rotateYsc(m, -sy, cy);
  rotateXsc(m, sx, cx);
  return m;
}

Matrix44* kpMirrorMatrix(Matrix44* m, const float* plane) {
  m = target(m);
  // plane is six floats: a point on the plane, then its normal. The normal must have unit length,
  // since its x component is passed straight to asin below.
  const float px = plane[0], py = plane[1], pz = plane[2];
  float dx = plane[3], dy = plane[4], dz = plane[5];
  // The two turns below only carry normals with z >= 0 onto +Z; a normal with negative z is the same
  // plane turned round, so it is taken from the other side.
  if (dz < 0.0f) {
    dx = -dx;
    dy = -dy;
    dz = -dz;
  }
  // ax turns the normal into the XZ plane and ay then brings it onto Z. For (0.6, 0, 0.8), ax is 0
  // and ay about 6711 units, or 36.9 degrees. For a normal along X the quotient is 0 / 0, which
  // radiansToAngle turns into 0, leaving the whole turn to ay.
  const s32 ax = radiansToAngle(std::asin(dy / kpSqrt(dy * dy + dz * dz)));
  const s32 ay = radiansToAngle(std::asin(dx));
  // Read from the bottom for a point: move the plane's point to the origin, turn the normal onto
  // Z, negate z, then undo the turns and the move. The steps after the scale must mirror those
  // before it, or points on the plane would not stay where they are.
  kpTranslate(m, px, py, pz);
  kpRotateX(m, -ax);
  kpRotateY(m, ay);
  kpScale(m, 1.0f, 1.0f, -1.0f);
  kpRotateY(m, -ay);
  kpRotateX(m, ax);
  kpTranslate(m, -px, -py, -pz);
  return m;
}

// Resets the upper 3x3 block, so scale and mirroring go along with the rotation. Row 3 and the
// fourth column are kept.
Matrix44* kpClearRotation(Matrix44* m) {
  m = target(m);
  float* e = m->m;
  e[0] = 1.0f, e[1] = 0.0f, e[2] = 0.0f;
  e[4] = 0.0f, e[5] = 1.0f, e[6] = 0.0f;
  e[8] = 0.0f, e[9] = 0.0f, e[10] = 1.0f;
  return m;
}

Matrix44* kpClearTranslation(Matrix44* m) {
  m = target(m);
  float* e = m->m;
  e[12] = 0.0f, e[13] = 0.0f, e[14] = 0.0f, e[15] = 1.0f;
  return m;
}

// Starting j at i + 1 swaps each pair across the diagonal once; going over the full square would
// swap every pair back again.
Matrix44* kpTransposeMatrix(Matrix44* m) {
  m = target(m);
  float* e = m->m;
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      const float t = e[4 * i + j];
      e[4 * i + j] = e[4 * j + i];
      e[4 * j + i] = t;
    }
  }
  return m;
}

// Expands along row 0, with the signs alternating from column to column.
float kpDeterminant(const Matrix44* m) {
  const float* e = source(m)->m;
  return e[0] * minor3(e, 0, 0) - e[1] * minor3(e, 0, 1) + e[2] * minor3(e, 0, 2) - e[3] * minor3(e, 0, 3);
}

s32 kpInvertMatrix(Matrix44* m) {
  m = target(m);
  const float det = kpDeterminant(m);
  // Only an exact 0 counts as singular. The matrix is then overwritten with huge values, so a
  // caller who needs the old contents after a 0 return must keep a copy.
  if (det == 0.0f) {
    for (float& e : m->m) e = 3.4e38f;
    return 0;
  }
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Row and column are passed swapped because the inverse is the transposed cofactor matrix
      // over the determinant. For a scale of 2 on X alone, det is 2 and element 0 becomes 1 / 2,
      // while element 5 becomes 2 / 2 = 1. r is kept apart since each minor reads the unchanged
      // matrix.
      const float cofactor = ((i + j) & 1 ? -1.0f : 1.0f) * minor3(m->m, j, i);
      r[4 * i + j] = cofactor / det;
    }
  }
  std::memcpy(m->m, r, sizeof(r));
  return 1;
}

// ---- Transforming ----

Point3* kpCalcPoint(const Matrix44* m, const Point3* p, Point3* out) {
  transformPoint(source(m)->m, *p, out);
  return out;
}

void kpCalcPoints(const Matrix44* m, const Point3* in, Point3* out, s32 count) {
  // A local copy: the stores through out would otherwise make the compiler reload the matrix each point.
  const Matrix44 local = *source(m);
  // in and out may be the same array, since each point is read in full before it is written. A
  // count of 0 or less writes nothing.
  for (s32 i = 0; i < count; ++i) transformPoint(local.m, in[i], &out[i]);
}

Vector3* kpCalcVector(const Matrix44* m, const Vector3* v, Vector3* out) {
  // The normalise flag comes from the stack even when the caller passes a matrix of its own.
  transformVector(source(m)->m, *v, out, g_stack.normalise != 0);
  return out;
}

void kpCalcVectors(const Matrix44* m, const Vector3* in, Vector3* out, s32 count) {
  const Matrix44 local = *source(m);
  const bool normalise = g_stack.normalise != 0;
  for (s32 i = 0; i < count; ++i) transformVector(local.m, in[i], &out[i], normalise);
}

// ---- Vectors ----

float kpVectorLength(const Vector3* v) { return kpSqrt(kpVectorLengthSq(v)); }
float kpVectorLengthSq(const Vector3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
float kpDotProduct(const Vector3* a, const Vector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

float kpCrossProduct(const Vector3* a, const Vector3* b, Vector3* out) {
  // All three components are computed before the store, so out may be a or b. The returned length
  // is the area of the parallelogram the two vectors span.
  const Vector3 r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  *out = r;
  return kpVectorLength(out);
}

// Returns the length v had before the change. v must not be zero: the inverse would be infinite
// and 0 times infinity gives NaN.
float kpUnitVector(Vector3* v) {
  const float length = kpVectorLength(v);
  const float inverse = 1.0f / length;
  v->x *= inverse;
  v->y *= inverse;
  v->z *= inverse;
  return length;
}

void kpAddVector(Vector3* a, const Vector3* b) {
  a->x += b->x;
  a->y += b->y;
  a->z += b->z;
}

Vector3* kpSubVector(Vector3* a, const Vector3* b) {
  a->x -= b->x;
  a->y -= b->y;
  a->z -= b->z;
  return a;
}

// ---- Scalars ----

float kpSin(s32 angle) {
  // Keeping the low 16 bits wraps any angle into one turn, negative ones too: -0x4000 becomes
  // 0xC000. The upper 12 bits then select one of 4096 steps round the circle and the lower 4 the
  // sixteenths between two steps.
  const u32 a = static_cast<u32>(angle) & 0xFFFFu;
  const u32 n = a >> 4;
  const u32 f = a & 15u;
  float low, high;
  // The two top bits of n give the quadrant. The second and fourth read the quarter wave
  // backwards, and the lower half of the circle negates it. Each index stays within 0 to 1024,
  // which is why the table has one entry more than its 1024 steps.
  switch (n & 0xC00u) {
    case 0x000u: low = kSineTable[n], high = kSineTable[n + 1]; break;
    case 0x400u: low = kSineTable[2048 - n], high = kSineTable[2047 - n]; break;
    case 0x800u: low = -kSineTable[n - 2048], high = -kSineTable[n - 2047]; break;
    default: low = -kSineTable[4096 - n], high = -kSineTable[4095 - n]; break;
  }
  if (f == 0) return low;
  // 0.0625 is 1 / 16, one unit's share of a table step. For angle 0x2008, n is 512 and f is 8, so
  // the result lies halfway between 0.707107 and 0.708191, at about 0.707649.
  return low + (high - low) * 0.0625f * static_cast<float>(f);
}

float kpCos(s32 angle) { return kpSin(quarterAhead(angle)); }
// Where the cosine is exactly 0, at 0x4000 and 0xC000, the division gives an infinity.
float kpTan(s32 angle) { return kpSin(angle) / kpSin(quarterAhead(angle)); }

// A negative argument gives the negated root of its magnitude instead of NaN: kpSqrt(-4) is -2.
float kpSqrt(float x) { return x >= 0.0f ? std::sqrt(x) : -std::sqrt(-x); }
float kpInvSqrt(float x) { return 1.0f / kpSqrt(x); }

float kpTrunc(float x) {
  const float a = std::fabs(x);
  float r = a;
  // From 2 to the 23rd on, a float has no fraction bits, so larger values are already whole.
  if (a < 8388608.0f) {
    r = std::nearbyint(a);
    // nearbyint may round up, so a result above a is taken back by one: 2.7 goes to 3 and then 2,
    // while 2.3 goes straight to 2. Working on the magnitude makes negative values round towards
    // zero as well.
    if (r > a) r -= 1.0f;
  }
  return x >= 0.0f ? r : -r;
}

// The fraction keeps the sign of x: -2.75 gives -0.75.
float kpFraction(float x) { return x - kpTrunc(x); }

// Divides the product of the k factors from n - k + 1 up to n by k!. For n = 5 and k = 2 that is 4
// * 5 = 20 over 2, giving 10. With k of 0 or less the loop does not run and the result is 1. The
// quotient is exact as long as both products fit in 32 bits.
s32 kpBinomial(s32 n, s32 k) {
  // 32-bit products wrap as the console's did; kept unsigned so the wrap is defined.
  u32 numerator = 1, denominator = 1;
  for (s32 i = 0; i < k; ++i) {
    numerator *= static_cast<u32>(n) - static_cast<u32>(k) + 1u + static_cast<u32>(i);
    denominator *= static_cast<u32>(k - i);
  }
  const s32 num = static_cast<s32>(numerator);
  const s32 den = static_cast<s32>(denominator);
  // k! wraps to 0 from k = 34 on.
  if (!ZT_CHECK_TEXT(den != 0, "kpBinomial: k! wraps to 0 in 32 bits")) return 0;
  // This quotient does not fit in 32 bits, and the signed division would be undefined.
  if (num == INT_MIN && den == -1) return INT_MIN;
  return num / den;
}

void kpBezierCurvePoint(const Point3* points, Point3* out, const BezierCountRef* countRef, float t) {
  // The sum is built apart from out, so out may be one of the control points. If the count pointer
  // is missing or the count is not positive, the result is the origin.
  Point3 sum = {0.0f, 0.0f, 0.0f};
  if (ZT_CHECK(countRef != nullptr && countRef->count != nullptr)) {
    const s32 count = *countRef->count;
    for (s32 i = 0; i < count; ++i) {
      // The weight of point i on a curve of degree count - 1. Three points at t = 0.5 get 0.25,
      // 0.5 and 0.25. pow(0, 0) is 1, so t = 0 gives exactly the first point and t = 1 the last.
      const float w = static_cast<float>(kpBinomial(count - 1, i)) * std::pow(t, static_cast<float>(i)) *
                      std::pow(1.0f - t, static_cast<float>(count - 1 - i));
      sum.x += w * points[i].x;
      sum.y += w * points[i].y;
      sum.z += w * points[i].z;
    }
  }
  *out = sum;
}
