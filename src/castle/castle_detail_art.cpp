/*
 * Draws dogs, seals and ladders from one picture sheet. initialize() loads the sheet and then has
 * the dog outlines traced, which needs the pixels; without a picture the drawing calls do nothing.
 * Dogs are drawn as textured triangles inside their outline, while the other frames, and a dog
 * without triangles, are drawn as plain rectangles.
 */
#include "castle/castle_detail_art.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/image_outline.h"
#include "platform/triangulate.h"

namespace batu {

namespace {

constexpr float DOG_ALPHA = 0.02f;
constexpr float DOG_SIMPLIFY = 0.8f;

// Ladder art: the cap, the repeating body and the foot, in region rows.
constexpr float LADDER_EXTRA_WIDTH = 14;
constexpr float CAP_ROWS = 26;
constexpr float CAP_ABOVE = 13;
constexpr float CAP_HEIGHT = 18;
constexpr float BODY_FIRST_ROW = 48;
constexpr float BODY_ROWS = 56;
constexpr float BODY_PIECE = 28;
// Equals CAP_HEIGHT - CAP_ABOVE, 18 - 13, so the body starts exactly where the cap ends. Change
// the three together.
constexpr float BODY_TOP_INSET = 5;
constexpr float FOOT_ROWS = 28;
// Sets both where the body stops and where the foot starts, so the two meet without a gap.
constexpr float FOOT_ABOVE = 8;
constexpr float FOOT_HEIGHT = 16;

}  // namespace

// Keeps only the largest outline of each pose, which drops stray specks in the region. A pose
// without an outline still gets an empty entry, because sprite() uses the pose number as the
// index.
std::vector<DogOutline> CastleDetailArt::trace_dogs(const platform::Image& image) {
    std::vector<DogOutline> dogs;
    for (int pose = 0; pose < CastleDetailArt::DOG_POSES; ++pose) {
        DogOutline dog;
        float largest = 0;
        for (const auto& outline :
             platform::trace_outlines(image, CastleDetailArt::REGIONS[size_t(pose)], DOG_ALPHA)) {
            const float area = platform::outline_area(outline);
            if (area > largest) {
                largest = area;
                dog.points = platform::simplify_outline(outline, DOG_SIMPLIFY);
            }
        }
        std::vector<int> scratch;
        platform::triangulate_polygon(dog.points, dog.triangles, scratch);
        dogs.push_back(std::move(dog));
    }
    return dogs;
}

namespace {

// Outlines belong to the picture, not to a chapter: every game node of the
// process shares one tracing per sheet file.
std::shared_ptr<const std::vector<DogOutline>> shared_dogs(const std::string& path, const platform::Image& image) {
    static std::map<std::string, std::shared_ptr<const std::vector<DogOutline>>> traced;
    // The path alone is the key: the first picture traced under it serves every later caller, and
    // `image` is then ignored.
    auto& entry = traced[path];
    if (!entry) entry = std::make_shared<const std::vector<DogOutline>>(CastleDetailArt::trace_dogs(image));
    return entry;
}

}  // namespace

void CastleDetailArt::initialize(const platform::Files& files) {
    path_ = files.resource_path(IMAGE);
    image_ = platform::Image::load_packaged(path_);
    prepare_dogs();
}

void CastleDetailArt::prepare_dogs() {
    if (image_) dogs_ = shared_dogs(path_, *image_);
}

const std::vector<DogOutline>& CastleDetailArt::dog_outlines() const {
    // Gives callers a valid reference even before a picture has been loaded.
    static const std::vector<DogOutline> none;
    return dogs_ ? *dogs_ : none;
}

void CastleDetailArt::sprite(platform::Canvas& canvas, int index, Vec2 bottom, float height, bool flip,
                             float angle) const {
    if (!image_ || index < 0 || index >= int(REGIONS.size())) return;
    const Rect region = REGIONS[size_t(index)];
    // Keeps the region's proportions: the standing dog, 410 by 315, drawn 63 high comes out 82
    // wide.
    const float width = height * region.w / region.h;
    canvas.push();
    // With the origin at the bottom centre, turning and mirroring both leave the standing point
    // where it is.
    canvas.translate(bottom.x, bottom.y);
    if (angle != 0) canvas.rotate(angle);
    if (flip) canvas.scale(-1, 1);
    const bool dog = index < DOG_POSES && dogs_ && !(*dogs_)[size_t(index)].triangles.empty();
    if (dog) {
        const DogOutline& outline = (*dogs_)[size_t(index)];
        points_.clear();
        uvs_.clear();
        for (Vec2 q : outline.points) {
            // Maps the region onto the same rectangle the plain branch fills: x from 0..w to
            // -width/2..width/2, y from 0..h to -height..0. The texture points stay in sheet
            // pixels.
            points_.push_back({(q.x / region.w - 0.5f) * width, (q.y / region.h - 1.0f) * height});
            uvs_.push_back({region.x + q.x, region.y + q.y});
        }
        canvas.textured_mesh(*image_, points_, uvs_, outline.triangles);
    } else {
        canvas.image(*image_, region, {-width / 2, -height, width, height});
    }
    canvas.pop();
}

void CastleDetailArt::ladder(platform::Canvas& canvas, Rect climbable, bool metal) const {
    if (!image_) return;
    const Rect art = REGIONS[metal ? METAL_LADDER : WOODEN_LADDER];
    const float width = climbable.w + LADDER_EXTRA_WIDTH;
    const float left = climbable.x + climbable.w / 2 - width / 2;
    const float top = climbable.y;
    const float bottom = climbable.bottom();
    const float body_end = bottom - FOOT_ABOVE;
    // A ladder 13 high or less gets no body, only cap and foot.
    for (float y = top + BODY_TOP_INSET; y < body_end; y += BODY_PIECE) {
        const float piece = std::min(BODY_PIECE, body_end - y);
        // The last piece takes fewer rows instead of being squeezed, so the rungs keep their
        // spacing. On a ladder 100 high the body runs from 5 to 92: three pieces of 28, then one
        // of 3 showing 6 rows.
        const float rows = BODY_ROWS * piece / BODY_PIECE;
        canvas.image(*image_, {art.x, art.y + BODY_FIRST_ROW, art.w, rows}, {left, y, width, piece});
    }
    canvas.image(*image_, {art.x, art.y, art.w, CAP_ROWS}, {left, top - CAP_ABOVE, width, CAP_HEIGHT});
    canvas.image(*image_, {art.x, art.bottom() - FOOT_ROWS, art.w, FOOT_ROWS}, {left, bottom - FOOT_ABOVE, width, FOOT_HEIGHT});
}

}  // namespace batu
