#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/render/quad_cull.h"

namespace engine {

namespace {

// No #version line: desktop GL reads these as GLSL 1.10, ES and WebGL as GLSL ES 1.00.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
}
)";

// Pictures are premultiplied at upload, so the vertex colour (premultiplied above) simply
// multiplies. u_alphaCut is below 0 except while a stencil is drawn.
const char* kFragmentShader = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D u_texture;
uniform float u_alphaCut;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (c.a <= u_alphaCut) discard;
    gl_FragColor = c * v_color;
}
)";

// The programs for a batch across pages: the same, but each vertex says which of the batch's
// pages (texture units 0, 1, ...) its picture is on. GLSL ES 1.00 indexes samplers by constants
// only, so every page is sampled and the quad's own kept: picking is exact, and the sample is
// the one the one-page program takes, so every pixel comes out the same.
const char* kAcrossPagesVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_page;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_page;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_page = a_page;
}
)";

std::string acrossPagesFragmentShader(int pages) {
    std::string s = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform float u_alphaCut;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_page;
)";
    for (int k = 0; k < pages; ++k) s += "uniform sampler2D u_page" + std::to_string(k) + ";\n";
    s += "void main() {\n    vec4 c = texture2D(u_page0, v_texCoord);\n";
    for (int k = 1; k < pages; ++k) {
        const std::string n = std::to_string(k);
        s += "    vec4 c" + n + " = texture2D(u_page" + n + ", v_texCoord);\n";
        s += "    if (v_page > " + n + ".0 - 0.5) c = c" + n + ";\n";
    }
    s += "    if (c.a <= u_alphaCut) discard;\n    gl_FragColor = c * v_color;\n}\n";
    return s;
}

enum : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2, kPage = 3 };
constexpr std::uint32_t kMaxQuadsPerDraw = 16383;  // 16-bit indices
constexpr int kBorder = 1;                         // edge pixels copied around each atlas picture
constexpr std::uint64_t kOwnTextureIdleFrames = 600;
constexpr std::uint64_t kClosedScreenIdleFrames = 300;
// The staging buffer is kept between uploads up to this size; a larger one (a background's)
// is let go after its upload.
constexpr std::size_t kKeptStagingBytes = std::size_t{4} << 20;
// What a frame uploads ahead for the next screen (each well under a millisecond with the
// software driver): a band of a large picture, and atlas pictures, each counted as at least
// the cost of a small upload.
constexpr std::size_t kBandBytes = std::size_t{4} << 20;
constexpr std::size_t kAheadAtlasBytes = std::size_t{1} << 20;
constexpr std::size_t kSmallUploadBytes = std::size_t{128} << 10;
// How long a picture asked for by name stays decoded waiting for its screen (30 s at 60 frames
// a second; the last trick's view may hold the table's clock meanwhile).
constexpr std::uint64_t kKeptAheadFrames = 1800;

// After a closed screen's pictures are given back, the frames until the heap they took is handed
// back to the system: by then the driver has finished the frames that still drew them.
constexpr std::uint64_t kTrimDelayFrames = 30;

// Every atlas epoch in the process is unique, so a handle left on a texture by one renderer
// (or by an atlas since started over) never passes for a slot of another.
std::atomic<std::uint32_t> nextEpoch{1};

// The allocator keeps freed heap for later allocations; a closed screen's pictures and the
// driver's copies of them leave tens of MB that the next screen may never need again. Handing
// them back takes 1–8 ms, too long for a frame, so one thread for the process does it while the
// frames go on (the allocator locks each part of the heap as it trims it); a request made while
// it trims is done once more after.
#if defined(__GLIBC__)
class HeapTrimmer {
  public:
    static HeapTrimmer& shared() {
        static HeapTrimmer trimmer;
        return trimmer;
    }
    ~HeapTrimmer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }
    void request() {
        {
            std::lock_guard lock(mutex_);
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
            asked_ = true;
        }
        wake_.notify_one();
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || asked_; });
            if (stop_) return;
            asked_ = false;
            lock.unlock();
            malloc_trim(0);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool asked_ = false, stop_ = false;
    std::thread worker_;
};
#endif

void giveBackFreeHeap() {
#if defined(__GLIBC__)
    HeapTrimmer::shared().request();
#endif
}

std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) {
    return static_cast<std::uint8_t>((c * a + 127) / 255);
}

// The pixels a picture takes on the GPU: one for a picture of one colour.
int pixelWidth(const Texture& t) {
    return t.isFlat() ? 1 : t.width();
}
int pixelHeight(const Texture& t) {
    return t.isFlat() ? 1 : t.height();
}

// In place too (in == out).
void premultiplyRow(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels * 4; i += 4) {
        std::uint8_t a = in[i + 3];
        if (a == 255) {
            if (in != out) std::memcpy(out + i, in + i, 4);
            continue;
        }
        out[i] = premultiply(in[i], a);
        out[i + 1] = premultiply(in[i + 1], a);
        out[i + 2] = premultiply(in[i + 2], a);
        out[i + 3] = a;
    }
}

// Has a picture decoded ahead for a renderer whose pictures wider or taller than `ownSide`
// get a texture of their own: those are premultiplied on the worker too, so their upload is one
// copy (unless larger than the context takes, `maxSide`: they are shrunk first); an atlas
// picture is copied into its place with its border anyway.
void decodeAheadForUpload(const Texture& texture, int ownSide, int maxSide) {
    bool own = pixelWidth(texture) > ownSide || pixelHeight(texture) > ownSide;
    if (own && texture.width() <= maxSide && texture.height() <= maxSide) {
        texture.decodeAhead([](Image& image) {
            if (!image.opaque)
                premultiplyRow(image.rgba.data(), image.rgba.data(), image.rgba.size() / 4);
        });
    } else {
        texture.decodeAhead();
    }
}

// A command of which some quad covers something on screen.
bool anyQuadShown(const RenderQueue& queue, const DrawCommand& cmd, Size designSize) {
    std::size_t end = std::min(static_cast<std::size_t>(cmd.firstQuad + cmd.quadCount) * 4,
                               queue.vertices.size());
    for (std::size_t q = static_cast<std::size_t>(cmd.firstQuad) * 4; q + 4 <= end; q += 4)
        if (!coversNothing(&queue.vertices[q], designSize)) return true;
    return false;
}

GLuint compile(const gl::Api& gl, GLenum type, const char* source, std::string* error) {
    GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiled and linked with the attributes at their fixed places; 0 and *error if it fails.
GLuint buildProgram(const gl::Api& gl, const char* vertexSource, const char* fragmentSource,
                    bool withPage, std::string* error) {
    GLuint vs = compile(gl, GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = compile(gl, GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.BindAttribLocation(program, kPosition, "a_position");
    gl.BindAttribLocation(program, kTexCoord, "a_texCoord");
    gl.BindAttribLocation(program, kColor, "a_color");
    if (withPage) gl.BindAttribLocation(program, kPage, "a_page");
    gl.LinkProgram(program);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[512] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = std::string("shader program does not link: ") + log;
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

std::string str(const gl::Api& gl, GLenum name) {
    const GLubyte* s = gl.GetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
}

// A kept program file: a line naming the format, then the hash of what made the program, the
// driver's format, the length and the hash of the bytes, one a line, then the bytes. Written
// beside and renamed into place, so a reader sees a whole file or the one before; a torn or
// foreign one fails its hashes and is compiled anew.
constexpr const char* kKeptProgramMagic = "veska-gl-program 1";
constexpr GLint kMaxKeptProgramBytes = 4 << 20;

struct KeptProgram {
    GLenum format = 0;
    std::vector<std::uint8_t> bytes;
};

std::uint64_t fnv1a(const void* data, std::size_t size) {
    std::uint64_t h = 14695981039346656037ull;
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::optional<KeptProgram> readKeptProgram(const std::string& file, const std::string& key) {
    std::ifstream in(file, std::ios::binary);
    std::string magic, keyHash, bytesHash;
    unsigned long long format = 0, length = 0;
    if (!(std::getline(in, magic) && magic == kKeptProgramMagic && in >> keyHash >> format >>
          length >> bytesHash && in.get() == '\n'))
        return std::nullopt;
    if (keyHash != std::to_string(fnv1a(key.data(), key.size())) || length == 0 ||
        length > static_cast<unsigned long long>(kMaxKeptProgramBytes))
        return std::nullopt;
    KeptProgram kept;
    kept.format = static_cast<GLenum>(format);
    kept.bytes.resize(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(kept.bytes.data()), static_cast<std::streamsize>(length)) ||
        in.peek() != std::char_traits<char>::eof() ||
        bytesHash != std::to_string(fnv1a(kept.bytes.data(), kept.bytes.size())))
        return std::nullopt;
    return kept;
}

// A cache: it is not synced, and a file that cannot be written is simply compiled next time.
void writeKeptProgram(const std::string& file, const std::string& key, const KeptProgram& kept) {
    const std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << kKeptProgramMagic << '\n'
            << fnv1a(key.data(), key.size()) << '\n'
            << kept.format << '\n'
            << kept.bytes.size() << '\n'
            << fnv1a(kept.bytes.data(), kept.bytes.size()) << '\n';
        out.write(reinterpret_cast<const char*>(kept.bytes.data()),
                  static_cast<std::streamsize>(kept.bytes.size()));
        if (!out.flush()) {
            out.close();
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) std::remove(temporary.c_str());
}

}  // namespace

GlRenderer::GlRenderer(const Options& options) : options_(options) {}

void GlRenderer::decodeAheadFor(const Options& options, const Texture& picture) {
    // The sides init() settles on, but for the context's limit, unknown yet: a picture beyond
    // it is decoded again at its upload, to be shrunk, and a page smaller than asked for only
    // gives more pictures a texture of their own (premultiplied at their upload).
    const int page = options.maxTextureSide > 0 ? std::min(options.pageSize, options.maxTextureSide)
                                                : options.pageSize;
    const int own = std::min(options.ownTextureSide > 0 ? options.ownTextureSide : page / 2,
                             page - 2 * kBorder);
    const int maxSide = options.maxTextureSide > 0 ? options.maxTextureSide
                                                   : std::numeric_limits<int>::max();
    if (!picture.hasPixels() && !picture.decodingAhead())
        decodeAheadForUpload(picture, own, maxSide);
}

std::unique_ptr<GlRenderer> GlRenderer::create(gl::ProcLookup lookup, std::string* error,
                                               const Options& options) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(options));
    if (!r->init(lookup, error)) return nullptr;
    return r;
}

bool GlRenderer::init(gl::ProcLookup lookup, std::string* error) {
    const char* missing = nullptr;
    if (!gl::loadApi(gl_, lookup, &missing)) {
        if (error) *error = std::string("the GL context lacks ") + missing;
        return false;
    }
    description_ = str(gl_, GL_VERSION) + " (" + str(gl_, GL_RENDERER) + ")";

    if (!makeProgram(error)) return false;
    onePage_.id = program_;
    onePage_.projection = gl_.GetUniformLocation(program_, "u_projection");
    onePage_.alphaCut = gl_.GetUniformLocation(program_, "u_alphaCut");
    uTexture_ = gl_.GetUniformLocation(program_, "u_texture");

    // One index buffer serves every batch: quads are BL, BR, TL, TR.
    std::vector<GLushort> indices(kMaxQuadsPerDraw * 6);
    for (std::uint32_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        auto b = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = b;
        i[1] = static_cast<GLushort>(b + 1);
        i[2] = static_cast<GLushort>(b + 2);
        i[3] = static_cast<GLushort>(b + 1);
        i[4] = static_cast<GLushort>(b + 3);
        i[5] = static_cast<GLushort>(b + 2);
    }
    gl_.GenBuffers(1, &ibo_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                   GL_STATIC_DRAW);
    gl_.GenBuffers(1, &vbo_);

    GLint maxSize = 0;
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0) {
        maxTextureSize_ = static_cast<int>(maxSize);
    }
    if (options_.maxTextureSide > 0)
        maxTextureSize_ = std::min(maxTextureSize_, options_.maxTextureSide);
    options_.pageSize = std::min(options_.pageSize, maxTextureSize_);
    if (options_.ownTextureSide <= 0) options_.ownTextureSide = options_.pageSize / 2;
    options_.ownTextureSide = std::min(options_.ownTextureSide, options_.pageSize - 2 * kBorder);

    GLint vp[4] = {0, 0, 0, 0};
    gl_.GetIntegerv(GL_VIEWPORT, vp);
    viewportW_ = vp[2];
    viewportH_ = vp[3];
    epoch_ = nextEpoch++;
    gl_.GetError();  // start the first frame with a clean error flag
    return true;
}

// The program kept from an earlier start when the driver takes it back, else compiled (and
// kept for the next start).
bool GlRenderer::makeProgram(std::string* error) {
    const bool keep = gl_.programBinaries && !options_.programFile.empty();
    // What the kept program was made by and from: a new driver or new shaders compile anew.
    const std::string key = description_ + '\n' + str(gl_, GL_VENDOR) + '\n' + kVertexShader +
                            kFragmentShader;
    if (keep && loadKeptProgram(key)) return true;
    program_ = buildProgram(gl_, kVertexShader, kFragmentShader, false, error);
    if (!program_) return false;
    if (keep) keepProgram(key);
    return true;
}

bool GlRenderer::acrossPagesProgram(int pages) {
    Program& p = acrossPages_[pages];
    if (p.id) return true;
    // Its first draw has the driver compile its code for it (about 5 ms of this thread on a
    // software driver): not in a frame that decodes picture files too.
    if (p.failed || decodedThisFrame_) return false;
    // Made while a frame is planned, before its drawing starts (with the one-page program).
    const std::string fragment = acrossPagesFragmentShader(pages);
    p.id = buildProgram(gl_, kAcrossPagesVertexShader, fragment.c_str(), true, nullptr);
    if (!p.id) {
        p.failed = true;
        gl_.GetError();
        return false;
    }
    p.projection = gl_.GetUniformLocation(p.id, "u_projection");
    p.alphaCut = gl_.GetUniformLocation(p.id, "u_alphaCut");
    gl_.UseProgram(p.id);
    for (int k = 0; k < pages; ++k)
        gl_.Uniform1i(gl_.GetUniformLocation(p.id, ("u_page" + std::to_string(k)).c_str()), k);
    gl_.UseProgram(program_);
    if (!pageVbo_) gl_.GenBuffers(1, &pageVbo_);
    return true;
}

bool GlRenderer::loadKeptProgram(const std::string& key) {
    std::optional<KeptProgram> kept = readKeptProgram(options_.programFile, key);
    if (!kept) return false;
    program_ = gl_.CreateProgram();
    gl_.ProgramBinary(program_, kept->format, kept->bytes.data(),
                      static_cast<GLint>(kept->bytes.size()));
    GLint linked = 0;
    gl_.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    gl_.GetError();  // a format the driver no longer knows is flagged
    if (!linked) {
        gl_.DeleteProgram(program_);
        program_ = 0;
        return false;
    }
    programFromFile_ = true;
    return true;
}

void GlRenderer::keepProgram(const std::string& key) const {
    GLint length = 0;
    gl_.GetProgramiv(program_, gl::kProgramBinaryLength, &length);
    if (length <= 0 || length > kMaxKeptProgramBytes) {
        gl_.GetError();
        return;
    }
    KeptProgram kept;
    kept.bytes.resize(static_cast<std::size_t>(length));
    GLsizei written = 0;
    gl_.GetProgramBinary(program_, length, &written, &kept.format, kept.bytes.data());
    if (gl_.GetError() != GL_NO_ERROR || written <= 0) return;
    kept.bytes.resize(static_cast<std::size_t>(written));
    writeKeptProgram(options_.programFile, key, kept);
}

GlRenderer::~GlRenderer() {
    if (!program_) return;
    for (Slot& s : slots_)
        if (s.alive && s.page < 0) gl_.DeleteTextures(1, &s.texture);
    for (Page& p : pages_) gl_.DeleteTextures(1, &p.texture);
    gl_.DeleteBuffers(1, &vbo_);
    gl_.DeleteBuffers(1, &ibo_);
    gl_.DeleteProgram(program_);
    for (const Program& p : acrossPages_)
        if (p.id) gl_.DeleteProgram(p.id);
    if (pageVbo_) gl_.DeleteBuffers(1, &pageVbo_);
}

void GlRenderer::prepare(const Node& screen) {
    if (auto* sprite = dynamic_cast<const Sprite*>(&screen)) decodeAhead(sprite->getTexture());
    for (const Node* child : screen.getChildren()) prepare(*child);
}

void GlRenderer::preparePicture(const Texture& picture) {
    decodeAhead(&picture);
    if (!picture.decodingAhead()) return;
    kept_.push_back({Ptr<Texture>(const_cast<Texture*>(&picture)), frame_ + kKeptAheadFrames});
    // One decoded ahead before this renderer was made is watched as its own are, so that its
    // pixels go once it is kept no longer and no screen holds it.
    if (std::find(decodingAhead_.begin(), decodingAhead_.end(), &picture) == decodingAhead_.end())
        decodingAhead_.emplace_back(const_cast<Texture*>(&picture));
}

void GlRenderer::prepareFrame(const RenderQueue& next, Size designSize) {
    // What the next screen shows first, in its draw order. What it leaves out (popups waiting
    // at scale 0) is only decoded ahead, as a frame does.
    upcoming_.clear();
    for (const DrawCommand& cmd : next.commands) {
        const Texture* t = cmd.texture;
        if (cmd.kind != DrawCommand::Kind::Quads || !t || t->width() <= 0 || t->height() <= 0)
            continue;
        decodeAhead(t);
        if (anyQuadShown(next, cmd, designSize) &&
            std::find(upcoming_.begin(), upcoming_.end(), t) == upcoming_.end())
            upcoming_.push_back(t);
    }
    // Then what is decoded goes up, a little a frame: a large picture in bands, one at a time
    // (not in a fade's first frame, which has drawn the next screen's labels besides), and atlas
    // pictures in the order its first frame would place them, so that each lands where it would
    // have, up to the first one still decoding.
    const bool fadeBegins = preparedFor_ != frame_;
    preparedFor_ = frame_ + 1;
    if (banded_) uploadBand(kBandBytes);
    std::size_t spent = 0;
    // (A closed screen's pictures are given back in the coming frame, their pages packed anew:
    // the atlas pictures wait for that too.)
    bool atlasInOrder = !screenClosed_;
    for (const Texture* t : upcoming_) {
        Slot* slot = slotOf(t);
        if (slot && (slot->version == t->version() || banding(slot))) continue;
        if (!isAtlasPicture(*t)) {
            const std::size_t bytes =
                static_cast<std::size_t>(t->width()) * static_cast<std::size_t>(t->height()) * 4;
            if (!fadeBegins && !slot && !banded_ && t->decodedAhead() &&
                ownBytes_ + bytes <= options_.maxOwnTextureBytes)
                startBands(*t);
            continue;
        }
        if (!atlasInOrder || spent >= kAheadAtlasBytes) continue;
        if (!t->hasPixels() && !t->isFlat() && !t->decodedAhead()) {
            atlasInOrder = false;  // still decoding
            continue;
        }
        if (slot) {  // a label with new text, in its place if it fits there
            if (!fitsIn(*slot, *t) || !uploadInto(*slot, *t)) {
                atlasInOrder = false;
                continue;
            }
        } else if (!(slot = allocate(*t, true))) {
            atlasInOrder = false;
            continue;
        }
        t->releasePixels();
        slot->lastUsed = frame_;
        spent += std::max(static_cast<std::size_t>(pixelWidth(*t)) *
                              static_cast<std::size_t>(pixelHeight(*t)) * 4,
                          kSmallUploadBytes);
    }
}

bool GlRenderer::isAtlasPicture(const Texture& texture) const {
    return pixelWidth(texture) <= options_.ownTextureSide &&
           pixelHeight(texture) <= options_.ownTextureSide;
}

bool GlRenderer::fitsIn(const Slot& slot, const Texture& texture) const {
    return slot.page < 0 || (pixelWidth(texture) + 2 * kBorder <= slot.area.width &&
                             pixelHeight(texture) + 2 * kBorder <= slot.area.height);
}

void GlRenderer::startBands(const Texture& texture) {
    std::optional<Image> ready = texture.takePrepared();  // decoded: no wait
    if (!ready) return;  // (its frame decodes it again and says what went wrong)
    Slot slot;
    slot.owner = &texture;
    slot.hold = Ptr<Texture>(const_cast<Texture*>(&texture));
    slot.alive = true;
    slot.lastUsed = frame_;
    slot.bytes = ready->rgba.size();
    ownBytes_ += slot.bytes;
    gl_.GenTextures(1, &slot.texture);
    gl_.BindTexture(GL_TEXTURE_2D, slot.texture);
    boundTexture_ = slot.texture;
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ready->width, ready->height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slots_.push_back(slot);
    texture.rendererHandle =
        (static_cast<std::uint64_t>(epoch_) << 32) | static_cast<std::uint64_t>(slots_.size());
    banded_ = Banded{slots_.size() - 1, std::move(*ready), 0};
    uploadBand(kBandBytes);
}

void GlRenderer::uploadBand(std::size_t maxBytes) {
    Banded& band = *banded_;
    Slot& slot = slots_[band.slot];
    const int w = band.pixels.width, h = band.pixels.height;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    const int rows = static_cast<int>(std::clamp<std::size_t>(
        maxBytes / rowBytes, 1, static_cast<std::size_t>(h - band.nextRow)));
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.BindTexture(GL_TEXTURE_2D, slot.texture);
    boundTexture_ = slot.texture;
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, band.nextRow, w, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                      band.pixels.rgba.data() + static_cast<std::size_t>(band.nextRow) * rowBytes);
    band.nextRow += rows;
    slot.lastUsed = std::max(slot.lastUsed, frame_);
    if (band.nextRow >= h) {
        slot.version = slot.owner->version();
        slot.owner->rendererVersion = slot.version;
        ++uploads_;
        banded_.reset();
    }
}

void GlRenderer::setViewport(int widthPixels, int heightPixels) {
    viewportW_ = std::max(0, widthPixels);
    viewportH_ = std::max(0, heightPixels);
}

GlRenderer::AtlasStats GlRenderer::atlasStats() const {
    AtlasStats s;
    s.pages = pages_.size();
    for (const Slot& slot : slots_)
        if (slot.alive && slot.page < 0) ++s.ownTextures;
    s.uploads = uploads_;
    s.resets = resets_;
    s.bytes = ownBytes_;
    for (const Page& p : pages_)
        s.bytes += static_cast<std::size_t>(options_.pageSize) * static_cast<std::size_t>(p.rows) * 4;
    long long used = 0;
    for (const Page& p : pages_) used += p.packer.usedArea();
    if (!pages_.empty())
        s.fill = static_cast<double>(used) /
                 (static_cast<double>(options_.pageSize) * options_.pageSize * pages_.size());
    return s;
}

// --- Atlas --------------------------------------------------------------------------------

GlRenderer::Slot* GlRenderer::slotOf(const Texture* texture) {
    std::uint64_t handle = texture->rendererHandle;
    if ((handle >> 32) != epoch_ || (handle & 0xffffffffu) == 0) return nullptr;
    std::size_t index = (handle & 0xffffffffu) - 1;
    if (index < slots_.size() && slots_[index].alive && slots_[index].owner == texture)
        return &slots_[index];
    return nullptr;
}

void GlRenderer::decodeAhead(const Texture* texture) {
    if (!texture || texture->hasPixels()) return;
    const Slot* slot = slotOf(texture);
    if (slot && (slot->version == texture->version() || banding(slot))) return;  // on the GPU
    if (texture->decodingAhead()) return;
    decodeAheadForUpload(*texture, options_.ownTextureSide, maxTextureSize_);
    if (texture->decodingAhead()) decodingAhead_.emplace_back(const_cast<Texture*>(texture));
}

GlRenderer::Slot* GlRenderer::resident(const Texture* texture, bool* full) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    Slot* slot = slotOf(texture);
    // Shown before its bands are all up: the rest goes up now.
    if (banding(slot)) uploadBand(std::numeric_limits<std::size_t>::max());
    if (slot && slot->version == texture->version()) {
        slot->lastUsed = frame_;
        return slot;
    }
    // Pixels that do not match the size cannot be drawn; that is no reason to empty the atlas.
    // (A picture file not in memory is decoded at its upload, at its header's size or as the
    // placeholder of that size.)
    if (!texture->isFlat() && texture->hasPixels() &&
        texture->pixels().size() < static_cast<std::size_t>(texture->width()) *
                                       static_cast<std::size_t>(texture->height()) * 4)
        return nullptr;
    if (slot) {
        // A label drew new text: reuse the place if the new pixels fit, else move.
        if (!fitsIn(*slot, *texture)) {
            dropSlot(*slot);
            slot = nullptr;
        } else if (!uploadInto(*slot, *texture)) {
            return nullptr;
        }
    }
    if (!slot) {
        slot = allocate(*texture);
        if (!slot) {
            if (full) *full = true;
            return nullptr;
        }
    }
    // The GPU has the pixels now; a picture file lets its own copy go (decoded again only if
    // the atlas starts over).
    texture->releasePixels();
    slot->lastUsed = frame_;
    return slot;
}

GlRenderer::Slot* GlRenderer::allocate(const Texture& texture, bool ahead) {
    int w = pixelWidth(texture), h = pixelHeight(texture);
    Slot slot;
    slot.owner = &texture;
    slot.hold = Ptr<Texture>(const_cast<Texture*>(&texture));  // counts are bookkeeping
    if (w > options_.ownTextureSide || h > options_.ownTextureSide) {
        std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (ownBytes_ + bytes > options_.maxOwnTextureBytes) return nullptr;
        gl_.GenTextures(1, &slot.texture);
        slot.bytes = bytes;
        ownBytes_ += bytes;
    } else {
        std::optional<PackedRect> rect;
        std::size_t page = 0;
        for (; page < pages_.size() && !rect; ++page)
            rect = pages_[page].packer.insert(w + 2 * kBorder, h + 2 * kBorder);
        if (!rect && ahead) return nullptr;  // left to the frame that shows it
        if (!rect) {
            // Before opening another page: if much of the pages is held by pictures gone out
            // of use (labels of closed screens), start the atlas over instead, so a screen's
            // pictures stay together on few pages.
            collectGarbage();
            long long dead = 0;
            for (const Page& p : pages_) dead += p.deadArea;
            long long total = static_cast<long long>(options_.pageSize) * options_.pageSize *
                              static_cast<long long>(pages_.size());
            // (No pages yet: nothing to start over, the first page is simply opened.)
            if (mayStartOver_ && total > 0 && dead * 3 >= total) return nullptr;
            if (static_cast<int>(pages_.size()) >= options_.maxPages) return nullptr;
            Page p{0, SkylinePacker(options_.pageSize, options_.pageSize)};
            p.rows = firstPageRows();
            p.texture = makePageTexture(p.rows);
            pages_.push_back(std::move(p));
            page = pages_.size();
            rect = pages_.back().packer.insert(w + 2 * kBorder, h + 2 * kBorder);
            if (!rect) return nullptr;
        }
        if (rect->y + rect->height > pages_[page - 1].rows)
            growPage(page - 1, rect->y + rect->height);
        slot.page = static_cast<int>(page - 1);
        slot.texture = pages_[page - 1].texture;
        slot.area = *rect;
    }
    slot.alive = true;
    slots_.push_back(slot);
    Slot& placed = slots_.back();
    if (!uploadInto(placed, texture)) {
        dropSlot(placed);
        return nullptr;
    }
    texture.rendererHandle =
        (static_cast<std::uint64_t>(epoch_) << 32) | static_cast<std::uint64_t>(slots_.size());
    return &placed;
}

GLuint GlRenderer::makePageTexture(int rows) {
    GLuint texture = 0;
    gl_.GenTextures(1, &texture);
    gl_.BindTexture(GL_TEXTURE_2D, texture);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, options_.pageSize, rows, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    boundTexture_ = texture;
    return texture;
}

void GlRenderer::growPage(std::size_t index, int rowsNeeded) {
    Page& page = pages_[index];
    const GLuint old = page.texture;
    const int oldRows = page.rows;
    while (page.rows < rowsNeeded && page.rows < options_.pageSize) page.rows *= 2;
    page.rows = std::min(page.rows, options_.pageSize);
    page.texture = makePageTexture(page.rows);
    const CopiedRect all{0, 0, 0, 0, options_.pageSize, oldRows};
    copyRects(old, {&all, 1});
    gl_.DeleteTextures(1, &old);
    for (Slot& s : slots_)
        if (s.alive && s.page == static_cast<int>(index)) {
            s.texture = page.texture;
            placeInPage(s);
        }
}

void GlRenderer::compactPage(std::size_t index) {
    Page& page = pages_[index];
    if (!gl_.framebuffers || page.deadArea == 0 || page.deadArea * 2 < page.packer.usedArea())
        return;
    std::vector<Slot*> live;
    for (Slot& s : slots_)
        if (s.alive && s.page == static_cast<int>(index)) live.push_back(&s);
    if (live.empty()) {  // given back whole if it is the last page, else simply refilled
        page.packer.reset();
        page.deadArea = 0;
        return;
    }
    // Tallest first, as a packer fills best.
    std::stable_sort(live.begin(), live.end(), [](const Slot* a, const Slot* b) {
        return a->area.height != b->area.height ? a->area.height > b->area.height
                                                : a->area.width > b->area.width;
    });
    SkylinePacker packer(options_.pageSize, options_.pageSize);
    std::vector<CopiedRect> copies;
    int top = 0;
    for (const Slot* s : live) {
        std::optional<PackedRect> rect = packer.insert(s->area.width, s->area.height);
        if (!rect) return;  // (packed in another order they may not all fit: left as they are)
        copies.push_back({s->area.x, s->area.y, rect->x, rect->y, rect->width, rect->height});
        top = std::max(top, rect->y + rect->height);
    }
    // As few rows as they need, doubling from a new page's as a growing page does.
    int rows = firstPageRows();
    while (rows < top && rows < options_.pageSize) rows *= 2;
    rows = std::min(rows, options_.pageSize);
    if (rows > page.rows) return;  // (in this order they need more rows than now: left as they are)
    const GLuint old = page.texture;
    const GLuint packed = makePageTexture(rows);
    if (!copyRects(old, copies)) {
        gl_.DeleteTextures(1, &packed);
        boundTexture_ = 0;
        return;
    }
    gl_.DeleteTextures(1, &old);
    page.texture = packed;
    page.rows = rows;
    page.packer = std::move(packer);
    page.deadArea = 0;
    for (std::size_t i = 0; i < live.size(); ++i) {
        live[i]->area.x = copies[i].toX;
        live[i]->area.y = copies[i].toY;
        live[i]->texture = packed;
        placeInPage(*live[i]);
    }
}

bool GlRenderer::copyRects(GLuint from, std::span<const CopiedRect> rects) {
    // The old texture as a framebuffer, copied into the bound one; the host's framebuffer is
    // bound again after.
    GLint host = 0;
    gl_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &host);
    GLuint framebuffer = 0;
    gl_.GenFramebuffers(1, &framebuffer);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
    const bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
        for (const CopiedRect& r : rects)
            gl_.CopyTexSubImage2D(GL_TEXTURE_2D, 0, r.toX, r.toY, r.fromX, r.fromY, r.width,
                                  r.height);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(host));
    gl_.DeleteFramebuffers(1, &framebuffer);
    return complete;
}

// The picture's texture coordinates in its page, as many rows as the page's texture has now;
// every coordinate of a picture of one colour samples the middle of its pixel.
void GlRenderer::placeInPage(Slot& slot) {
    const auto columns = static_cast<float>(options_.pageSize);
    const auto rows = static_cast<float>(pages_[static_cast<std::size_t>(slot.page)].rows);
    const float x = static_cast<float>(slot.area.x + kBorder);
    const float y = static_cast<float>(slot.area.y + kBorder);
    if (slot.owner->isFlat()) {
        slot.u0 = (x + 0.5f) / columns;
        slot.v0 = (y + 0.5f) / rows;
        slot.su = slot.sv = 0;
    } else {
        slot.u0 = x / columns;
        slot.v0 = y / rows;
        slot.su = static_cast<float>(slot.owner->width()) / columns;
        slot.sv = static_cast<float>(slot.owner->height()) / rows;
    }
}

bool GlRenderer::uploadInto(Slot& slot, const Texture& texture) {
    if (texture.isFlat()) return uploadFlat(slot, texture);
    if (!texture.hasPixels()) decodedThisFrame_ = true;  // a picture file, decoded for this frame
    int w = texture.width(), h = texture.height();
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.BindTexture(GL_TEXTURE_2D, slot.texture);
    boundTexture_ = slot.texture;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    if (slot.page < 0) {
        // A picture file not in memory is decoded straight into the upload: a JPEG band by
        // band (into a texture made empty first), a PNG at once into the staging buffer or, one
        // the decoder has whole in its own memory, from there, so no decoded copy of a large
        // picture is made besides the GPU's.
        // One decoded and premultiplied ahead on the worker is uploaded as it is.
        // (One prepared before the context, too large for it, is decoded again to be shrunk.)
        bool streamed = false;
        if (std::optional<Image> ready = texture.takePrepared();
            ready && w <= maxTextureSize_ && h <= maxTextureSize_) {
            gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           ready->rgba.data());
            streamed = true;
        }
        if (!streamed && !texture.hasPixels() && w <= maxTextureSize_ && h <= maxTextureSize_) {
            RowTarget band;
            band.rows = [&](int, int count) {
                staging_.resize(rowBytes * static_cast<std::size_t>(count));
                return staging_.data();
            };
            // A PNG decoded whole in memory of its own is premultiplied and uploaded there.
            band.whole = [&](std::uint8_t* px) {
                if (!texture.isOpaque())
                    premultiplyRow(px, px,
                                   static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
                gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            };
            band.written = [&](int first, int count) {
                std::uint8_t* px = staging_.data();
                if (!texture.isOpaque())
                    premultiplyRow(px, px, static_cast<std::size_t>(w) * static_cast<std::size_t>(count));
                if (first == 0 && count == h) {
                    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
                    return;
                }
                if (first == 0)
                    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                   nullptr);
                gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, w, count, GL_RGBA, GL_UNSIGNED_BYTE, px);
            };
            streamed = texture.decodeInto(band);
        }
        if (!streamed) {
            const std::vector<std::uint8_t>& src = texture.pixels();
            if (src.size() < rowBytes * static_cast<std::size_t>(h)) return false;
            // Larger than the GPU takes: a shrunk copy (the quad's coordinates do not change).
            Image shrunk;
            const std::vector<std::uint8_t>* pixels = &src;
            if (w > maxTextureSize_ || h > maxTextureSize_) {
                shrunk = scaleDown(Image{w, h, src}, maxTextureSize_);
                w = shrunk.width;
                h = shrunk.height;
                pixels = &shrunk.rgba;
            }
            const std::vector<std::uint8_t>& px = *pixels;
            const std::uint8_t* upload = px.data();
            if (!texture.isOpaque()) {  // opaque pixels are their own premultiplied form
                staging_.resize(px.size());
                premultiplyRow(px.data(), staging_.data(), px.size() / 4);
                upload = staging_.data();
            }
            gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, upload);
        }
        std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        ownBytes_ = ownBytes_ - slot.bytes + bytes;
        slot.bytes = bytes;
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        slot.u0 = slot.v0 = 0;
        slot.su = slot.sv = 1;
    } else {
        // The picture plus a border repeating its edge pixels, premultiplied. A picture file
        // not in memory is decoded straight into the middle of the staging buffer.
        int bw = w + 2 * kBorder, bh = h + 2 * kBorder;
        std::size_t row = static_cast<std::size_t>(bw) * 4;
        staging_.resize(row * static_cast<std::size_t>(bh));
        std::uint8_t* inner = staging_.data() + kBorder * row + kBorder * 4;
        auto line = [&](int y) { return inner + static_cast<std::size_t>(y) * row; };
        bool streamed = false;
        if (!texture.hasPixels()) {
            RowTarget middle;
            middle.rowStride = row;
            middle.rows = [&](int first, int) { return line(first); };
            streamed = texture.decodeInto(middle);
        }
        if (streamed) {
            if (!texture.isOpaque())
                for (int y = 0; y < h; ++y) premultiplyRow(line(y), line(y), static_cast<std::size_t>(w));
        } else {
            const std::vector<std::uint8_t>& src = texture.pixels();
            if (src.size() < rowBytes * static_cast<std::size_t>(h)) return false;
            for (int y = 0; y < h; ++y) {
                const std::uint8_t* from = &src[static_cast<std::size_t>(y) * rowBytes];
                if (texture.isOpaque())
                    std::memcpy(line(y), from, rowBytes);
                else
                    premultiplyRow(from, line(y), static_cast<std::size_t>(w));
            }
        }
        for (int y = 0; y < h; ++y) {  // the edge pixels repeated
            std::uint8_t* d = line(y) - kBorder * 4;
            for (int b = 0; b < kBorder; ++b) {
                std::memcpy(d + b * 4, d + kBorder * 4, 4);
                std::memcpy(d + (kBorder + w + b) * 4, d + (kBorder + w - 1) * 4, 4);
            }
        }
        for (int b = 0; b < kBorder; ++b) {  // and the edge rows
            std::memcpy(&staging_[static_cast<std::size_t>(b) * row], line(0) - kBorder * 4, row);
            std::memcpy(&staging_[static_cast<std::size_t>(kBorder + h + b) * row],
                        line(h - 1) - kBorder * 4, row);
        }
        gl_.TexSubImage2D(GL_TEXTURE_2D, 0, slot.area.x, slot.area.y, bw, bh, GL_RGBA,
                          GL_UNSIGNED_BYTE, staging_.data());
        placeInPage(slot);
    }
    if (staging_.capacity() > kKeptStagingBytes) std::vector<std::uint8_t>().swap(staging_);
    slot.version = texture.version();
    texture.rendererVersion = texture.version();
    ++uploads_;
    return true;
}

// One pixel of the colour with its border; every texture coordinate of the picture samples
// the middle of it.
bool GlRenderer::uploadFlat(Slot& slot, const Texture& texture) {
    Color4B c = texture.flatColour();
    std::uint8_t px[4] = {premultiply(c.r, c.a), premultiply(c.g, c.a), premultiply(c.b, c.a), c.a};
    int side = 1 + 2 * kBorder;
    staging_.resize(static_cast<std::size_t>(side * side) * 4);
    for (std::size_t i = 0; i < staging_.size(); i += 4) std::memcpy(&staging_[i], px, 4);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.BindTexture(GL_TEXTURE_2D, slot.texture);
    boundTexture_ = slot.texture;
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, slot.area.x, slot.area.y, side, side, GL_RGBA,
                      GL_UNSIGNED_BYTE, staging_.data());
    placeInPage(slot);
    slot.version = texture.version();
    texture.rendererVersion = texture.version();
    ++uploads_;
    return true;
}

void GlRenderer::resetAtlas() {
    banded_.reset();
    for (Slot& s : slots_)
        if (s.alive && s.page < 0) gl_.DeleteTextures(1, &s.texture);
    slots_.clear();
    ownBytes_ = 0;
    for (Page& p : pages_) {
        p.packer.reset();
        p.deadArea = 0;
    }
    epoch_ = nextEpoch++;
    ++resets_;
}

void GlRenderer::dropSlot(Slot& s) {
    if (!s.alive) return;
    if (banding(&s)) banded_.reset();
    if (s.page < 0) {
        gl_.DeleteTextures(1, &s.texture);
        if (boundTexture_ == s.texture) boundTexture_ = 0;
        ownBytes_ -= s.bytes;
    } else {
        pages_[static_cast<std::size_t>(s.page)].deadArea +=
            static_cast<long long>(s.area.width) * s.area.height;
    }
    s.alive = false;
    s.hold.reset();
}

void GlRenderer::collectGarbage(bool closedNow) {
    bool gaveBack = false;
    for (Slot& s : slots_) {
        if (!s.alive) continue;
        // Only we hold it: the picture is gone from the game.
        bool unused = s.hold && s.hold->referenceCount() == 1;
        // Only we and the picture cache hold it, and it has not been drawn for a while: the
        // screen that showed it has closed. If it shows again it is decoded and uploaded again.
        bool closed = s.hold && s.hold->isCached() && s.hold->referenceCount() == 2 &&
                      (frame_ - s.lastUsed > kClosedScreenIdleFrames ||
                       (closedNow && s.lastUsed != frame_));
        // Textures of their own hold large pictures (backgrounds, photos); one not drawn for a
        // while is given back. If it shows again it is simply uploaded again.
        bool idleLarge = s.page < 0 && frame_ - s.lastUsed > kOwnTextureIdleFrames;
        if (unused || closed || idleLarge) {
            dropSlot(s);
            gaveBack = true;
        }
    }
    // A picture asked for by name is held for its screen until it has shown or waited long.
    std::erase_if(kept_,
                  [&](const Kept& k) { return frame_ >= k.until || !k.picture->decodingAhead(); });
    // A picture decoded ahead for a screen that has closed before showing it lets its pixels
    // go; one that has shown (or was taken back) needs no watching any more.
    std::erase_if(decodingAhead_, [&](const Ptr<Texture>& t) {
        if (!t->decodingAhead()) return true;
        bool gone = t->referenceCount() == 1 || (t->isCached() && t->referenceCount() == 2);
        if (gone) t->releasePixels();
        return gone;
    });
    // A closed screen's pictures leave holes in their page that its packer never fills again:
    // a page that is half holes or more is packed anew with what is still in use (copied
    // across on the GPU, nothing decoded again), so the next screen's pictures go low in it
    // and a page that had grown goes back to as few rows as what stays needs.
    if (closedNow && gaveBack)
        for (std::size_t p = 0; p < pages_.size(); ++p) compactPage(p);
    // Pages at the end holding nothing in use are given back whole (earlier pages keep their
    // places, so slots on them stay valid); a later frame opens a new one when needed.
    while (!pages_.empty() && pages_.back().deadArea >= pages_.back().packer.usedArea()) {
        gl_.DeleteTextures(1, &pages_.back().texture);
        if (boundTexture_ == pages_.back().texture) boundTexture_ = 0;
        pages_.pop_back();
    }
    if (closedNow && gaveBack) trimAt_ = frame_ + kTrimDelayFrames;
}

// --- Frame --------------------------------------------------------------------------------

void GlRenderer::render(const RenderQueue& queue, Size designSize) {
    ++frame_;
    stats_ = {};
    if (frame_ % 60 == 0) collectGarbage();

    // Every picture the frame shows must be resident before vertices point into the atlas; a
    // full atlas starts over once, with only this frame's pictures. A picture all of whose
    // quads cover nothing (a popup waiting at scale 0) is not shown, so it is neither decoded
    // nor uploaded until it is.
    commandSlots_.assign(queue.commands.size(), nullptr);
    shown_.assign(queue.commands.size(), 0);
    for (std::size_t i = 0; i < queue.commands.size(); ++i) {
        const DrawCommand& cmd = queue.commands[i];
        if (cmd.kind == DrawCommand::Kind::Quads && anyQuadShown(queue, cmd, designSize))
            shown_[i] = 1;
    }
    decodedThisFrame_ = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool full = false;
        mayStartOver_ = attempt == 0;
        for (std::size_t i = 0; i < queue.commands.size(); ++i)
            if (shown_[i]) commandSlots_[i] = resident(queue.commands[i].texture, &full);
        if (!full || attempt == 1) break;
        resetAtlas();
    }
    // What the frame leaves out is likely to show soon (a popup opening from scale 0): its
    // pictures are decoded ahead, off this thread where there is another. A frame that decoded
    // picture files of its own (the first frame above all) leaves that to the next frame, so
    // the worker does not compete with a frame that is busy already, nor hold up a process
    // that ends after it.
    if (!decodedThisFrame_)
        for (std::size_t i = 0; i < queue.commands.size(); ++i)
            if (queue.commands[i].kind == DrawCommand::Kind::Quads && !shown_[i])
                decodeAhead(queue.commands[i].texture);
    if (screenClosed_) {  // after this frame's pictures are marked as drawn
        screenClosed_ = false;
        collectGarbage(true);
    }
    // The first frame's uploads leave the copies decoded for them free (the large pictures
    // decoded while the window opened above all): given back now, off this thread, they do not
    // stay for the whole first screen where the allocator keeps freed memory.
    if ((trimAt_ != 0 && frame_ >= trimAt_) || frame_ == 1) {
        trimAt_ = 0;
        giveBackFreeHeap();
    }

    // Vertices with atlas coordinates, leaving out quads that cover nothing on screen
    // (popups waiting at scale 0, nodes moved off the table); one extra quad at the end covers
    // the whole design area for stencil work.
    float w = designSize.width, h = designSize.height;
    vertices_.resize((queue.quadCount() + 1) * 4);
    commandFirst_.assign(queue.commands.size(), 0);
    commandCount_.assign(queue.commands.size(), 0);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < queue.commands.size(); ++i) {
        const DrawCommand& cmd = queue.commands[i];
        const Slot* slot = commandSlots_[i];
        if (cmd.kind != DrawCommand::Kind::Quads || !slot) continue;
        commandFirst_[i] = static_cast<std::uint32_t>(kept);
        std::size_t end = std::min(static_cast<std::size_t>(cmd.firstQuad + cmd.quadCount) * 4,
                                   queue.vertices.size());
        for (std::size_t q = static_cast<std::size_t>(cmd.firstQuad) * 4; q + 4 <= end; q += 4) {
            const Vertex* in = &queue.vertices[q];
            if (coversNothing(in, designSize)) continue;
            GpuVertex* out = &vertices_[kept * 4];
            for (int k = 0; k < 4; ++k)
                out[k] = {in[k].x,
                          in[k].y,
                          slot->u0 + in[k].u * slot->su,
                          slot->v0 + in[k].v * slot->sv,
                          in[k].color.r,
                          in[k].color.g,
                          in[k].color.b,
                          in[k].color.a};
            ++kept;
        }
        commandCount_[i] = static_cast<std::uint32_t>(kept) - commandFirst_[i];
    }
    fullQuad_ = static_cast<std::uint32_t>(kept);
    {
        GpuVertex* f = &vertices_[kept * 4];
        f[0] = {-1, -1, 0, 0, 255, 255, 255, 255};
        f[1] = {w + 1, -1, 0, 0, 255, 255, 255, 255};
        f[2] = {-1, h + 1, 0, 0, 255, 255, 255, 255};
        f[3] = {w + 1, h + 1, 0, 0, 255, 255, 255, 255};
    }
    vertices_.resize((kept + 1) * 4);

    // The frame's batches, planned before anything is sent: the vertices of a batch across
    // pages say which of its pages each samples.
    steps_.clear();
    pageSelectFilled_ = false;
    bool clips = false;
    {
        Batch batch;
        auto endBatch = [&] {
            if (batch.count > 0) steps_.push_back({batch, 0});
            batch = {};
        };
        for (std::size_t i = 0; i < queue.commands.size(); ++i) {
            const DrawCommand& cmd = queue.commands[i];
            if (cmd.kind != DrawCommand::Kind::Quads) {
                endBatch();
                steps_.push_back({Batch{}, i});
                clips = true;
                continue;
            }
            const Slot* slot = commandSlots_[i];
            std::uint32_t first = commandFirst_[i], count = commandCount_[i];
            if (!slot || count == 0) continue;
            stats_.quads += count;
            int page = joins(batch, *slot, cmd.blend, first);
            if (page < 0) {
                endBatch();
                batch.pages[0] = slot->texture;
                batch.pageCount = 1;
                batch.atlas = slot->page >= 0;
                batch.blend = cmd.blend;
                batch.first = first;
            }
            batch.count += count;
            if (page > 0) {
                if (!pageSelectFilled_) pageSelect_.assign(vertices_.size(), 0);
                pageSelectFilled_ = true;
                std::memset(&pageSelect_[static_cast<std::size_t>(first) * 4], page,
                            static_cast<std::size_t>(count) * 4);
            }
        }
        endBatch();
    }

    gl_.Viewport(0, 0, viewportW_, viewportH_);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_STENCIL_TEST);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.StencilMask(0xff);
    gl_.ClearColor(clear_.r / 255.0f, clear_.g / 255.0f, clear_.b / 255.0f, clear_.a / 255.0f);
    gl_.ClearStencil(0);
    // Only clips read the stencil. A frame without any leaves it, and the depth beside it that
    // nothing reads, untouched: a software driver would clear and first touch a buffer the size
    // of the frame for nothing. A frame with clips clears both first (after a swap what they
    // hold is undefined, and a list with a clip left open leaves it set).
    gl_.Clear(clips ? GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                    : GL_COLOR_BUFFER_BIT);
    if (designSize.width <= 0 || designSize.height <= 0) return;

    gl_.UseProgram(program_);
    projection_ = {2.0f / designSize.width, 2.0f / designSize.height};
    gl_.Uniform4f(onePage_.projection, projection_.width, projection_.height, -1.0f, -1.0f);
    gl_.Uniform1i(uTexture_, 0);
    gl_.ActiveTexture(GL_TEXTURE0);
    currentPages_ = 1;
    onePage_.cut = -2;
    for (Program& p : acrossPages_) {
        p.cut = -2;
        p.projected = false;
    }
    setAlphaCut(-1);
    gl_.Enable(GL_BLEND);
    boundBlend_ = -1;
    boundTexture_ = 0;
    std::fill(std::begin(boundUnits_), std::end(boundUnits_), 0);
    clipDepth_ = 0;

    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store every frame ("orphaning"): the driver may still be drawing the last
    // frame from the old one, and writing into it would wait for that.
    auto bytes = vertices_.size() * sizeof(GpuVertex);
    vboBytes_ = std::max(bytes, vboBytes_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    if (pageSelectFilled_) {  // likewise
        gl_.BindBuffer(GL_ARRAY_BUFFER, pageVbo_);
        pageVboBytes_ = std::max(pageSelect_.size(), pageVboBytes_);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pageVboBytes_), nullptr,
                       GL_STREAM_DRAW);
        gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(pageSelect_.size()),
                          pageSelect_.data());
        gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl_.EnableVertexAttribArray(kPosition);
    gl_.EnableVertexAttribArray(kTexCoord);
    gl_.EnableVertexAttribArray(kColor);
    pointAttributes(0);

    for (const Step& step : steps_) {
        if (step.batch.count > 0) {
            draw(step.batch);
            continue;
        }
        const DrawCommand& cmd = queue.commands[step.command];
        switch (cmd.kind) {
            case DrawCommand::Kind::ClipBegin:
                ++stats_.clips;
                beginClip(cmd);
                break;
            case DrawCommand::Kind::ClipContent:
                clipContent();
                break;
            case DrawCommand::Kind::ClipEnd:
                endClip();
                break;
            case DrawCommand::Kind::Quads:
                break;
        }
    }
    useProgram(1);
    if (clipDepth_ > 0) {  // an unbalanced list: leave the context as we found it
        gl_.Disable(GL_STENCIL_TEST);
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        clipDepth_ = 0;
    }
}

// A command joins the batch when its quads follow the batch's in the vertex buffer with the
// same blend mode and its picture is on the batch's texture, or on another atlas page while
// the batch of pages has room for one more (then the batch draws across them).
int GlRenderer::joins(Batch& batch, const Slot& slot, BlendMode blend, std::uint32_t first) {
    if (batch.count == 0 || batch.blend != blend || batch.first + batch.count != first)
        return -1;
    for (int k = 0; k < batch.pageCount; ++k)
        if (batch.pages[k] == slot.texture) return k;
    if (!options_.batchAcrossPages || !batch.atlas || slot.page < 0 ||
        batch.pageCount == kMaxBatchPages || !acrossPagesProgram(batch.pageCount + 1))
        return -1;
    batch.pages[batch.pageCount] = slot.texture;
    return batch.pageCount++;
}

void GlRenderer::draw(const Batch& batch) {
    if (batch.pageCount > 1)
        drawAcrossPages(batch);
    else
        drawQuads(batch.pages[0], batch.blend, batch.first, batch.count);
}

void GlRenderer::pointAttributes(std::uint32_t firstQuad) {
    attributeBase_ = firstQuad;
    auto base = static_cast<std::uintptr_t>(firstQuad) * 4 * sizeof(GpuVertex);
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    gl_.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                            at(offsetof(GpuVertex, x)));
    gl_.VertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                            at(offsetof(GpuVertex, u)));
    gl_.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                            at(offsetof(GpuVertex, r)));
    if (pageSelectFilled_) pointPageAttribute();
}

void GlRenderer::pointPageAttribute() {
    gl_.BindBuffer(GL_ARRAY_BUFFER, pageVbo_);
    gl_.VertexAttribPointer(kPage, 1, GL_UNSIGNED_BYTE, GL_FALSE, 1,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(attributeBase_) * 4));
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
}

// The one-page program, or the one across as many pages with the frame's projection and the
// vertices' choice of page.
void GlRenderer::useProgram(int pages) {
    if (pages == currentPages_) return;
    const bool wasAcross = currentPages_ > 1;
    currentPages_ = pages;
    Program& p = program(pages);
    gl_.UseProgram(p.id);
    if (pages == 1) {
        gl_.DisableVertexAttribArray(kPage);
        return;
    }
    if (!p.projected) {
        gl_.Uniform4f(p.projection, projection_.width, projection_.height, -1.0f, -1.0f);
        p.projected = true;
    }
    if (!wasAcross) gl_.EnableVertexAttribArray(kPage);
}

void GlRenderer::setBlend(BlendMode blend) {
    if (static_cast<int>(blend) == boundBlend_) return;
    if (blend == BlendMode::Additive)
        gl_.BlendFunc(GL_ONE, GL_ONE);
    else
        gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    boundBlend_ = static_cast<int>(blend);
}

void GlRenderer::drawQuads(GLuint texture, BlendMode blend, std::uint32_t first,
                           std::uint32_t count) {
    useProgram(1);
    if (texture != boundTexture_) {
        gl_.BindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    setBlend(blend);
    drawRange(first, count);
}

// The first page on unit 0 as always, the next ones on units 1, 2, ...
void GlRenderer::drawAcrossPages(const Batch& batch) {
    useProgram(batch.pageCount);
    bool switched = false;
    for (int k = 1; k < batch.pageCount; ++k) {
        if (batch.pages[k] == boundUnits_[k]) continue;
        gl_.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + k));
        gl_.BindTexture(GL_TEXTURE_2D, batch.pages[k]);
        boundUnits_[k] = batch.pages[k];
        switched = true;
    }
    if (switched) gl_.ActiveTexture(GL_TEXTURE0);
    if (batch.pages[0] != boundTexture_) {
        gl_.BindTexture(GL_TEXTURE_2D, batch.pages[0]);
        boundTexture_ = batch.pages[0];
    }
    setBlend(batch.blend);
    drawRange(batch.first, batch.count);
}

void GlRenderer::drawRange(std::uint32_t first, std::uint32_t count) {
    Program& p = program(currentPages_);
    if (p.cut != alphaCut_) {
        gl_.Uniform1f(p.alphaCut, alphaCut_);
        p.cut = alphaCut_;
    }
    while (count > 0) {
        // 16-bit indices reach kMaxQuadsPerDraw quads past the attribute base; move the base
        // only when a batch would go beyond it.
        if (first < attributeBase_ || first - attributeBase_ >= kMaxQuadsPerDraw)
            pointAttributes(first);
        std::uint32_t n = std::min(count, kMaxQuadsPerDraw - (first - attributeBase_));
        auto offset = static_cast<std::uintptr_t>(first - attributeBase_) * 6 * sizeof(GLushort);
        gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(offset));
        ++stats_.drawCalls;
        first += n;
        count -= n;
    }
}

// Given to a program when it next draws.
void GlRenderer::setAlphaCut(float cut) {
    alphaCut_ = cut;
}

// Stencil levels: the area a clip at depth L may draw in holds L. A clip starts from the
// area of its parent (L - 1), raises its own part to L, lets content draw where the stencil
// is L, and on its end lowers its part back to L - 1, so siblings and parents see their
// stencil as before.
void GlRenderer::beginClip(const DrawCommand& cmd) {
    if (clipDepth_ == 0) gl_.Enable(GL_STENCIL_TEST);
    int level = ++clipDepth_;
    gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl_.StencilFunc(GL_EQUAL, level - 1, 0xff);
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    if (cmd.inverted) {
        // Inverted: all of the parent's area rises, then the stencil's shape falls back.
        setAlphaCut(-1);
        drawQuads(boundTexture_, BlendMode::Alpha, fullQuad_, 1);
        gl_.StencilFunc(GL_EQUAL, level, 0xff);
        gl_.StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    }
    // A threshold of 1 or more means no alpha test: the stencil's whole quads count.
    setAlphaCut(cmd.alphaThreshold >= 1.0f ? -1.0f : cmd.alphaThreshold);
}

void GlRenderer::clipContent() {
    if (clipDepth_ == 0) return;
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.StencilFunc(GL_EQUAL, clipDepth_, 0xff);
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    setAlphaCut(-1);
}

void GlRenderer::endClip() {
    if (clipDepth_ == 0) return;
    if (clipDepth_ == 1) {
        // The outermost clip: nothing else uses the stencil, so clearing it is the cheapest
        // way back to level 0 (no draw call).
        gl_.Clear(GL_STENCIL_BUFFER_BIT);
    } else {
        gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl_.StencilFunc(GL_EQUAL, clipDepth_, 0xff);
        gl_.StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        setAlphaCut(-1);
        drawQuads(boundTexture_, BlendMode::Alpha, fullQuad_, 1);
    }
    --clipDepth_;
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (clipDepth_ == 0)
        gl_.Disable(GL_STENCIL_TEST);
    else
        gl_.StencilFunc(GL_EQUAL, clipDepth_, 0xff);
}

Image GlRenderer::screenshot() const {
    Image image;
    if (viewportW_ <= 0 || viewportH_ <= 0) return image;
    image.width = viewportW_;
    image.height = viewportH_;
    std::size_t row = static_cast<std::size_t>(viewportW_) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(viewportH_));
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, viewportW_, viewportH_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    image.rgba.resize(flipped.size());
    // GL's rows run bottom to top; pictures run top to bottom.
    for (int y = 0; y < viewportH_; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                    &flipped[static_cast<std::size_t>(viewportH_ - 1 - y) * row], row);
    return image;
}

}  // namespace engine
