// Text: fonts per pixel size, strings rendered once into shared atlas pages,
// and measuring that matches the drawing exactly.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/canvas_backend.h"
#include "platform/canvas_impl.h"

namespace batu::platform {

using namespace canvas_detail;


// Cached strings go first because they were drawn with the old faces. The new paths must be stored
// before `font` is called, since it opens whatever they name. If the regular face cannot be
// opened, `fonts_ok` stays false, text draws nothing and measures as zero.
void Canvas::Impl::set_fonts(const std::string& regular, const std::string& bold) {
    clear_text();
    if (TTF_WasInit()) {
        // Font handles are closed only while SDL_ttf is running; otherwise they are just
        // forgotten.
        for (auto& [key, f] : fonts) TTF_CloseFont(f);
    }
    fonts.clear();
    regular_path = regular;
    bold_path = bold;
    fonts_ok = false;
    if (!TTF_WasInit()) return;
    // Opening one size is the test for a usable face, and that handle stays cached.
    fonts_ok = font(FontWeight::regular, 16) != nullptr;
    // Without a bold face, bold text falls back to the regular one.
    if (fonts_ok && !font(FontWeight::bold, 16)) bold_path = regular;
}

// Strings in a page have no texture of their own, so page textures are destroyed once, through
// `pages`, and never through an entry.
void Canvas::Impl::clear_text() {
    for (auto& [key, e] : text_cache) {
        if (e.own.texture) SDL_DestroyTexture(e.own.texture);
    }
    text_cache.clear();
    for (TextPage& p : pages) {
        if (p.tex.texture) SDL_DestroyTexture(p.tex.texture);
    }
    pages.clear();
}

TTF_Font* Canvas::Impl::font(FontWeight weight, int pixel_size) {
    // Weight takes the lowest bit: size 16 is key 32 in regular and 33 in bold.
    const int key = pixel_size * 2 + (weight == FontWeight::bold ? 1 : 0);
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    // This closes every handle given out earlier, so a returned font is for immediate use and must
    // not be stored.
    if (fonts.size() >= MAX_OPEN_FONTS) {
        // Many window sizes later: start over rather than keep every size open.
        for (auto& [k, f] : fonts) TTF_CloseFont(f);
        fonts.clear();
    }
    const std::string& path = weight == FontWeight::bold ? bold_path : regular_path;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixel_size);
    // A failed open is not remembered, so a later call tries again.
    if (f) fonts[key] = f;
    return f;
}

int Canvas::Impl::raster_size(float size, float scale) const {
    // The lower limit of 1 also protects callers, which divide by the result. Size 13.4 at scale
    // 1.5 gives 20 pixels.
    return std::clamp(int(std::lround(size * scale)), 1, MAX_FONT_PIXELS);
}

// Looks for room in the existing pages, then in a new page, then in one it empties. The outputs
// are written only on success; on false the caller gives the string its own texture.
bool Canvas::Impl::place_in_page(int w, int h, int& page, int& x, int& y) {
    // Heights round up to a multiple of 4, so strings 21 and 24 high share a 24-high shelf instead
    // of each opening one.
    const int shelf_h = (h + 3) & ~3;
    auto try_page = [&](size_t index) {
        TextPage& p = pages[index];
        for (TextPage::Shelf& s : p.shelves) {
            if (s.height == shelf_h && s.x + w <= p.width) {
                page = int(index);
                x = s.x;
                y = s.y;
                s.x += w;
                return true;
            }
        }
        // Shelves stack downwards and are never resized, so a new one needs its full height free
        // below `next_y`.
        if (p.next_y + shelf_h > p.height) return false;
        p.shelves.push_back({p.next_y, shelf_h, w});
        page = int(index);
        x = 0;
        y = p.next_y;
        p.next_y += shelf_h;
        return true;
    };

    // A limit of zero is taken as no limit, leaving the normal page size.
    const int page_w = max_texture_w ? std::min(ATLAS_PAGE_SIZE, max_texture_w) : ATLAS_PAGE_SIZE;
    const int page_h = max_texture_h ? std::min(ATLAS_PAGE_SIZE, max_texture_h) : ATLAS_PAGE_SIZE;
    // A string that would not fit even a blank page is refused here, before a page is emptied for
    // it in vain. The rows holding the white block do not count as room.
    if (w > page_w || shelf_h > page_h - PAGE_WHITE) return false;

    for (size_t i = 0; i < pages.size(); ++i) {
        if (try_page(i)) return true;
    }
    if (pages.size() < MAX_PAGES) {
        TextPage p;
        p.tex.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, page_w, page_h);
        if (!p.tex.texture) return false;
        configure(p.tex.texture);
        // `upload` holds the string being placed, so the blank page needs its own buffer.
        std::vector<uint32_t> blank(size_t(page_w) * size_t(page_h), 0x00ffffffu);
        for (int yy = 0; yy < PAGE_WHITE; ++yy) {
            for (int xx = 0; xx < PAGE_WHITE; ++xx) blank[size_t(yy) * size_t(page_w) + size_t(xx)] = 0xffffffffu;
        }
        SDL_UpdateTexture(p.tex.texture, nullptr, blank.data(), page_w * 4);
        p.width = page_w;
        p.height = page_h;
        // Shelves begin below the white block, and emptying a page returns to this same row, so
        // the block survives for plain shapes.
        p.next_y = PAGE_WHITE;
        p.tex.inv_w = 1.0f / float(page_w);
        p.tex.inv_h = 1.0f / float(page_h);
        p.tex.content_w = float(page_w);
        p.tex.content_h = float(page_h);
        p.tex.has_white = true;
        // The sample point is the middle of the block, away from the transparent texels around it.
        p.tex.white_u = float(PAGE_WHITE / 2) / float(page_w);
        p.tex.white_v = float(PAGE_WHITE / 2) / float(page_h);
        pages.push_back(std::move(p));
        return try_page(pages.size() - 1);
    }

    // All pages full: empty the one used longest ago, unless it is in use this frame.
    size_t oldest = 0;
    for (size_t i = 1; i < pages.size(); ++i) {
        if (pages[i].last_used < pages[oldest].last_used) oldest = i;
    }
    // Drawing from this frame relies on the page's present contents, so such a page is left alone.
    if (pages[oldest].last_used >= frame) return false;
    // Triangles still waiting on this texture must be drawn before its texels are overwritten.
    if (batch_texture == pages[oldest].tex.texture) flush();
    // Entries must go along with the page's contents, or they would point at texels that now hold
    // other strings.
    std::erase_if(text_cache, [&](const auto& item) { return item.second.page == int(oldest); });
    pages[oldest].shelves.clear();
    pages[oldest].next_y = PAGE_WHITE;
    return try_page(oldest);
}

TextEntry* Canvas::Impl::text_entry(FontWeight weight, int pixel_size, std::string_view utf8, bool rasterise) {
    text_key.clear();
    // Weight and size take a fixed number of bytes ahead of the text, so two different requests
    // cannot produce the same key.
    text_key.push_back(weight == FontWeight::bold ? 'b' : 'r');
    text_key.append(reinterpret_cast<const char*>(&pixel_size), sizeof pixel_size);
    text_key.append(utf8);
    auto found = text_cache.find(text_key);
    // The time of use is not touched here; `text` does that, so measuring a string does not keep
    // its page from being emptied.
    if (found != text_cache.end()) return &found->second;
    if (!rasterise) return nullptr;

    TTF_Font* f = font(weight, pixel_size);
    if (!f) return nullptr;
    // A string view need not end in a zero byte, which SDL_ttf requires, so the text is copied
    // first.
    text_cstring.assign(utf8);
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, text_cstring.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return nullptr;
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? raw
                         : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    // The converted surface is a separate copy. Releasing the original before the null check means
    // a failed conversion leaks nothing.
    if (s != raw) SDL_FreeSurface(raw);
    if (!s) return nullptr;

    // One transparent texel around the string keeps linear filtering from
    // picking up a neighbour in the page; colour is forced to white so the
    // tint alone decides it.
    const int w = s->w, h = s->h;
    const int pw = w + 2, ph = h + 2;
    upload.assign(size_t(pw) * size_t(ph), 0x00ffffffu);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            size_t(y) * size_t(s->pitch));
        // Skips the top border row and the left border texel. A 30 by 12 string sits at (1, 1) in
        // a 32 by 14 upload.
        uint32_t* dst = upload.data() + size_t(y + 1) * size_t(pw) + 1;
        for (int x = 0; x < w; ++x) dst[x] = (row[x] & 0xff000000u) | 0x00ffffffu;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);

    TextEntry entry;
    entry.w = w;
    entry.h = h;
    entry.ascent = TTF_FontAscent(f);
    entry.last_used = frame;
    int page = -1, px = 0, py = 0;
    if (place_in_page(pw, ph, page, px, py)) {
        const SDL_Rect area{px, py, pw, ph};
        SDL_UpdateTexture(pages[size_t(page)].tex.texture, &area, upload.data(), pw * 4);
        entry.page = page;
        // The stored position is that of the string itself, inside its border, so drawing does not
        // sample the border as part of the quad.
        entry.x = px + 1;
        entry.y = py + 1;
    } else {
        CanvasTexture& own = entry.own;
        own.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pw, ph);
        // Nothing is cached on failure, so the next draw of this string tries again.
        if (!own.texture) return nullptr;
        configure(own.texture);
        SDL_UpdateTexture(own.texture, nullptr, upload.data(), pw * 4);
        own.inv_w = 1.0f / float(pw);
        own.inv_h = 1.0f / float(ph);
        own.content_w = float(pw);
        own.content_h = float(ph);
        entry.x = 1;
        entry.y = 1;
    }
    // The eviction above may have erased entries, never the key we are adding.
    return &text_cache.emplace(text_key, entry).first->second;
}

void Canvas::Impl::text(Vec2 baseline_left, std::string_view utf8, float size, Color color, FontWeight weight) {
    const SDL_Color col = to_sdl(color);
    if (utf8.empty() || !fonts_ok || size <= 0 || col.a == 0) return;
    const int px = raster_size(size, device_scale);
    TextEntry* e = text_entry(weight, px, utf8, true);
    if (!e) return;
    e->last_used = frame;
    const CanvasTexture& tex = e->page >= 0 ? pages[size_t(e->page)].tex : e->own;
    // Marking the page as used this frame keeps later strings in the same frame from emptying it.
    if (e->page >= 0) pages[size_t(e->page)].last_used = frame;

    const float to_logical = size / float(px);
    const float left = baseline_left.x;
    // The caller gives the baseline, while the picture starts an ascent above it. `to_logical`
    // also undoes the rounding of the pixel size: 13.4 drawn at 20 pixels scales by 0.67.
    const float top = baseline_left.y - float(e->ascent) * to_logical;
    const float w = float(e->w) * to_logical, h = float(e->h) * to_logical;
    Vec2 c[4] = {device.apply({left, top}), device.apply({left + w, top}), device.apply({left + w, top + h}),
                 device.apply({left, top + h})};
    if (device.b == 0 && device.c == 0) {
        // Upright text: land on whole pixels so glyph edges stay sharp.
        const Vec2 shift{std::round(c[0].x) - c[0].x, std::round(c[0].y) - c[0].y};
        // One shift, taken from the top-left corner, moves all four, so the text keeps its size: a
        // corner at 10.4 moves everything left by 0.4.
        for (Vec2& p : c) p += shift;
    }
    if (offscreen(c, 4)) return;
    const float u0 = float(e->x) * tex.inv_w, u1 = float(e->x + e->w) * tex.inv_w;
    const float v0 = float(e->y) * tex.inv_h, v1 = float(e->y + e->h) * tex.inv_h;
    const int first = open_textured(tex, 4);
    vertices.push_back({{c[0].x, c[0].y}, col, {u0, v0}});
    vertices.push_back({{c[1].x, c[1].y}, col, {u1, v0}});
    vertices.push_back({{c[2].x, c[2].y}, col, {u1, v1}});
    vertices.push_back({{c[3].x, c[3].y}, col, {u0, v1}});
    triangle(first, first + 1, first + 2);
    triangle(first, first + 2, first + 3);
}

float Canvas::Impl::measure_text(std::string_view utf8, float size, FontWeight weight) {
    if (utf8.empty() || !fonts_ok || size <= 0) return 0;
    // Outside a frame the base scale stands in for the drawing scale, so layout can measure before
    // drawing begins.
    const int px = raster_size(size, in_frame ? device_scale : base_scale);
    const float to_logical = size / float(px);
    // A string already drawn reports its real width; otherwise the font is asked, without
    // rendering anything or filling a page.
    if (const TextEntry* e = text_entry(weight, px, utf8, false)) return float(e->w) * to_logical;
    TTF_Font* f = font(weight, px);
    if (!f) return 0;
    text_cstring.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text_cstring.c_str(), &w, &h) != 0) return 0;
    return float(w) * to_logical;
}


}  // namespace batu::platform
