#pragma once
// The GPU renderer: OpenGL ES 2.0 / WebGL 1 subset, so desktop GL and the browser share it.
//
// Pictures are packed into atlas pages the first time a frame shows them (premultiplied unless
// opaque, each with a one-pixel border copied from its edge so filtering never picks up a
// neighbour); large pictures get a texture of their own, and a picture of one colour takes one
// pixel. A picture file is decoded straight into what is uploaded (a large JPEG band by band),
// and one whose pixels were in memory lets them go once on the GPU, so no decoded copy stays
// beside the GPU's. When a screen closes, the pictures no other screen holds are given back in
// the next frame (a page left half holes is packed anew on the GPU with what stays, into as
// few rows as that needs), and soon after the heap they took goes back to the system. While a
// fade's first half still shows the screen before, the next screen's pictures are uploaded
// ahead, a few a frame and a large one in bands of rows, each where its first frame would have
// put it, so that frame uploads little. A frame's quads go to the GPU in one vertex buffer and
// are drawn with one call per run of the same page and blend mode; a run may take its pictures
// from up to four pages, where a program for that many, made the first time a run needs it,
// samples them all and keeps the quad's own page's colour, so a screen whose pictures alternate
// between pages still draws in few calls, each pixel exactly as one call per page would draw
// it. Clipping nodes write the
// stencil buffer: their stencil quads are alpha-tested in the fragment shader and each nested
// clip raises the stencil level by one, so clips inside clips only draw where all agree.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/core/texture.h"
#include "engine/io/image.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/skyline_packer.h"

namespace engine {

class GlRenderer : public Renderer {
  public:
    struct Options {
        int pageSize = 2048;     // side of an atlas page, clamped to the context's limit
        int maxPages = 4;        // more would start the atlas over
        int ownTextureSide = 0;  // longer sides get a texture of their own; 0: half a page
        std::size_t maxOwnTextureBytes = std::size_t{192} << 20;
        // A call may draw pictures of up to four atlas pages; false: one call per run of one
        // page.
        bool batchAcrossPages = true;
        int maxTextureSide = 0;  // 0: the context's limit; pictures beyond it are shrunk
        // A file the linked shader program is kept in, in the driver's own form, so that the
        // next start loads it instead of compiling it (the first compile of a process is the
        // costly one). A file the driver, the shaders or the bytes no longer match is
        // compiled anew and written again. "": compiled every time.
        std::string programFile;
    };
    struct AtlasStats {
        std::size_t pages = 0, ownTextures = 0, uploads = 0, resets = 0;
        std::size_t bytes = 0;  // of every page's texture and every texture of its own
        double fill = 0;  // share of the pages' area holding pictures
    };

    // Needs a current context. nullptr and a one-line *error when functions or shaders fail.
    static std::unique_ptr<GlRenderer> create(gl::ProcLookup lookup, std::string* error,
                                              const Options& options);
    // Before there is a context (a window takes long to open): has a picture decoded ahead in
    // the form a renderer made with `options` uploads it, so the first frame showing it takes
    // it as it is. Hand it to that renderer's preparePicture() once made, to keep it for its
    // screen.
    static void decodeAheadFor(const Options& options, const Texture& picture);
    static std::unique_ptr<GlRenderer> create(gl::ProcLookup lookup, std::string* error) {
        return create(lookup, error, Options{});
    }
    ~GlRenderer() override;

    // The drawable's size in pixels; the design area is stretched over all of it.
    void setViewport(int widthPixels, int heightPixels);
    void setClearColor(Color4B color) { clear_ = color; }
    void render(const RenderQueue& queue, Size designSize) override;
    FrameStats lastFrame() const override { return stats_; }
    // The next frame gives back the pictures no screen holds any more, at once.
    void screenClosed() override { screenClosed_ = true; }
    // Has the pictures of the screen's sprites decoded ahead (engine/core/texture.h).
    void prepare(const Node& screen) override;
    bool preparesAhead() const override { return true; }
    void prepareFrame(const RenderQueue& next, Size designSize) override;
    void preparePicture(const Texture& picture) override;
    AtlasStats atlasStats() const;
    // Waits until the context has drawn everything sent to it.
    void finish() { gl_.Finish(); }
    // The frame just drawn (before the buffers are swapped), top row first.
    Image screenshot() const;
    // What the context says it is, e.g. "OpenGL ES 3.2 Mesa ... (llvmpipe ...)".
    const std::string& contextDescription() const { return description_; }
    // The shader program came from Options::programFile rather than from compiling.
    bool programFromFile() const { return programFromFile_; }

  private:
    // Where a picture lives on the GPU.
    struct Slot {
        const Texture* owner = nullptr;
        // Held while resident, so a picture nobody else holds any more is known to be
        // garbage (and its address is never mistaken for a new picture's).
        Ptr<Texture> hold;
        std::uint64_t version = 0;
        GLuint texture = 0;
        int page = -1;    // -1: a texture of its own
        PackedRect area;  // in the page, border included
        float u0 = 0, v0 = 0, su = 1, sv = 1;
        std::size_t bytes = 0;  // of an own texture
        std::uint64_t lastUsed = 0;
        bool alive = false;
    };
    // A run of quads drawn in one call: of one texture of its own, or of up to four atlas
    // pages (each vertex of a batch across pages says which it samples).
    static constexpr int kMaxBatchPages = 4;
    struct Batch {
        GLuint pages[kMaxBatchPages] = {};  // the texture, then the further pages
        int pageCount = 0;
        bool atlas = false;  // pages[0] is an atlas page
        BlendMode blend = BlendMode::Alpha;
        std::uint32_t first = 0, count = 0;
    };
    // What a frame does, in order: a batch, or (count 0) the clip command of the queue.
    struct Step {
        Batch batch;
        std::size_t command = 0;
    };
    // A shader program, its uniforms and what it was last given.
    struct Program {
        GLuint id = 0;
        GLint projection = -1, alphaCut = -1;
        float cut = -2;
        bool projected = false;  // has this frame's projection (across pages)
        bool failed = false;     // cannot be made (across pages: batches keep to fewer pages)
    };
    struct GpuVertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };

    explicit GlRenderer(const Options& options);
    bool init(gl::ProcLookup lookup, std::string* error);
    bool makeProgram(std::string* error);
    // The program that draws a batch across this many pages, made at its first need; false
    // where it cannot be made (or not in this frame).
    bool acrossPagesProgram(int pages);
    Program& program(int pages) { return pages <= 1 ? onePage_ : acrossPages_[pages]; }
    bool loadKeptProgram(const std::string& key);
    void keepProgram(const std::string& key) const;
    // The live slot of the picture (of any version), or nullptr.
    Slot* slotOf(const Texture* texture);
    // Has a picture not yet on the GPU decoded ahead.
    void decodeAhead(const Texture* texture);
    // The slot holding the picture's current pixels, uploading it first if needed;
    // nullptr when the atlas is full (or the picture cannot be drawn at all).
    Slot* resident(const Texture* texture, bool* full);
    bool uploadInto(Slot& slot, const Texture& texture);
    bool uploadFlat(Slot& slot, const Texture& texture);
    // A place for the picture, uploaded. `ahead` (for a screen not shown yet): only where it
    // fits now, never opening a page nor starting the atlas over (its frame does that).
    Slot* allocate(const Texture& texture, bool ahead = false);
    // Starts uploading a large picture decoded ahead, in bands.
    void startBands(const Texture& texture);
    // The next rows (up to maxBytes, at least one) of the large picture being uploaded ahead.
    void uploadBand(std::size_t maxBytes);
    // The picture's new pixels fit the slot's place (a label's new text often does).
    bool fitsIn(const Slot& slot, const Texture& texture) const;
    bool isAtlasPicture(const Texture& texture) const;
    bool banding(const Slot* slot) const {
        return slot && banded_ && &slots_[banded_->slot] == slot;
    }
    GLuint makePageTexture(int rows);
    void placeInPage(Slot& slot);
    // Doubles the rows of the page's texture until it holds rowsNeeded (at most the whole
    // page); its pictures are copied across and its slots follow.
    void growPage(std::size_t page, int rowsNeeded);
    // The rows of a new page's texture: a quarter of the page where it can grow on the GPU.
    int firstPageRows() const {
        return gl_.framebuffers ? std::max(1, options_.pageSize / 4) : options_.pageSize;
    }
    // Packs a page that is half holes or more anew with the pictures still on it, into a
    // texture of as few rows as they need; its slots follow.
    void compactPage(std::size_t page);
    struct CopiedRect {
        int fromX, fromY, toX, toY, width, height;
    };
    // Copies areas of a texture into the bound one on the GPU; false if the context cannot
    // read that texture.
    bool copyRects(GLuint from, std::span<const CopiedRect> rects);
    void resetAtlas();
    // Lets go of pictures only the renderer still holds and of big ones not drawn for a while;
    // with `closedNow`, also at once of those held only by the picture cache that this frame
    // did not draw (a screen that showed them has closed).
    void collectGarbage(bool closedNow = false);
    void dropSlot(Slot& slot);
    // Which of the batch's pages the command's quads join it on (taking another page if it
    // has room); -1: they start a batch of their own.
    int joins(Batch& batch, const Slot& slot, BlendMode blend, std::uint32_t first);
    void draw(const Batch& batch);
    void drawQuads(GLuint texture, BlendMode blend, std::uint32_t first, std::uint32_t count);
    void drawAcrossPages(const Batch& batch);
    void useProgram(int pages);
    void setBlend(BlendMode blend);
    void drawRange(std::uint32_t first, std::uint32_t count);
    void pointAttributes(std::uint32_t firstQuad);
    void pointPageAttribute();  // at the attribute base
    void setAlphaCut(float cut);
    void beginClip(const DrawCommand& cmd);
    void clipContent();
    void endClip();

    gl::Api gl_;
    Options options_;
    std::string description_;
    GLuint program_ = 0, vbo_ = 0, ibo_ = 0;
    bool programFromFile_ = false;
    GLint uTexture_ = -1;
    Program onePage_;      // program_ and its uniforms
    Program acrossPages_[kMaxBatchPages + 1];  // by pages drawn; id 0 until a batch needs it
    GLuint pageVbo_ = 0;  // per vertex: which page of its batch it samples
    int viewportW_ = 0, viewportH_ = 0;
    int maxTextureSize_ = 2048;  // the context's limit, asked at start
    Color4B clear_{0, 0, 0, 255};

    // Atlas.
    // A page's pictures are packed from its foot up; its texture holds the lowest quarter of
    // the page (the main screen's pictures fit) until a picture reaches beyond it, then twice
    // as many rows at a time, its pictures copied across on the GPU.
    struct Page {
        GLuint texture = 0;
        SkylinePacker packer;
        long long deadArea = 0;  // held by pictures no longer in use
        int rows = 0;            // of the texture
    };
    std::vector<Page> pages_;
    std::deque<Slot> slots_;  // grows without moving, so Slot pointers of a frame stay valid
    std::uint32_t epoch_ = 0;
    std::size_t ownBytes_ = 0, uploads_ = 0, resets_ = 0;
    bool mayStartOver_ = true;  // this frame may empty an atlas that is mostly garbage
    bool screenClosed_ = false;
    // The frame at which the heap freed by a closed screen is handed back to the system; 0: none.
    std::uint64_t trimAt_ = 0;
    std::vector<std::uint8_t> staging_;
    std::vector<Ptr<Texture>> decodingAhead_;  // asked for ahead, not yet shown
    // Asked for by name before their screen exists: kept decoded until this frame.
    struct Kept {
        Ptr<Texture> picture;
        std::uint64_t until = 0;
    };
    std::vector<Kept> kept_;
    // A large picture of the next screen uploaded ahead a band of rows a frame; its slot is
    // drawn only once whole (a frame that needs it sooner uploads the rest at once).
    struct Banded {
        std::size_t slot = 0;  // in slots_
        Image pixels;          // premultiplied
        int nextRow = 0;
    };
    std::optional<Banded> banded_;
    std::vector<const Texture*> upcoming_;  // the next screen's shown pictures, per call
    std::uint64_t preparedFor_ = 0;         // the frame the last prepareFrame() came before

    // Per frame.
    std::uint64_t frame_ = 0;
    std::vector<GpuVertex> vertices_;
    std::vector<Step> steps_;
    std::vector<std::uint8_t> pageSelect_;  // per vertex: which of its batch's pages, from 0
    bool pageSelectFilled_ = false;         // the frame has a batch across pages
    int currentPages_ = 1;                  // of the program in use
    std::size_t pageVboBytes_ = 0;
    std::vector<Slot*> commandSlots_;
    std::vector<std::uint8_t> shown_;  // per command: a quad of it covers something
    bool decodedThisFrame_ = false;    // a picture file was decoded to be uploaded
    // Per command: its first quad in vertices_ and how many of its quads are drawn (quads
    // that cover nothing on screen are left out).
    std::vector<std::uint32_t> commandFirst_, commandCount_;
    std::size_t vboBytes_ = 0;
    std::uint32_t fullQuad_ = 0;  // a quad over the whole design area (stencil clears)
    std::uint32_t attributeBase_ = 0;
    Size projection_;  // design units to clip space, the frame's scale on each axis
    GLuint boundTexture_ = 0;  // on texture unit 0
    GLuint boundUnits_[kMaxBatchPages] = {};  // on units 1, 2, ...: pages of a batch across pages
    int boundBlend_ = -1;
    float alphaCut_ = -1;  // for whichever program draws next
    int clipDepth_ = 0;
    FrameStats stats_;
};

}  // namespace engine
