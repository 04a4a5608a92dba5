/*
 * Gives textures a place in shared pages, copies their pixels there and hands back the coordinates
 * to draw them with. Place drives it: Reserve tries the pages in turn, ReserveIn searches one
 * page's skyline and may call Compact or Grow, and Upload then copies the image with its border. A
 * placement is recorded twice, as the slot in the texture and as a pointer in the page's Tenants,
 * and the two must change together. The frame number stamped on textures by MarkDrawn and Place
 * decides what Compact may drop, so BeginFrame and the marking have to come before the frame's
 * first Place.
 */
#include "host/gfx/GlAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <iterator>

namespace Quorvane::Host {

namespace {

// Pages start small and grow by this many rows at a time: every row of a 2048-wide page costs
// 8 KB, so a page's rounding costs at most an eighth of a megabyte (a screen's growth is a few
// GPU copies of the page).
constexpr int32_t GrowthStep = 16;
// The white square in each page's lower-left corner; untextured quads sample its centre.
constexpr int32_t WhiteSide = 4;
// The border copied around each texture, so that bilinear sampling at its edge stays inside it.
constexpr int32_t Border = 1;

// The slot releaser is a plain function without a context argument, so it reaches the atlas
// through this pointer. It holds one atlas: constructing a second would redirect releases to that
// one.
GlAtlas* g_atlas = nullptr;

void ReleaseSlot(const AtlasSlot& slot) {
    if (g_atlas != nullptr) {
        g_atlas->Release(slot);
    }
}

// For values from zero up: with a step of 16, 17 gives 32, while 16 stays 16 and 0 stays 0.
int32_t RoundUp(int32_t value, int32_t step) { return (value + step - 1) / step * step; }

// Leaves the new texture bound, which FillWhite and the copies in Compact and Grow rely on. It is
// given no pixels, so whatever is to be sampled must be written afterwards. The filter has to be
// set because GL's default minifying filter expects mipmaps, which a page has not.
GLuint NewPageTexture(int32_t height) {
    GLuint handle = 0;
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GlAtlas::PageWidth, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return handle;
}

// The part of a span of source pixels (copied to Target on) that lies in [start, start + length).
struct Span {
    int32_t Source, Length, Target;
};
// Length comes out zero or negative when the two do not overlap, so callers must test it. A span
// {0, 100, 1} clipped to start 10, length 5 gives {10, 5, 11}: the target moves along with the
// source.
Span Clip(const Span& span, int32_t start, int32_t length) {
    const int32_t from = std::max(span.Source, start);
    const int32_t to = std::min(span.Source + span.Length, start + length);
    return {from, to - from, span.Target + (from - span.Source)};
}

} // namespace

uint32_t PixelLayout(PixelFormat format) { return format == PixelFormat::Alpha8 ? GL_RED : GL_RGBA; }

void UploadPixels(const Image& image, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, int32_t x,
                  int32_t y) {
    if (width <= 0 || height <= 0 || image.Pixels.empty()) {
        return;
    }
    // Rows of one-byte pixels need not be a multiple of four bytes long, which GL's default
    // alignment assumes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length is that of the whole image, so a narrower block still steps from row to row
    // correctly; the skips find its first pixel.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.Width);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, sourceX);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, sourceY);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, PixelLayout(image.Format), GL_UNSIGNED_BYTE,
                    image.Pixels.data());
    // Unpack state belongs to the context, not the texture. FillWhite sets just the alignment and
    // would read its 4-pixel rows with this image's stride if these stayed set.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

GlAtlas::GlAtlas() {
    glGenFramebuffers(1, &_copyFramebuffer);
    g_atlas = this;
    SetAtlasSlotReleaser(ReleaseSlot);
}

GlAtlas::~GlAtlas() {
    // The releaser goes first, so that a texture dying later does not call into an atlas that is
    // gone.
    SetAtlasSlotReleaser(nullptr);
    g_atlas = nullptr;
    for (const Page& page : _pages) {
        glDeleteTextures(1, &page.Handle);
    }
    glDeleteFramebuffers(1, &_copyFramebuffer);
}

bool GlAtlas::Accepts(const Texture& texture) {
    const Image& image = texture.Pixels();
    return !texture.Empty() && texture.Format() == PixelFormat::Rgba8 && texture.Filter() == TextureFilter::Bilinear &&
           texture.Width() <= MaxSide && texture.Height() <= MaxSide && texture.GpuHandle() == 0 &&
           image.Width == texture.Width() && image.Height == texture.Height() && !image.Pixels.empty();
}

bool GlAtlas::Place(const Texture& texture) {
    // The stamp keeps this texture from counting as stale if a later Place in the same frame
    // compacts its page.
    texture.SetAtlasFrame(_frame);
    AtlasSlot slot = texture.Slot();
    if (slot.Page != 0) {
        if (slot.Version == texture.Version()) {
            return true;
        }
        const Image& image = texture.Pixels();
        // At the same size the place is kept and just the changed region is copied, along with the
        // parts of the border that repeat it.
        if (image.Width == slot.Width && image.Height == slot.Height && !image.Pixels.empty()) {
            slot.Version = texture.Version();
            Upload(slot, image, texture.Wrap(), texture.Changed());
            texture.SetSlot(slot);
            texture.ReleasePixelsUnlessKept();
            return true;
        }
        // A new size needs a new place; the old one is given up.
        Release(slot);
        // Cleared after Release, which finds the tenant by the position still stored in its slot.
        texture.SetSlot({});
    }
    // Accepts is asked first, so a refused texture takes no room and adds no page. A 32x32 texture
    // reserves 34x34.
    if (!Accepts(texture) || !Reserve(texture.Width() + 2 * Border, texture.Height() + 2 * Border, slot)) {
        return false;
    }
    slot.Width = uint16_t(texture.Width());
    slot.Height = uint16_t(texture.Height());
    slot.Version = texture.Version();
    const Image& image = texture.Pixels();
    Upload(slot, image, texture.Wrap(), {0, 0, image.Width, image.Height});
    // Page numbers in slots start at 1, since 0 means not placed. The tenant pointer does not own
    // the texture, so it must be removed through Release before the texture dies.
    _pages[slot.Page - 1].Tenants.push_back(&texture);
    texture.SetSlot(slot);
    texture.ReleasePixelsUnlessKept();
    return true;
}

// The texture must be placed: page 0 would index before the first page. For a 32-pixel-wide
// texture at slot X 100, U0 is 101/2048, USpan is 32/2048, and the clamp runs from 0.5/32 to 1 -
// 0.5/32. V also depends on the page's height, so it changes when the page grows.
TextureView GlAtlas::View(const Texture& texture) const {
    const AtlasSlot& slot = texture.Slot();
    const Page& page = _pages[slot.Page - 1];
    const float width = float(PageWidth), height = float(page.Height);
    const float w = float(slot.Width), h = float(slot.Height);
    return {page.Handle,
            float(slot.X + Border) / width,
            float(slot.Y + Border) / height,
            w / width,
            h / height,
            0.5f / w,
            0.5f / h,
            1.0f - 0.5f / w,
            1.0f - 0.5f / h,
            texture.Wrap() == TextureWrap::Repeat};
}

TextureView GlAtlas::White(uint16_t page) {
    if (_pages.empty()) {
        AddPage();
    }
    const Page& chosen = _pages[page == 0 ? 0 : page - 1];
    // The centre, 2, is where four white texels meet, so bilinear sampling there stays white. The
    // zero spans below send every coordinate to this point.
    const float centre = float(WhiteSide) / 2;
    return {chosen.Handle, centre / float(PageWidth), centre / float(chosen.Height), 0, 0};
}

void GlAtlas::Release(const AtlasSlot& slot) {
    if (slot.Page == 0 || slot.Page > _pages.size()) {
        return;
    }
    Page& page = _pages[slot.Page - 1];
    // The releaser passes a slot and no texture, so the tenant is found by position, which no two
    // tenants of a page share. An unknown slot changes nothing.
    const auto tenant = std::find_if(page.Tenants.begin(), page.Tenants.end(),
                                     [&](const Texture* t) { return t->Slot().X == slot.X && t->Slot().Y == slot.Y; });
    if (tenant == page.Tenants.end()) {
        return;
    }
    // The freed room is not reusable yet, because a skyline knows heights and not holes. It comes
    // back when the page empties or is compacted.
    page.Tenants.erase(tenant);
    if (page.Tenants.empty()) {
        // Nothing lives in the page any more: it is packed again from the start, at its size.
        ResetSkyline(page);
    }
}

size_t GlAtlas::Bytes() const {
    size_t bytes = 0;
    for (const Page& page : _pages) {
        bytes += size_t(PageWidth) * size_t(page.Height) * 4;
    }
    return bytes;
}

bool GlAtlas::Reserve(int32_t width, int32_t height, AtlasSlot& slot) {
    int32_t x = 0, y = 0;
    // The bound is read again each round, so one step past the last page creates a new one, up to
    // MaxPages. The slot is written on success alone.
    for (size_t i = 0; i <= _pages.size() && i < size_t(MaxPages); ++i) {
        if (i == _pages.size()) {
            AddPage();
        }
        if (ReserveIn(_pages[i], width, height, x, y)) {
            slot.Page = uint16_t(i + 1);
            slot.X = uint16_t(x);
            slot.Y = uint16_t(y);
            return true;
        }
    }
    return false;
}

// Candidates are the left ends of the skyline's steps. On a fresh page a 34x34 block would reach
// row 38 at x 0, above the white square, but row 34 at x 4, so it goes to (4, 0) and the 16-row
// page grows to 48.
bool GlAtlas::ReserveIn(Page& page, int32_t width, int32_t height, int32_t& x, int32_t& y) {
    if (width > PageWidth || height > MaxPageHeight) {
        return false;
    }
    // Bottom-left on the skyline: the place whose top is lowest, the leftmost among equals.
    size_t best = page.Skyline.size();
    int32_t bestTop = MaxPageHeight + 1;
    for (size_t i = 0; i < page.Skyline.size(); ++i) {
        const int32_t left = page.Skyline[i].X;
        // Steps run from left to right, so no later one leaves enough width either.
        if (left + width > PageWidth) {
            break;
        }
        // The block rests on the highest step beneath its whole width.
        int32_t floor = 0;
        for (size_t j = i; j < page.Skyline.size() && page.Skyline[j].X < left + width; ++j) {
            floor = std::max(floor, page.Skyline[j].Y);
        }
        if (floor + height < bestTop) {
            best = i, bestTop = floor + height, y = floor;
        }
    }
    if (best == page.Skyline.size() || bestTop > MaxPageHeight) {
        return false;
    }
    // Compact replaces the skyline, so the search starts again. It recurses once at most: the
    // tenants left are not stale for this frame, and a second Compact returns false.
    if (bestTop > page.Height && Compact(page, _frame)) {
        return ReserveIn(page, width, height, x, y);
    }
    x = page.Skyline[best].X;
    if (bestTop > page.Height) {
        Grow(page, std::min(MaxPageHeight, RoundUp(bestTop, GrowthStep)));
    }
    RaiseSkyline(page, x, width, bestTop);
    return true;
}

// The steps stay sorted by X and cover the page's width without gaps; x must be the start of a
// step, as ReserveIn chooses it. Placing 34 columns up to row 34 at x 4 turns {4, 0, 2044} into
// {4, 34, 34} and {38, 0, 2010}. Any gap below the new step is lost until the page is packed
// again.
void GlAtlas::RaiseSkyline(Page& page, int32_t x, int32_t width, int32_t top) {
    std::vector<SkylineStep>& steps = page.Skyline;
    const int32_t right = x + width;
    // Steps wholly under the new one go; one that reaches past its right edge keeps that part.
    auto first = std::find_if(steps.begin(), steps.end(), [&](const SkylineStep& s) { return s.X >= x; });
    auto last = first;
    while (last != steps.end() && last->X + last->Width <= right) {
        ++last;
    }
    if (last != steps.end() && last->X < right) {
        // The width is cut before X moves, since the cut is measured from the old X.
        last->Width -= right - last->X;
        last->X = right;
    }
    first = steps.erase(first, last);
    first = steps.insert(first, SkylineStep{x, top, width});
    // Neighbours at the same height are one step.
    if (first + 1 != steps.end() && (first + 1)->Y == top) {
        first->Width += (first + 1)->Width;
        steps.erase(first + 1);
    }
    // The right neighbour was merged first, so the left one takes over the full width.
    if (first != steps.begin() && (first - 1)->Y == top) {
        (first - 1)->Width += first->Width;
        steps.erase(first);
    }
}

void GlAtlas::ResetSkyline(Page& page) {
    // The first step covers the white square, so no texture is placed over it. The pixels are not
    // touched: the square must already be in the page's texture.
    page.Skyline = {{0, WhiteSide, WhiteSide}, {WhiteSide, 0, PageWidth - WhiteSide}};
}

void GlAtlas::AddPage() {
    Page page;
    page.Height = GrowthStep;
    page.Handle = NewPageTexture(page.Height);
    // Writes into the page texture that NewPageTexture has just left bound.
    FillWhite();
    ResetSkyline(page);
    // This may move the pages in memory, so a Page reference held across the call would dangle.
    _pages.push_back(page);
}

void GlAtlas::FillWhite() {
    const uint8_t white[WhiteSide * WhiteSide * 4] = {
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, WhiteSide, WhiteSide, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

bool GlAtlas::Stale(const Texture& texture, uint64_t drawnBefore) {
    // A texture that cannot be uploaded again must stay, because the page may hold the last copy
    // of its pixels.
    return texture.AtlasFrame() < drawnBefore && texture.CanUploadAgain();
}

void GlAtlas::LetGoOfUnshown() {
    // The frame number is unsigned: at frame 59 the subtraction below would wrap to a huge value
    // and make every re-uploadable texture stale.
    if (_frame <= UnshownFrames) {
        return;
    }
    const uint64_t drawnBefore = _frame - UnshownFrames;
    for (Page& page : _pages) {
        size_t unshown = 0;
        for (const Texture* texture : page.Tenants) {
            if (Stale(*texture, drawnBefore)) {
                unshown += size_t(texture->Slot().Width + 2 * Border) * size_t(texture->Slot().Height + 2 * Border);
            }
        }
        // The threshold is 2048 * 16 = 32768 pixels. Three unshown 100x100 pictures, 102 * 102
        // each with borders, come to 31212 and stay; a fourth triggers the packing.
        if (unshown >= size_t(PageWidth) * GrowthStep) {
            Compact(page, drawnBefore);
        }
    }
}

// Works in two phases: a new layout is planned in _packed and _places, then the pixels are copied
// and the slots switched. A false return comes from the first phase, with the page and its
// textures unchanged.
bool GlAtlas::Compact(Page& page, uint64_t drawnBefore) {
    const auto stale = [drawnBefore](const Texture* texture) { return Stale(*texture, drawnBefore); };
    if (std::none_of(page.Tenants.begin(), page.Tenants.end(), stale)) {
        return false;
    }
    // The scratch lists are members: after the first time, packing again allocates nothing.
    _kept.clear();
    std::copy_if(page.Tenants.begin(), page.Tenants.end(), std::back_inserter(_kept),
                 [&](const Texture* texture) { return !stale(texture); });
    // The tallest first packs tightest. Every place is found before anything moves.
    std::sort(_kept.begin(), _kept.end(),
              [](const Texture* a, const Texture* b) { return a->Slot().Height > b->Slot().Height; });
    // At full height ReserveIn neither grows nor compacts the scratch page, so planning makes no
    // GL calls and does not re-enter this method.
    _packed.Height = MaxPageHeight;
    ResetSkyline(_packed);
    _places.clear();
    for (const Texture* texture : _kept) {
        // Starts from the old slot to keep its page, size and version. With the version unchanged,
        // Place does not upload the texture again.
        AtlasSlot place = texture->Slot();
        int32_t x = 0, y = 0;
        if (!ReserveIn(_packed, place.Width + 2 * Border, place.Height + 2 * Border, x, y)) {
            return false;
        }
        place.X = uint16_t(x), place.Y = uint16_t(y);
        _places.push_back(place);
    }
    int32_t top = 0;
    for (const SkylineStep& step : _packed.Skyline) {
        top = std::max(top, step.Y);
    }
    const int32_t height = std::max(GrowthStep, RoundUp(top, GrowthStep));
    const GLuint handle = NewPageTexture(height);
    FillWhite();
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _copyFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page.Handle, 0);
    for (size_t i = 0; i < _kept.size(); ++i) {
        const AtlasSlot& from = _kept[i]->Slot();
        // Reads the old page through the framebuffer into the new one, which is still bound. The
        // borders travel along, and the slot is replaced after the copy has used the old position.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, _places[i].X, _places[i].Y, from.X, from.Y, from.Width + 2 * Border,
                            from.Height + 2 * Border);
        _kept[i]->SetSlot(_places[i]);
    }
    // Deleting a texture does not detach it from a framebuffer that is not bound, so it is
    // detached by hand.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    // Tenants is still the old list here. An empty slot makes the next Place treat the texture as
    // new.
    for (const Texture* texture : page.Tenants) {
        if (stale(texture)) {
            texture->SetSlot({});
        }
    }
    glDeleteTextures(1, &page.Handle);
    page.Handle = handle;
    page.Height = height;
    // Swapping hands the page's old lists over as scratch space for the next packing.
    page.Skyline.swap(_packed.Skyline);
    page.Tenants.swap(_kept);
    return true;
}

// The old rows keep their pixel positions, white square included, so slots stay valid; views taken
// earlier do not, as their V was divided by the old height.
void GlAtlas::Grow(Page& page, int32_t height) {
    const GLuint bigger = NewPageTexture(height);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _copyFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page.Handle, 0);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, PageWidth, page.Height);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    glDeleteTextures(1, &page.Handle);
    page.Handle = bigger;
    page.Height = height;
}

void GlAtlas::Upload(const AtlasSlot& slot, const Image& image, TextureWrap wrap, const ImageRegion& region) {
    glBindTexture(GL_TEXTURE_2D, _pages[slot.Page - 1].Handle);
    // The image, then the rows and columns that lie beyond its edges once more around it: its own
    // edge when it is clamped, the opposite edge when it repeats (the corners likewise). Only what
    // lies in the changed region is copied.
    const int32_t w = image.Width, h = image.Height;
    const bool repeat = wrap == TextureWrap::Repeat;
    // Source, length and target of the near border, the image and the far border. At width 32 the
    // borders read columns 31 and 0 when repeating, 0 and 31 when clamped, and land in columns 0
    // and 33 of the slot.
    const Span columns[3] = {
        {repeat ? w - Border : 0, Border, 0}, {0, w, Border}, {repeat ? 0 : w - Border, Border, w + Border}};
    const Span rows[3] = {
        {repeat ? h - Border : 0, Border, 0}, {0, h, Border}, {repeat ? 0 : h - Border, Border, h + Border}};
    for (const Span& row : rows) {
        const Span r = Clip(row, region.Y, region.Height);
        for (const Span& column : columns) {
            const Span c = Clip(column, region.X, region.Width);
            // A change to pixel (0, 0) of a clamped 32x32 image passes for four of the nine
            // blocks: the pixel itself, two edges and a corner.
            if (r.Length > 0 && c.Length > 0) {
                UploadPixels(image, c.Source, r.Source, c.Length, r.Length, slot.X + c.Target, slot.Y + r.Target);
            }
        }
    }
}

} // namespace Quorvane::Host
