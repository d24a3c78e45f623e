/*
 * Cuts potion bottles, a portal, a waving cape and three symbols out of two packed sheets and
 * paints them on a canvas. The sheets come from initialize, and a drawing method whose sheet is
 * not loaded draws nothing. The cape takes a longer path: dog_cape_mesh bends a grid of points for
 * the given time, dog_cape mirrors and moves them to the dog, and the shared triangle list joins
 * them. Nothing here keeps time, so callers pass it in.
 */
#include "castle/fantasy_polish.h"

#include <cmath>
#include <numbers>

namespace batu {

namespace {
constexpr float POTION_HEIGHT = 70;
constexpr Color PORTAL_ASLEEP = Color::hex(0x9184b0);
constexpr int PORTAL_MOTES = 7;
constexpr Color PORTAL_MOTE{0.7f, 0.8f, 1.0f, 0.65f};
constexpr float SYMBOL_SIZE = 50;
constexpr Color SYMBOL_IDLE = Color::hex(0xb5aec0);
constexpr int CAPE = 0;
constexpr int PORTAL = 1;

// The cape's 24 quads as triangles: corners a, a + 1, a + 8, a + 7.
constexpr std::array<int, 6 * 24> cape_triangles() {
    // Four rows of six quads, at six corner numbers each, fill all 144 places. The first quad
    // gives 0, 1, 8 and 0, 8, 7.
    std::array<int, 6 * 24> out{};
    size_t k = 0;
    for (int row = 0; row < CapeMesh::ROWS - 1; ++row) {
        for (int column = 0; column < CapeMesh::COLUMNS - 1; ++column) {
            const int a = CapeMesh::COLUMNS * row + column;
            const int quad[6] = {a, a + 1, a + CapeMesh::COLUMNS + 1, a, a + CapeMesh::COLUMNS + 1, a + CapeMesh::COLUMNS};
            for (int i : quad) out[k++] = i;
        }
    }
    return out;
}
constexpr auto CAPE_TRIANGLES = cape_triangles();
}  // namespace

void FantasyPolish::initialize(const platform::Files& files) {
    image_ = platform::Image::load_packaged(files.resource_path(IMAGE));
    potions_ = platform::Image::load_packaged(files.resource_path(POTIONS));
}

// Compares squared distances in red, green and blue and ignores alpha. On a tie the earlier bottle
// wins, because only a strictly smaller distance replaces it.
int FantasyPolish::potion_for(Color liquid) {
    int best = 0;
    float nearest = 1e9f;
    for (size_t i = 0; i < POTION_COLORS.size(); ++i) {
        const Color c = POTION_COLORS[i];
        const float d = (c.r - liquid.r) * (c.r - liquid.r) + (c.g - liquid.g) * (c.g - liquid.g) +
                        (c.b - liquid.b) * (c.b - liquid.b);
        if (d < nearest) {
            nearest = d;
            best = int(i);
        }
    }
    return best;
}

void FantasyPolish::potion(platform::Canvas& canvas, Vec2 center, Color liquid) const {
    if (!potions_) return;
    const Rect src = POTION_REGIONS[size_t(potion_for(liquid))];
    const float width = POTION_HEIGHT * src.w / src.h;
    canvas.image(*potions_, src, {center.x - width / 2, center.y - POTION_HEIGHT / 2, width, POTION_HEIGHT});
}

void FantasyPolish::portal(platform::Canvas& canvas, Vec2 bottom, float height, bool active, float tick) const {
    if (!image_) return;
    const Rect src = REGIONS[PORTAL];
    const float width = height * src.w / src.h;
    canvas.image(*image_, src, {bottom.x - width / 2, bottom.y - height, width, height}, active ? WHITE : PORTAL_ASLEEP);
    if (!active) return;
    // The motes ring a point 0.44 of the height above the foot. At height 105 that is 46.2 up,
    // with a radius of about 30.
    const Vec2 centre{bottom.x, bottom.y - 0.44f * height};
    for (int i = 0; i < PORTAL_MOTES; ++i) {
        const float a = 1.8f * tick + float(i) * 2 * std::numbers::pi_v<float> / PORTAL_MOTES;
        canvas.circle({centre.x + std::cos(a) * 0.29f * height, centre.y + std::sin(a) * 0.29f * height}, 1.5f,
                      PORTAL_MOTE);
    }
}

CapeMesh FantasyPolish::dog_cape_mesh(float time) const {
    CapeMesh mesh;
    const Rect cloth = REGIONS[CAPE];
    for (int row = 0; row < CapeMesh::ROWS; ++row) {
        for (int column = 0; column < CapeMesh::COLUMNS; ++column) {
            const float u = float(column) / (CapeMesh::COLUMNS - 1);
            const float v = float(row) / (CapeMesh::ROWS - 1);
            const size_t i = size_t(CapeMesh::COLUMNS * row + column);
            // The ripple is multiplied by u, so the clasp edge at x = 12 stays still while the
            // free edge at x = -42 swings up to 4.5 either way.
            mesh.points[i] = {12 - 54 * u, -29 + 22 * v - 9 * u + 4.5f * u * std::sin(11 * time - 7 * u + 2 * v)};
            // The cloth is mirrored: its clasp edge is on the right of the picture.
            mesh.uvs[i] = {cloth.x + (1 - u) * cloth.w, cloth.y + v * cloth.h};
        }
    }
    return mesh;
}

void FantasyPolish::dog_cape(platform::Canvas& canvas, Vec2 bottom, int facing, float time) const {
    if (!image_) return;
    const CapeMesh mesh = dog_cape_mesh(time);
    // points_ is scratch space kept between calls to reuse its memory. A facing of -1 mirrors the
    // cape about the dog's feet.
    points_.assign(mesh.points.begin(), mesh.points.end());
    for (Vec2& q : points_) q = {bottom.x + q.x * float(facing), bottom.y + q.y};
    canvas.textured_mesh(*image_, points_, mesh.uvs, CAPE_TRIANGLES);
}

void FantasyPolish::symbol(platform::Canvas& canvas, int index, Vec2 center, bool selected) const {
    if (!image_ || index < 0 || index > 2) return;
    // Symbols run backwards through the regions: 0 takes region 4 and 2 takes region 2. An index
    // of 3 would reach the portal, hence the range check.
    const Rect src = REGIONS[size_t(4 - index)];
    canvas.image(*image_, src, {center.x - SYMBOL_SIZE / 2, center.y - SYMBOL_SIZE / 2, SYMBOL_SIZE, SYMBOL_SIZE},
                 selected ? WHITE : SYMBOL_IDLE);
}

}  // namespace batu
