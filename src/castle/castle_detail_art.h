// Chapter four's detail art that every chapter shares: the shepherd dog's four
// poses cut out along their outlines, two wax seals, and the wooden and metal
// ladders every climbable ladder is drawn with.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"

namespace batu {

// A dog pose's silhouette in region coordinates, and its triangles.
struct DogOutline {
    std::vector<Vec2> points;
    std::vector<int> triangles;
};

class CastleDetailArt {
public:
    enum Frame { DOG_STANDING = 0, DOG_RUNNING_1, DOG_RUNNING_2, DOG_BITING, SEAL_1, SEAL_2, WOODEN_LADDER, METAL_LADDER };
    static constexpr const char* IMAGE = "assets/chapter4/companion-seals-ladders-v1.png";
    static constexpr std::array<Rect, 8> REGIONS = {{
        {20, 60, 410, 315},
        {430, 120, 495, 230},
        {905, 106, 415, 252},
        {1330, 106, 430, 262},
        {42, 467, 370, 375},
        {493, 479, 370, 353},
        {1023, 382, 170, 475},
        {1461, 378, 177, 479},
    }};
    static constexpr int DOG_POSES = 4;

    void initialize(const platform::Files& files);
    // Traces the dog poses' outlines; done once per process and shared.
    void prepare_dogs();
    // The tracing itself, from the sheet's pixels.
    static std::vector<DogOutline> trace_dogs(const platform::Image& sheet);

    // A frame standing on `bottom`, `height` high, turned by `angle` about its bottom centre.
    void sprite(platform::Canvas& canvas, int index, Vec2 bottom, float height, bool flip = false,
                float angle = 0) const;
    // A ladder over the climbable rectangle.
    void ladder(platform::Canvas& canvas, Rect climbable, bool metal) const;

    const std::vector<DogOutline>& dog_outlines() const;

private:
    std::string path_;
    std::shared_ptr<const platform::Image> image_;
    std::shared_ptr<const std::vector<DogOutline>> dogs_;
    mutable std::vector<Vec2> points_;  // reused by every dog drawn
    mutable std::vector<Vec2> uvs_;
};

}  // namespace batu
