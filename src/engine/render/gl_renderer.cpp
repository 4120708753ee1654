// GlRenderer. Index:
//   [shaders]   GLSL sources of the mesh and canvas programs
//   [gpu]       the GPU objects and their set-up
//   [scene]     the 3D passes
//   [canvas]    the canvas pass and the label textures
//   [readback]  screenshots
#include "engine/render/gl_renderer.h"

// OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser: gl_api.h.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/gl_api.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/texture_gen.h"
#include "engine/render/texture_library.h"
#include "engine/render/texture_lod.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace eng {

// ------------------------------------------------------------------ [shaders]
namespace {

// Lighting is worked out per vertex, front and back (double-sided faces show their
// back), and the fragment only picks one: on a software rasteriser the fragments are
// most of the cost. Every primitive's faces are flat or gently curved, so this looks
// the same as lighting each pixel (exactly the same on flat faces).
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;     // offset xy, scale zw
layout(location = 9) in vec4 iFlags;  // x: unlit, y: world uv
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef TEXTURED
out vec2 vUv;
flat out vec4 vColor;
#else
flat out float vAlpha;
#endif
out vec3 vFront;  // what multiplies the surface colour on a front face
out vec3 vBack;   // and on a back face
vec3 light(vec3 n) {
  float diffuse = max(dot(n, -uLightDir), 0.0);
  // A little sky light from above keeps faces turned from the sun readable.
  return uAmbient * (0.85 + 0.15 * n.y) + uLightColor * diffuse;
}
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  gl_Position = uViewProj * world;
  vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
  vec3 front = iFlags.x > 0.5 ? vec3(1.0) : light(n);
  vec3 back = iFlags.x > 0.5 ? vec3(1.0) : light(-n);
#ifdef TEXTURED
  vec2 uv = aUv;
  if (iFlags.y > 0.5) {
    vec3 a = abs(n);
    uv = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
  }
  vUv = uv * iUv.zw + iUv.xy;
  vColor = iColor;
  vFront = front;
  vBack = back;
#else
  vAlpha = iColor.a;
  vFront = iColor.rgb * front;
  vBack = iColor.rgb * back;
#endif
}
)";

const char* kMeshFragment = R"(
#ifdef TEXTURED
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTex;
#else
flat in float vAlpha;
#endif
in vec3 vFront;
in vec3 vBack;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 base = vColor * texture(uTex, vUv);
  fragColor = vec4(base.rgb * (gl_FrontFacing ? vFront : vBack), base.a);
#else
  fragColor = vec4(gl_FrontFacing ? vFront : vBack, vAlpha);
#endif
}
)";

// The canvas programs, made from one source: a general one that draws every image and
// label, and one each for labels, flat images and textured images without a fill.
// Each works out exactly what the general one does for its quads, for a fraction of
// the cost on a software rasteriser (which runs both sides of every branch).
const char* kCanvasVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aParams;  // corner radius, fill method, fill amount, fill origin
layout(location = 6) in float aMode;   // 0 flat, 1 textured, 2 text coverage
uniform mat4 uProj;
out vec2 vLocal;
flat out vec2 vHalf;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vParams;
flat out float vMode;
void main() {
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
  vLocal = aLocal;
  vHalf = aHalf;
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  vMode = aMode;
}
)";

const char* kCanvasFragment = R"(
in vec2 vLocal;
flat in vec2 vHalf;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vParams;
flat in float vMode;
uniform sampler2D uTex;
uniform float uPixelsPerUnit;
out vec4 fragColor;
const float PI = 3.14159265;
#if defined(PLAIN)
// The inside of a square-cornered image, a whole pixel or more from its edges: every
// pixel is wholly covered, so there is no edge to soften and nothing to discard.
void main() {
#ifdef TEXTURED
  fragColor = vColor * texture(uTex, vUv);
#else
  fragColor = vColor;
#endif
}
#elif defined(TEXT)
void main() {
  vec4 color = vColor;
  color.a *= texture(uTex, vUv).r;
  if (color.a <= 0.0) discard;
  fragColor = color;
}
#elif defined(FLAT) || defined(TEXTURED)
// An image with no fill: a rectangle, its corners rounded by vParams.x (0: square).
void main() {
  vec4 color = vColor;
#ifdef TEXTURED
  color *= texture(uTex, vUv);
#endif
  float r = vParams.x;
  vec2 q = abs(vLocal) - vHalf + r;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  color.a *= clamp(0.5 - d * uPixelsPerUnit, 0.0, 1.0);
  if (color.a <= 0.0) discard;
  fragColor = color;
}
#else
void main() {
  vec4 color = vColor;
  if (vMode > 1.5) {
    color.a *= texture(uTex, vUv).r;
  } else {
    if (vMode > 0.5) color *= texture(uTex, vUv);
    float r = vParams.x;
    vec2 q = abs(vLocal) - vHalf + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    color.a *= clamp(0.5 - d * uPixelsPerUnit, 0.0, 1.0);
    int method = int(vParams.y + 0.5);
    float amount = vParams.z;
    bool fromFar = vParams.w > 0.5;
    if (method == 1 || method == 2) {
      float along = method == 1 ? (vLocal.x / max(vHalf.x, 1e-6)) : (vLocal.y / max(vHalf.y, 1e-6));
      float t = 0.5 + 0.5 * (fromFar ? -along : along);
      if (t > amount) discard;
    } else if (method == 3) {
      // Clockwise from the bottom (origin 0) or from the top (origin 1).
      float a = fromFar ? atan(vLocal.x, vLocal.y) : atan(-vLocal.x, -vLocal.y);
      if (a < 0.0) a += 2.0 * PI;
      if (a > amount * 2.0 * PI) discard;
    }
  }
  if (color.a <= 0.0) discard;
  fragColor = color;
}
#endif
)";

// The meshes in the vertex buffer: one per primitive kind, then a cone of four sides.
// A cone squashed to a sliver (the vision cones on the floor) shows the same outline
// and the same two faces over every pixel with four sides as with sixteen, to within
// half its thickness at the rim, for a quarter of the thin triangles.
constexpr int kFlatConeMesh = kPrimitiveKindCount;
constexpr int kMeshCount = kPrimitiveKindCount + 1;

int meshFor(const MeshDrawItem& item) {
  if (item.kind != PrimitiveKind::Cone) return static_cast<int>(item.kind);
  const float x = glm::length(glm::vec3(item.model[0]));
  const float y = glm::length(glm::vec3(item.model[1]));
  return std::min(x, y) * 8.0f <= std::max(x, y) ? kFlatConeMesh
                                                 : static_cast<int>(PrimitiveKind::Cone);
}

// Which canvas program draws a quad (see kCanvasFragment).
enum CanvasProgramKind : int {
  kCanvasGeneral,
  kCanvasText,
  kCanvasFlat,
  kCanvasTextured,
  kCanvasPlain,
  kCanvasPlainTextured
};
constexpr int kCanvasProgramCount = 6;

// Square-cornered images at least this many pixels big draw their inside with a plain
// program and only their rims with the one that softens edges (the full-screen dims,
// backgrounds and wipes are most of the canvas's pixels).
constexpr float kPlainInsideMinPixels = 4096.0f;

struct MeshInstance {
  float model[16];
  float color[4];
  float uv[4];
  float flags[4];
};

struct CanvasVertex {
  float pos[2];
  float local[2];
  float half[2];
  float uv[2];
  float color[4];
  float params[4];
  float mode;
};

// `defines` ("#define X\n" lines) pick a variant of `source`.
Result<GLuint> compile(GLenum type, const char* source, const char* defines) {
  GLuint s = glCreateShader(type);
  const char* parts[] = {gl::shaderHeader(), defines, source};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::string error = std::string("needs OpenGL 3.3: a shader did not compile (") + log.data() +
                        "): install libgl1-mesa-dri";
    for (char& c : error) {
      if (c == '\n') c = ' ';
    }
    glDeleteShader(s);
    return Status::Fail(std::move(error));
  }
  return s;
}

Result<GLuint> link(const char* vs, const char* fs, const char* defines) {
  const Result<GLuint> vertex = compile(GL_VERTEX_SHADER, vs, defines);
  if (!vertex) return vertex;
  const GLuint v = vertex.value();
  const Result<GLuint> fragment = compile(GL_FRAGMENT_SHADER, fs, defines);
  if (!fragment) {
    glDeleteShader(v);
    return fragment;
  }
  const GLuint f = fragment.value();
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    return Status::Fail("needs OpenGL 3.3: a shader program did not link: install libgl1-mesa-dri");
  }
  return p;
}

void setFloatAttrib(GLuint location, int components, std::size_t stride, std::size_t offset,
                    bool perInstance) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

// The screen viewport in GL pixels (origin bottom-left) for a reference size.
glm::ivec4 fittedViewport(glm::vec2 reference, glm::ivec2 drawable) {
  const CanvasViewport fit = CanvasViewport::fit(reference, glm::vec2(drawable));
  const int w = std::max(1, static_cast<int>(std::lround(reference.x * fit.scale)));
  const int h = std::max(1, static_cast<int>(std::lround(reference.y * fit.scale)));
  const int x = static_cast<int>(std::lround(fit.offsetPixels.x));
  const int yTop = static_cast<int>(std::lround(fit.offsetPixels.y));
  return {x, drawable.y - yTop - h, w, h};
}

// Where the 3D view goes: a window wider than the reference screen gets the view across
// its whole width (the camera keeps its vertical field of view and sees more to the
// sides, so a point inside the fitted screen lands on the same pixel); a narrower one
// keeps the fitted screen, so the view never loses width to a tall window.
glm::ivec4 sceneViewport(glm::vec2 reference, glm::ivec2 drawable) {
  const bool wider = reference.y > 0.0f && static_cast<float>(drawable.x) * reference.y >
                                               static_cast<float>(drawable.y) * reference.x;
  return wider ? glm::ivec4(0, 0, drawable.x, drawable.y) : fittedViewport(reference, drawable);
}

}  // namespace

// ------------------------------------------------------------------ [gpu]
struct GlRenderer::TextEntry {
  GLuint texture = 0;  // the atlas, or a texture of its own when it did not fit
  bool ownTexture = false;
  glm::ivec2 origin{0};  // top-left texel in `texture`
  int width = 0;
  int height = 0;
  int pixelSize = 0;
  std::uint64_t lastUsed = 0;
};

namespace {
// Label rasters share one coverage texture, packed in shelves, so a whole canvas
// layer draws in a handful of calls. Space is reclaimed by starting the atlas over
// between frames once it runs full.
// The atlas starts small (a phone-sized window's labels fit it) and doubles, up to
// the largest, when what a frame draws no longer fits it.
constexpr int kAtlasStartSize = 1024;
constexpr int kAtlasMaxSize = 2048;
constexpr int kAtlasPad = 2;

struct Atlas {
  GLuint texture = 0;
  int size = kAtlasStartSize;
  int shelfY = 0;  // top of the current shelf
  int shelfHeight = 0;
  int cursorX = 0;
  std::uint64_t generation = 0;  // bumps on each fresh start

  float fill() const { return static_cast<float>(shelfY + shelfHeight) / size; }
  void reset() {
    shelfY = shelfHeight = cursorX = 0;
    ++generation;
  }
  // Room for w x h texels; false when the atlas is full.
  bool place(int w, int h, glm::ivec2& at) {
    if (w + kAtlasPad > size || h + kAtlasPad > size) return false;
    if (cursorX + w + kAtlasPad > size) {
      shelfY += shelfHeight;
      shelfHeight = 0;
      cursorX = 0;
    }
    if (shelfY + h + kAtlasPad > size) return false;
    at = {cursorX, shelfY};
    cursorX += w + kAtlasPad;
    shelfHeight = std::max(shelfHeight, h + kAtlasPad);
    return true;
  }
  // Gives the bound texture `size` x `size` texels of nothing.
  void clearTexture() const {
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(size) * size, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }
};
}  // namespace

struct GlRenderer::Gpu {
  struct Range {
    GLsizei first = 0;  // first index
    GLsizei count = 0;
  };

  struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, tex = -1, lightDir = -1, lightColor = -1, ambient = -1;
  };
  MeshProgram meshFlat, meshTextured;  // untextured materials need no texture lookup
  GLuint meshVao = 0, meshVbo = 0, meshIbo = 0, instanceVbo = 0, faceVbo = 0;
  std::array<Range, kMeshCount> ranges{};
  std::vector<MeshInstance> instances;
  // A run of textured boxes drawn face by face (drawScene): its draws and, in faceVbo,
  // their instances, each draw's together.
  struct FaceDraw {
    int face = 0;
    GLuint texture = 0;
    int rowBegin = 0, rowEnd = 0;  // scissored to these viewport rows when rowEnd > rowBegin
    std::size_t firstInstance = 0, instances = 0;
  };
  struct FaceRun {
    std::size_t first = 0;           // the run's first item in the opaque list
    std::size_t begin = 0, end = 0;  // its draws in faceDraws
  };
  std::vector<FaceDraw> faceDraws;
  std::vector<FaceRun> faceRuns;
  std::vector<MeshInstance> faceInstances;

  struct CanvasProgram {
    GLuint id = 0;
    GLint proj = -1, tex = -1, ppu = -1;
  };
  std::array<CanvasProgram, kCanvasProgramCount> canvasPrograms{};
  GLuint canvasVao = 0, canvasVbo = 0, canvasIbo = 0;
  std::size_t canvasQuadCapacity = 0;
  // This frame's canvas pass, kept between frames for their storage.
  struct CanvasLayer {
    glm::mat4 proj{1.0f};
    glm::vec2 origin{0.0f};  // GL pixel of the layer's canvas origin
    float pixelsPerUnit = 1.0f;
    glm::ivec4 scissor{0};
    std::size_t firstBatch = 0;
  };
  struct CanvasBatch {
    int program = kCanvasGeneral;
    GLuint texture = 0;
    std::size_t firstQuad = 0;
    std::size_t quads = 0;
    bool sampled = false;  // a quad in it reads the texture
    bool blend = true;     // false: every pixel it draws is opaque
  };
  std::vector<CanvasVertex> canvasVertices;
  std::vector<CanvasLayer> canvasLayers;
  std::vector<CanvasBatch> canvasBatches;

  GLuint white = 0;
  std::unordered_map<std::string, GLuint> textures;  // generated, by name
  std::unordered_set<GLuint> opaqueTextures;         // generated with no transparent texel
  // Each mipmap level of a generated texture as a texture of its own (one level, linear
  // filtering), for faces whose every pixel would pick that level anyway.
  struct Levels {
    glm::vec2 size{0.0f};       // texels of level 0
    std::vector<GLuint> alone;  // by level
  };
  std::unordered_map<GLuint, Levels> levels;  // by the mipmapped texture
  std::vector<BoxFaceDraw> facePlan;          // scratch of drawScene
  std::vector<glm::mat4> faceModels;
  struct Painted {
    GLuint texture = 0;
    std::uint64_t revision = 0;  // of the TextureLibrary entry uploaded
  };
  std::unordered_map<std::string, Painted> painted;  // TextureLibrary entries, by name
  std::unordered_map<std::string, TextEntry> texts;  // label rasters, by content key
  std::string keyScratch;
  Atlas atlas;

  ~Gpu() {
    for (auto& [name, t] : textures) glDeleteTextures(1, &t);
    for (auto& [t, l] : levels)
      glDeleteTextures(static_cast<GLsizei>(l.alone.size()), l.alone.data());
    for (auto& [name, p] : painted) {
      if (p.texture) glDeleteTextures(1, &p.texture);
    }
    for (auto& [key, e] : texts) {
      if (e.ownTexture) glDeleteTextures(1, &e.texture);
    }
    if (atlas.texture) glDeleteTextures(1, &atlas.texture);
    if (white) glDeleteTextures(1, &white);
    const GLuint buffers[] = {meshVbo, meshIbo, instanceVbo, faceVbo, canvasVbo, canvasIbo};
    for (GLuint b : buffers) {
      if (b) glDeleteBuffers(1, &b);
    }
    if (meshVao) glDeleteVertexArrays(1, &meshVao);
    if (canvasVao) glDeleteVertexArrays(1, &canvasVao);
    for (const MeshProgram* p : {&meshFlat, &meshTextured}) {
      if (p->id) glDeleteProgram(p->id);
    }
    for (const CanvasProgram& p : canvasPrograms) {
      if (p.id) glDeleteProgram(p.id);
    }
  }
};

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

Result<std::unique_ptr<GlRenderer>> GlRenderer::create(const std::string& fontPath) {
  auto r = std::make_unique<GlRenderer>();
  if (Status ready = r->init(fontPath); !ready) return ready;
  return r;
}

Status GlRenderer::init(const std::string& fontPath) {
  if (gl::contextVersion() < 33)
    return Status::Fail("needs OpenGL 3.3: no current 3.3 context: install libgl1-mesa-dri");
  Result<std::unique_ptr<TextRasterizer>> text = TextRasterizer::open(fontPath);
  if (!text) return text.status();
  text_ = std::move(text).value();

  gpu_ = std::make_unique<Gpu>();
  Gpu& g = *gpu_;
  auto linkMesh = [&](Gpu::MeshProgram& p, const char* defines) -> Status {
    const Result<GLuint> linked = link(kMeshVertex, kMeshFragment, defines);
    if (!linked) return linked.status();
    p.id = linked.value();
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.tex = glGetUniformLocation(p.id, "uTex");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    return Status::Ok();
  };
  if (Status linked = linkMesh(g.meshFlat, ""); !linked) return linked;
  if (Status linked = linkMesh(g.meshTextured, "#define TEXTURED\n"); !linked) return linked;
  const char* canvasDefines[kCanvasProgramCount] = {"",
                                                    "#define TEXT\n",
                                                    "#define FLAT\n",
                                                    "#define TEXTURED\n",
                                                    "#define PLAIN\n",
                                                    "#define PLAIN\n#define TEXTURED\n"};
  for (int k = 0; k < kCanvasProgramCount; ++k) {
    Gpu::CanvasProgram& p = g.canvasPrograms[static_cast<std::size_t>(k)];
    const Result<GLuint> linked = link(kCanvasVertex, kCanvasFragment, canvasDefines[k]);
    if (!linked) return linked.status();
    p.id = linked.value();
    p.proj = glGetUniformLocation(p.id, "uProj");
    p.tex = glGetUniformLocation(p.id, "uTex");
    p.ppu = glGetUniformLocation(p.id, "uPixelsPerUnit");
  }

  // All primitives in one pair of buffers.
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (int k = 0; k < kMeshCount; ++k) {
    const MeshData m = k == kFlatConeMesh ? makePrimitive(PrimitiveKind::Cone, 4)
                                          : makePrimitive(static_cast<PrimitiveKind>(k));
    g.ranges[static_cast<std::size_t>(k)] = {static_cast<GLsizei>(indices.size()),
                                             static_cast<GLsizei>(m.indices.size())};
    // Indices point into the shared buffer already: OpenGL ES (the browser's WebGL 2)
    // has no draw call that adds a base vertex.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
    for (const std::uint32_t index : m.indices) indices.push_back(base + index);
  }
  glGenVertexArrays(1, &g.meshVao);
  glBindVertexArray(g.meshVao);
  glGenBuffers(1, &g.meshVbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.meshVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  setFloatAttrib(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
  setFloatAttrib(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
  setFloatAttrib(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv), false);
  glGenBuffers(1, &g.meshIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.meshIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.instanceVbo);
  glGenBuffers(1, &g.faceVbo);
  glBindVertexArray(0);

  glGenVertexArrays(1, &g.canvasVao);
  glBindVertexArray(g.canvasVao);
  glGenBuffers(1, &g.canvasVbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.canvasVbo);
  const std::size_t cs = sizeof(CanvasVertex);
  setFloatAttrib(0, 2, cs, offsetof(CanvasVertex, pos), false);
  setFloatAttrib(1, 2, cs, offsetof(CanvasVertex, local), false);
  setFloatAttrib(2, 2, cs, offsetof(CanvasVertex, half), false);
  setFloatAttrib(3, 2, cs, offsetof(CanvasVertex, uv), false);
  setFloatAttrib(4, 4, cs, offsetof(CanvasVertex, color), false);
  setFloatAttrib(5, 4, cs, offsetof(CanvasVertex, params), false);
  setFloatAttrib(6, 1, cs, offsetof(CanvasVertex, mode), false);
  glGenBuffers(1, &g.canvasIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.canvasIbo);
  glBindVertexArray(0);

  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &g.white);
  glBindTexture(GL_TEXTURE_2D, g.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &g.atlas.texture);
  glBindTexture(GL_TEXTURE_2D, g.atlas.texture);
  g.atlas.clearTexture();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  if (glGetError() != GL_NO_ERROR)
    return Status::Fail(
        "needs OpenGL 3.3: setting up the renderer failed: install libgl1-mesa-dri");
  return Status::Ok();
}

namespace {

// Remembers whether the texture uploaded as `t` has no transparent texel.
template <class Gpu>
void noteOpacity(Gpu& g, GLuint t, const TextureImage& image) {
  bool opaque = true;
  for (std::size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
  if (opaque) {
    g.opaqueTextures.insert(t);
  } else {
    g.opaqueTextures.erase(t);
  }
}

}  // namespace

unsigned GlRenderer::textureFor(const World& world, const std::string& name) {
  Gpu& g = *gpu_;
  if (name.empty()) return g.white;
  // Library entries (not shadowing a built-in pattern) follow their revision.
  const TextureLibrary* library = world.findSystem<TextureLibrary>();
  const std::uint64_t revision = library ? library->revision(name) : 0;
  if (revision != 0 && !isGeneratedTextureName(name)) {
    Gpu::Painted& p = g.painted[name];
    if (p.revision == revision) return p.texture ? p.texture : g.white;
    p.revision = revision;
    const TextureImage* image = library->find(name);
    if (!image) return g.white;
    if (!p.texture) glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    noteOpacity(g, p.texture, *image);
    return p.texture;
  }
  if (auto it = g.textures.find(name); it != g.textures.end()) return it->second;
  TextureImage image;
  GLuint t = g.white;
  if (makeGeneratedTexture(name, image)) {
    const std::vector<TextureImage> below = mipLevelsBelow(image);
    auto upload = [](GLuint texture, int level, const TextureImage& texels) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, texels.width, texels.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, texels.rgba.data());
    };
    auto sampling = [](GLenum minFilter) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    };
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenTextures(1, &t);
    upload(t, 0, image);
    for (std::size_t l = 0; l < below.size(); ++l) upload(t, static_cast<int>(l) + 1, below[l]);
    sampling(GL_LINEAR_MIPMAP_NEAREST);
    Gpu::Levels& alone = g.levels[t];
    alone.size = glm::vec2(image.width, image.height);
    alone.alone.resize(below.size() + 1);
    glGenTextures(static_cast<GLsizei>(alone.alone.size()), alone.alone.data());
    for (std::size_t l = 0; l < alone.alone.size(); ++l) {
      upload(alone.alone[l], 0, l == 0 ? image : below[l - 1]);
      sampling(GL_LINEAR);
    }
    noteOpacity(g, t, image);
  } else {
    Log::warning("unknown texture \"" + name + "\": drawing flat colour");
  }
  g.textures.emplace(name, t);  // unknown names remember white, so the warning shows once
  return t;
}

// ------------------------------------------------------------------ frame
void GlRenderer::render(const World& world, glm::ivec2 drawable) {
  ++frame_;
  stats_ = RenderStats{};
  lastDrawable_ = drawable;
  if (!gpu_ || drawable.x <= 0 || drawable.y <= 0) return;

  const glm::ivec4 viewport = sceneViewport(screenReference, drawable);
  glDisable(GL_SCISSOR_TEST);
  if (viewport != glm::ivec4(0, 0, drawable.x, drawable.y)) {
    // Bars beside the fitted screen (a software rasteriser pays for every cleared pixel).
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  buildCanvasDrawList(world, canvas_);
  // An opaque canvas image over the whole screen (a wipe, a full-screen panel) hides
  // the scene and every canvas item before it: on a software rasteriser they would
  // cost a full screen of shading each for pixels nobody sees.
  const std::size_t firstShown = firstVisibleCanvasItem(world, viewport, drawable);
  if (firstShown > 0) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ++stats_.scenesHidden;
  } else {
    drawScene(world, viewport);
  }
  drawCanvas(world, drawable, firstShown > 0 ? firstShown - 1 : 0);
  releaseStaleTexts();
  stats_.textsCached = static_cast<int>(gpu_->texts.size());
  glBindVertexArray(0);
}

// ------------------------------------------------------------------ [scene]
void GlRenderer::drawScene(const World& world, const glm::ivec4& viewport) {
  Gpu& g = *gpu_;
  buildSceneDrawList(world, static_cast<float>(viewport.z) / static_cast<float>(viewport.w),
                     scene_);
  stats_.opaqueMeshes = static_cast<int>(scene_.opaque.size());
  stats_.transparentMeshes = static_cast<int>(scene_.transparent.size());
  stats_.culledMeshes = scene_.culled;

  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
  glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
  const glm::vec4 clear = scene_.hasCamera ? scene_.clearColor : glm::vec4(0.1f, 0.1f, 0.12f, 1.0f);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!scene_.hasCamera || (scene_.opaque.empty() && scene_.transparent.empty())) return;

  // One instance record per item: opaque first, then transparent.
  g.instances.clear();
  auto append = [&](const MeshDrawItem& item) {
    MeshInstance inst;
    std::memcpy(inst.model, &item.model[0][0], sizeof(inst.model));
    const Material& m = *item.material;
    const float alpha = m.transparent ? m.color.a : 1.0f;
    const float c[4] = {m.color.r, m.color.g, m.color.b, alpha};
    std::memcpy(inst.color, c, sizeof(c));
    const float uv[4] = {m.uvOffset.x, m.uvOffset.y, m.uvScale.x, m.uvScale.y};
    std::memcpy(inst.uv, uv, sizeof(uv));
    const float flags[4] = {m.unlit ? 1.0f : 0.0f, m.worldUv ? 1.0f : 0.0f, 0.0f, 0.0f};
    std::memcpy(inst.flags, flags, sizeof(flags));
    g.instances.push_back(inst);
  };
  for (const auto& item : scene_.opaque) append(item);
  for (const auto& item : scene_.transparent) append(item);

  // Where a run of equal meshes, textures and sidedness ends in `list`, from item i.
  auto runEnd = [&](const std::vector<MeshDrawItem>& list, std::size_t i) {
    const MeshDrawItem& first = list[i];
    const int mesh = meshFor(first);
    std::size_t j = i + 1;
    while (j < list.size() && list[j].kind == first.kind && meshFor(list[j]) == mesh &&
           list[j].material->texture == first.material->texture &&
           list[j].material->doubleSided == first.material->doubleSided) {
      ++j;
    }
    return j;
  };

  const glm::mat4 viewProj = scene_.projection * scene_.view;
  // Runs of boxes with a generated texture draw face by face, each face (or band of a
  // face's rows) from the one mipmap level its every pixel picks, where there is one:
  // the picture is the mipmapped one, and a software rasteriser skips choosing a level
  // at every pixel (texture_lod.h).
  g.faceDraws.clear();
  g.faceRuns.clear();
  g.faceInstances.clear();
  const glm::vec3 eye(glm::inverse(scene_.view)[3]);
  const glm::vec2 viewSize(viewport.z, viewport.w);
  for (std::size_t i = 0; i < scene_.opaque.size();) {
    const std::size_t j = runEnd(scene_.opaque, i);
    const MeshDrawItem& first = scene_.opaque[i];
    const Material& m = *first.material;
    const GLuint texture = first.kind == PrimitiveKind::Box && !m.doubleSided && !m.texture.empty()
                               ? textureFor(world, m.texture)
                               : g.white;
    const auto levels = g.levels.find(texture);
    if (levels != g.levels.end()) {
      g.faceModels.clear();
      for (std::size_t k = i; k < j; ++k) g.faceModels.push_back(scene_.opaque[k].model);
      const int maxLevel = static_cast<int>(levels->second.alone.size()) - 1;
      planBoxFaces(g.faceModels, m.worldUv, m.uvScale, m.uvOffset, levels->second.size, maxLevel,
                   viewProj, eye, viewSize, g.facePlan);
      Gpu::FaceRun run{i, g.faceDraws.size(), 0};
      for (const BoxFaceDraw& d : g.facePlan) {
        const GLuint drawn =
            d.level < 0 ? texture : levels->second.alone[static_cast<std::size_t>(d.level)];
        g.faceDraws.push_back(
            {d.face, drawn, d.rowBegin, d.rowEnd, g.faceInstances.size(), d.boxes.size()});
        for (const int b : d.boxes)
          g.faceInstances.push_back(g.instances[i + static_cast<std::size_t>(b)]);
      }
      run.end = g.faceDraws.size();
      g.faceRuns.push_back(run);
    }
    i = j;
  }

  for (const Gpu::MeshProgram* p : {&g.meshFlat, &g.meshTextured}) {
    glUseProgram(p->id);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(p->lightDir, 1, &scene_.lightDirection[0]);
    glUniform3fv(p->lightColor, 1, &scene_.lightColor[0]);
    glUniform3fv(p->ambient, 1, &scene_.ambient[0]);
    if (p->tex >= 0) glUniform1i(p->tex, 0);
  }
  GLuint program = g.meshTextured.id;
  glActiveTexture(GL_TEXTURE0);

  glBindVertexArray(g.meshVao);
  if (!g.faceInstances.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, g.faceVbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.faceInstances.size() * sizeof(MeshInstance)),
                 g.faceInstances.data(), GL_STREAM_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instances.size() * sizeof(MeshInstance)),
               g.instances.data(), GL_STREAM_DRAW);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  // Points the per-instance attributes at instance `first` of the bound buffer.
  auto instancesFrom = [](std::size_t first) {
    const std::size_t offset = first * sizeof(MeshInstance);
    for (GLuint c = 0; c < 4; ++c) {
      setFloatAttrib(3 + c, 4, sizeof(MeshInstance),
                     offset + offsetof(MeshInstance, model) + c * 16, true);
    }
    setFloatAttrib(7, 4, sizeof(MeshInstance), offset + offsetof(MeshInstance, color), true);
    setFloatAttrib(8, 4, sizeof(MeshInstance), offset + offsetof(MeshInstance, uv), true);
    setFloatAttrib(9, 4, sizeof(MeshInstance), offset + offsetof(MeshInstance, flags), true);
  };
  auto useProgram = [&](GLuint wanted) {
    if (wanted != program) {
      program = wanted;
      glUseProgram(program);
    }
  };
  // A run planned face by face: each face's index range of the box mesh, from its own
  // instances, scissored to its rows when it is a band.
  std::size_t nextFaceRun = 0;
  auto drawFaces = [&](const Gpu::FaceRun& run) {
    glEnable(GL_CULL_FACE);
    useProgram(g.meshTextured.id);
    glBindBuffer(GL_ARRAY_BUFFER, g.faceVbo);
    const Gpu::Range& r = g.ranges[static_cast<std::size_t>(PrimitiveKind::Box)];
    const GLsizei faceIndices = r.count / 6;
    for (std::size_t d = run.begin; d < run.end; ++d) {
      const Gpu::FaceDraw& f = g.faceDraws[d];
      const bool band = f.rowEnd > f.rowBegin;
      if (band) glScissor(viewport.x, viewport.y + f.rowBegin, viewport.z, f.rowEnd - f.rowBegin);
      glBindTexture(GL_TEXTURE_2D, f.texture);
      instancesFrom(f.firstInstance);
      const bool all = f.face < 0;  // the whole box
      const std::size_t firstIndex =
          static_cast<std::size_t>(all ? r.first : r.first + f.face * faceIndices);
      glDrawElementsInstanced(GL_TRIANGLES, all ? r.count : faceIndices, GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(firstIndex * 4),
                              static_cast<GLsizei>(f.instances));
      if (band) glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
      ++stats_.drawCalls;
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
  };

  // Draws items [begin, end) of `list` whose instances start at `base`, one call per run.
  auto drawRuns = [&](const std::vector<MeshDrawItem>& list, std::size_t base) {
    std::size_t i = 0;
    while (i < list.size()) {
      const MeshDrawItem& first = list[i];
      const int mesh = meshFor(first);
      const std::size_t j = runEnd(list, i);
      if (base == 0 && nextFaceRun < g.faceRuns.size() && g.faceRuns[nextFaceRun].first == i) {
        drawFaces(g.faceRuns[nextFaceRun++]);
        i = j;
        continue;
      }
      if (first.material->doubleSided) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
      }
      // A material without a texture (or with an unknown one) draws the white one.
      const GLuint texture = textureFor(world, first.material->texture);
      useProgram(texture == g.white ? g.meshFlat.id : g.meshTextured.id);
      if (texture != g.white) glBindTexture(GL_TEXTURE_2D, texture);
      instancesFrom(base + i);
      const Gpu::Range& r = g.ranges[static_cast<std::size_t>(mesh)];
      glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(static_cast<std::size_t>(r.first) * 4),
                              static_cast<GLsizei>(j - i));
      ++stats_.drawCalls;
      i = j;
    }
  };

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  drawRuns(scene_.opaque, 0);

  if (!scene_.transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawRuns(scene_.transparent, scene_.opaque.size());
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

// ------------------------------------------------------------------ [canvas]
const GlRenderer::TextEntry* GlRenderer::textFor(const Text& text, int pixelSize) {
  Gpu& g = *gpu_;
  std::string& key = g.keyScratch;
  key.assign(text.text);
  key.push_back('\x1f');
  key.append(std::to_string(pixelSize));
  key.push_back(text.bold ? 'b' : 'r');
  key.push_back(static_cast<char>('0' + static_cast<int>(text.align)));
  if (auto it = g.texts.find(key); it != g.texts.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  TextBitmap bitmap;
  TextEntry entry;
  entry.pixelSize = pixelSize;
  entry.lastUsed = frame_;
  if (text_->rasterize(text.text, pixelSize, text.bold, text.align, bitmap) && bitmap.width > 0) {
    entry.width = bitmap.width;
    entry.height = bitmap.height;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (g.atlas.place(bitmap.width, bitmap.height, entry.origin)) {
      entry.texture = g.atlas.texture;
      glBindTexture(GL_TEXTURE_2D, entry.texture);
      glTexSubImage2D(GL_TEXTURE_2D, 0, entry.origin.x, entry.origin.y, bitmap.width, bitmap.height,
                      GL_RED, GL_UNSIGNED_BYTE, bitmap.coverage.data());
    } else {
      // Full (or a giant label): a texture of its own until the atlas starts over.
      entry.ownTexture = true;
      entry.origin = {0, 0};
      glGenTextures(1, &entry.texture);
      glBindTexture(GL_TEXTURE_2D, entry.texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, bitmap.width, bitmap.height, 0, GL_RED,
                   GL_UNSIGNED_BYTE, bitmap.coverage.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }
  ++stats_.textsRasterized;
  auto [it, inserted] = g.texts.emplace(key, entry);
  return it->second.texture ? &it->second : nullptr;
}

void GlRenderer::releaseStaleTexts() {
  Gpu& g = *gpu_;
  auto& texts = g.texts;
  for (auto it = texts.begin(); it != texts.end();) {
    if (frame_ - it->second.lastUsed > kTextKeepFrames) {
      if (it->second.ownTexture) glDeleteTextures(1, &it->second.texture);
      it = texts.erase(it);
    } else {
      ++it;
    }
  }
  // Between frames, a crowded atlas starts over, but only when what this frame drew
  // fits a fresh one with room to spare: otherwise every frame would set them all again.
  bool crowded = g.atlas.fill() > 0.9f;
  double liveArea = 0.0;
  for (const auto& [key, e] : texts) {
    crowded = crowded || e.ownTexture;
    if (e.lastUsed == frame_)
      liveArea += static_cast<double>(e.width + kAtlasPad) * (e.height + kAtlasPad);
  }
  // What does not fit with room to spare makes the atlas grow, while it can.
  const double area = static_cast<double>(g.atlas.size) * g.atlas.size;
  const bool grow = crowded && liveArea >= 0.5 * area && g.atlas.size < kAtlasMaxSize;
  if (crowded && (liveArea < 0.5 * area || grow)) {
    for (auto& [key, e] : texts) {
      if (e.ownTexture) glDeleteTextures(1, &e.texture);
    }
    texts.clear();
    g.atlas.reset();
    if (grow) g.atlas.size *= 2;
    // Old glyphs must not show through the padding of new ones.
    glBindTexture(GL_TEXTURE_2D, g.atlas.texture);
    g.atlas.clearTexture();
    ++stats_.atlasResets;
  }
}

bool GlRenderer::coversScreen(const World& world, const CanvasDrawItem& item,
                              const glm::ivec4& viewport, glm::ivec2 drawable) {
  if (item.kind != CanvasDrawItem::Kind::Image || item.color.a < 1.0f) return false;
  if (item.transform != glm::mat3(1.0f)) return false;
  const Image& im = *item.image;
  if (im.cornerRadius > 0.0f || im.fillMethod != FillMethod::None) return false;
  if (!im.sprite.empty() && !gpu_->opaqueTextures.count(textureFor(world, im.sprite))) return false;
  // The item's rectangle in pixels must hold the scene's viewport and its own layer's.
  const glm::vec2 ref = item.canvas->referenceResolution;
  const CanvasViewport fit = CanvasViewport::fit(ref, glm::vec2(drawable));
  // Canvas units to GL pixels (origin bottom-left), as drawCanvas places them.
  const glm::vec2 origin(fit.offsetPixels.x,
                         static_cast<float>(drawable.y) - fit.offsetPixels.y - ref.y * fit.scale);
  const glm::vec2 lo = origin + item.rect.min * fit.scale;
  const glm::vec2 hi = origin + item.rect.max * fit.scale;
  const glm::ivec4 layer = fittedViewport(ref, drawable);
  auto holds = [&](const glm::ivec4& v) {
    return lo.x <= static_cast<float>(v.x) && lo.y <= static_cast<float>(v.y) &&
           hi.x >= static_cast<float>(v.x + v.z) && hi.y >= static_cast<float>(v.y + v.w);
  };
  // Only the layer's own area is drawn (scissored): beyond it the scene would show.
  const bool layerHoldsScene = layer.x <= viewport.x && layer.y <= viewport.y &&
                               layer.x + layer.z >= viewport.x + viewport.z &&
                               layer.y + layer.w >= viewport.y + viewport.w;
  return layerHoldsScene && holds(layer);
}

std::size_t GlRenderer::firstVisibleCanvasItem(const World& world, const glm::ivec4& viewport,
                                               glm::ivec2 drawable) {
  for (std::size_t k = canvas_.size(); k-- > 0;) {
    if (coversScreen(world, canvas_[k], viewport, drawable)) return k + 1;
  }
  return 0;
}

void GlRenderer::drawCanvas(const World& world, glm::ivec2 drawable, std::size_t firstItem) {
  Gpu& g = *gpu_;
  if (canvas_.size() <= firstItem) return;

  // First every layer's quads into one vertex buffer, noting where the program or the
  // bound texture changes; then one upload and the draws.
  g.canvasVertices.clear();
  g.canvasLayers.clear();
  g.canvasBatches.clear();
  // One quad of `rect` (canvas units), or of the part `part` of it: the part's vertices
  // carry the whole rectangle's local position, size and texture coordinates, so a
  // program shades each of its pixels exactly as it would in the whole quad.
  auto addQuad = [&](int program, GLuint texture, const Rect& rect, const glm::mat3& xf,
                     const glm::vec2 uv0, const glm::vec2 uv1, const glm::vec4& color,
                     const glm::vec4& params, float mode, const Rect* part = nullptr,
                     bool blend = true) {
    const glm::vec2 half = rect.size() * 0.5f;
    const glm::vec2 centre = rect.center();
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const Rect& drawn = part ? *part : rect;
    const glm::vec2 drawnHalf = drawn.size() * 0.5f;
    const glm::vec2 drawnCentre = drawn.center();
    glm::vec2 at[4];
    for (int c = 0; c < 4; ++c)
      at[c] = glm::vec2(xf * glm::vec3(drawnCentre + corners[c] * drawnHalf, 1.0f));
    // A quad wholly outside its layer (a wipe waiting off screen) would cover no pixel.
    const Gpu::CanvasLayer& layer = g.canvasLayers.back();
    const glm::vec2 lo = layer.origin + glm::min(glm::min(at[0], at[1]), glm::min(at[2], at[3])) *
                                            layer.pixelsPerUnit;
    const glm::vec2 hi = layer.origin + glm::max(glm::max(at[0], at[1]), glm::max(at[2], at[3])) *
                                            layer.pixelsPerUnit;
    const glm::vec4 sc(layer.scissor);
    if (hi.x <= sc.x || hi.y <= sc.y || lo.x >= sc.x + sc.z || lo.y >= sc.y + sc.w) return false;
    for (int c = 0; c < 4; ++c) {
      CanvasVertex v{};
      const glm::vec2 local = drawnCentre + corners[c] * drawnHalf - centre;
      const glm::vec2& p = at[c];
      v.pos[0] = p.x;
      v.pos[1] = p.y;
      v.local[0] = local.x;
      v.local[1] = local.y;
      v.half[0] = half.x;
      v.half[1] = half.y;
      const glm::vec2 t = part ? (local + half) / glm::max(rect.size(), glm::vec2(1e-6f))
                               : corners[c] * 0.5f + 0.5f;
      v.uv[0] = uv0.x + (uv1.x - uv0.x) * t.x;
      v.uv[1] = uv0.y + (uv1.y - uv0.y) * t.y;
      std::memcpy(v.color, &color[0], sizeof(v.color));
      std::memcpy(v.params, &params[0], sizeof(v.params));
      v.mode = mode;
      g.canvasVertices.push_back(v);
    }
    const std::size_t quad = g.canvasVertices.size() / 4 - 1;
    // Flat quads (mode 0) never sample, so they join whatever batch of their program is open.
    const bool needsTexture = mode > 0.5f;
    std::vector<Gpu::CanvasBatch>& batches = g.canvasBatches;
    const bool layerStart = batches.size() == g.canvasLayers.back().firstBatch;
    if (layerStart || batches.back().program != program || batches.back().blend != blend) {
      batches.push_back({program, texture, quad, 0, false, blend});
    } else if (needsTexture && batches.back().texture != texture) {
      if (batches.back().sampled) {
        batches.push_back({program, texture, quad, 0, false, blend});
      } else {
        batches.back().texture = texture;
      }
    }
    batches.back().sampled = batches.back().sampled || needsTexture;
    ++batches.back().quads;
    return true;
  };

  // A big unrotated square-cornered image: its inside (whole pixels, within the layer)
  // with the plain program, unblended when opaque, and the rims around it (under a pixel
  // wide) with `program`, which softens the edges. False when it is not worth a split.
  auto addSplitImage = [&](int program, GLuint texture, const CanvasDrawItem& item,
                           const glm::vec2 uv0, const glm::vec2 uv1, const glm::vec4& params,
                           bool textured, bool opaque) {
    const Gpu::CanvasLayer& layer = g.canvasLayers.back();
    const float s = layer.pixelsPerUnit;
    const glm::vec2 scLo(layer.scissor.x, layer.scissor.y);
    const glm::vec2 scHi = scLo + glm::vec2(layer.scissor.z, layer.scissor.w);
    // In GL pixels, clipped to the layer.
    const glm::vec2 lo = glm::max(layer.origin + item.rect.min * s, scLo);
    const glm::vec2 hi = glm::min(layer.origin + item.rect.max * s, scHi);
    const glm::vec2 in0 = glm::ceil(lo), in1 = glm::floor(hi);
    const glm::vec2 inside = in1 - in0;
    if (inside.x < 1.0f || inside.y < 1.0f || inside.x * inside.y < kPlainInsideMinPixels)
      return false;
    auto toCanvas = [&](glm::vec2 a, glm::vec2 b) {
      return Rect{(a - layer.origin) / s, (b - layer.origin) / s};
    };
    const float mode = textured ? 1.0f : 0.0f;
    const Rect middle = toCanvas(in0, in1);
    addQuad(textured ? kCanvasPlainTextured : kCanvasPlain, texture, item.rect, item.transform, uv0,
            uv1, item.color, params, mode, &middle, !opaque);
    const Rect rims[4] = {toCanvas(lo, {in0.x, hi.y}), toCanvas({in1.x, lo.y}, hi),
                          toCanvas({in0.x, lo.y}, {in1.x, in0.y}),
                          toCanvas({in0.x, in1.y}, {in1.x, hi.y})};
    for (const Rect& rim : rims) {
      if (rim.max.x > rim.min.x && rim.max.y > rim.min.y)
        addQuad(program, texture, item.rect, item.transform, uv0, uv1, item.color, params, mode,
                &rim);
    }
    return true;
  };

  std::size_t i = firstItem;
  while (i < canvas_.size()) {
    // One layer at a time: each canvas fits its own reference size.
    const Canvas* layer = canvas_[i].canvas;
    std::size_t end = i;
    while (end < canvas_.size() && canvas_[end].canvas == layer) ++end;

    const glm::vec2 ref = layer->referenceResolution;
    const CanvasViewport fit = CanvasViewport::fit(ref, glm::vec2(drawable));
    const float s = fit.scale;
    // Canvas units to GL pixels (origin bottom-left), then to clip space.
    const glm::vec2 origin(fit.offsetPixels.x,
                           static_cast<float>(drawable.y) - fit.offsetPixels.y - ref.y * s);
    Gpu::CanvasLayer& drawn = g.canvasLayers.emplace_back();
    drawn.proj = glm::mat4(1.0f);
    drawn.proj[0][0] = 2.0f * s / static_cast<float>(drawable.x);
    drawn.proj[1][1] = 2.0f * s / static_cast<float>(drawable.y);
    drawn.proj[3][0] = 2.0f * origin.x / static_cast<float>(drawable.x) - 1.0f;
    drawn.proj[3][1] = 2.0f * origin.y / static_cast<float>(drawable.y) - 1.0f;
    drawn.pixelsPerUnit = s;
    drawn.origin = origin;
    drawn.scissor = fittedViewport(ref, drawable);
    drawn.firstBatch = g.canvasBatches.size();

    for (std::size_t k = i; k < end; ++k) {
      const CanvasDrawItem& item = canvas_[k];
      if (item.kind == CanvasDrawItem::Kind::Image) {
        const Image& im = *item.image;
        const float radius = std::clamp(im.cornerRadius, 0.0f,
                                        0.5f * std::min(item.rect.size().x, item.rect.size().y));
        const int method = im.fillMethod == FillMethod::Horizontal  ? 1
                           : im.fillMethod == FillMethod::Vertical  ? 2
                           : im.fillMethod == FillMethod::Radial360 ? 3
                                                                    : 0;
        const float amount = std::clamp(im.fillAmount, 0.0f, 1.0f);
        if (method != 0 && amount <= 0.0f) continue;
        const glm::vec4 params(radius, static_cast<float>(method), amount,
                               im.fillOrigin != 0 ? 1.0f : 0.0f);
        const bool textured = !im.sprite.empty();
        const GLuint tex = textured ? textureFor(world, im.sprite) : g.white;
        const int program = method != 0 ? kCanvasGeneral : textured ? kCanvasTextured : kCanvasFlat;
        const glm::vec2 uv0 = im.uvOffset, uv1 = im.uvOffset + im.uvScale;
        if (method == 0 && radius <= 0.0f && item.transform == glm::mat3(1.0f)) {
          const bool opaque =
              item.color.a >= 1.0f && (!textured || g.opaqueTextures.count(tex) > 0);
          if (addSplitImage(program, tex, item, uv0, uv1, params, textured, opaque)) {
            ++stats_.canvasItems;
            continue;
          }
        }
        stats_.canvasItems += addQuad(program, tex, item.rect, item.transform, uv0, uv1, item.color,
                                      params, textured ? 1.0f : 0.0f);
      } else {
        const Text& text = *item.text;
        const int px = std::clamp(static_cast<int>(std::lround(text.fontSize * s)),
                                  TextRasterizer::kMinPixelSize, TextRasterizer::kMaxPixelSize);
        const TextEntry* e = textFor(text, px);
        if (!e) continue;
        // The raster is made at the layout size; scale tweens stretch the quad.
        const glm::vec2 size = glm::vec2(e->width, e->height) / s * item.displayScale;
        Rect r = placeText(item.rect, size, text.align);
        if (item.transform == glm::mat3(1.0f) && item.displayScale == glm::vec2(1.0f)) {
          // Whole pixels keep the glyphs sharp.
          const glm::vec2 pxMin = glm::round(origin + r.min * s);
          r.min = (pxMin - origin) / s;
          r.max = r.min + glm::vec2(e->width, e->height) / s;
        }
        // Bitmap rows run from the top: the quad's bottom edge takes the raster's last row.
        const float texSize = e->ownTexture ? 0.0f : static_cast<float>(g.atlas.size);
        const glm::vec2 scale =
            e->ownTexture ? 1.0f / glm::vec2(e->width, e->height) : glm::vec2(1.0f / texSize);
        const glm::vec2 uvTopLeft = glm::vec2(e->origin) * scale;
        const glm::vec2 uvBottomRight =
            glm::vec2(e->origin + glm::ivec2(e->width, e->height)) * scale;
        stats_.canvasItems +=
            addQuad(kCanvasText, e->texture, r, item.transform, {uvTopLeft.x, uvBottomRight.y},
                    {uvBottomRight.x, uvTopLeft.y}, item.color, glm::vec4(0.0f), 2.0f);
      }
    }
    i = end;
  }
  const std::size_t quads = g.canvasVertices.size() / 4;
  if (quads == 0) return;

  glBindVertexArray(g.canvasVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.canvasVbo);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(g.canvasVertices.size() * sizeof(CanvasVertex)),
               g.canvasVertices.data(), GL_STREAM_DRAW);
  if (quads > g.canvasQuadCapacity) {
    g.canvasQuadCapacity = std::max<std::size_t>(quads, g.canvasQuadCapacity * 2);
    std::vector<std::uint32_t> idx;
    idx.reserve(g.canvasQuadCapacity * 6);
    for (std::uint32_t q = 0; q < g.canvasQuadCapacity; ++q) {
      const std::uint32_t b = q * 4;
      idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.canvasIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  }

  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glViewport(0, 0, drawable.x, drawable.y);
  glEnable(GL_SCISSOR_TEST);
  // Each program's uniforms are set once per layer, when it first draws there.
  std::array<std::size_t, kCanvasProgramCount> programLayer;
  programLayer.fill(g.canvasLayers.size());
  int bound = -1;
  GLuint boundTexture = 0;
  bool blending = true;
  for (std::size_t l = 0; l < g.canvasLayers.size(); ++l) {
    const Gpu::CanvasLayer& layer = g.canvasLayers[l];
    glScissor(layer.scissor.x, layer.scissor.y, layer.scissor.z, layer.scissor.w);
    const std::size_t last =
        l + 1 < g.canvasLayers.size() ? g.canvasLayers[l + 1].firstBatch : g.canvasBatches.size();
    for (std::size_t k = layer.firstBatch; k < last; ++k) {
      const Gpu::CanvasBatch& b = g.canvasBatches[k];
      const Gpu::CanvasProgram& p = g.canvasPrograms[static_cast<std::size_t>(b.program)];
      if (b.program != bound) {
        bound = b.program;
        glUseProgram(p.id);
      }
      if (programLayer[static_cast<std::size_t>(b.program)] != l) {
        programLayer[static_cast<std::size_t>(b.program)] = l;
        glUniformMatrix4fv(p.proj, 1, GL_FALSE, &layer.proj[0][0]);
        glUniform1f(p.ppu, layer.pixelsPerUnit);
        if (p.tex >= 0) glUniform1i(p.tex, 0);
      }
      if (b.blend != blending) {
        blending = b.blend;
        if (blending) {
          glEnable(GL_BLEND);
        } else {
          glDisable(GL_BLEND);
        }
      }
      if (b.sampled && b.texture != boundTexture) {
        boundTexture = b.texture;
        glBindTexture(GL_TEXTURE_2D, b.texture);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(b.firstQuad * 6 * sizeof(std::uint32_t)));
      ++stats_.drawCalls;
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// ------------------------------------------------------------------ [readback]
bool GlRenderer::readPixels(RgbaImage& out) {
  if (!gpu_ || lastDrawable_.x <= 0 || lastDrawable_.y <= 0) return false;
  const int w = lastDrawable_.x, h = lastDrawable_.y;
  out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    out.pixels.clear();
    return false;
  }
  out.width = w;
  out.height = h;
  // GL's rows run from the bottom: turned over in place, one row of scratch.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> scratch(row);
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* top = &out.pixels[static_cast<std::size_t>(y) * row];
    std::uint8_t* bottom = &out.pixels[static_cast<std::size_t>(h - 1 - y) * row];
    std::memcpy(scratch.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, scratch.data(), row);
  }
  for (std::size_t p = 3; p < out.pixels.size(); p += 4)
    out.pixels[p] = 255;  // the window is opaque
  return true;
}

}  // namespace eng
