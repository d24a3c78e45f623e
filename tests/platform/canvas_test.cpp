/*
 * Draws with the software canvas and reads pixels back to check them. Each fixture test gets its
 * own session and canvas, begins a frame, draws, and then compares single pixels with an expected
 * colour or measures the box that the ink covers. Until a test sets another output size, one
 * canvas unit is one pixel of a 960 x 540 picture, so probe points follow directly from the
 * drawing calls. Tests that loop over cases begin a new frame for each, which also drops the
 * transform and clips of the case before. The last test renders a picture for the eye and is
 * skipped unless asked for.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas_backend.h"
#include "platform/sdl_session.h"

namespace batu::platform {
namespace {

// The text tests need these two files at these paths; without them with_fonts() fails its check.
constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float PI = 3.14159265f;

constexpr Color BG = Color::hex(0x203040);
constexpr Color INK = Color::hex(0x40e080);
constexpr Color RED = Color::hex(0xff0000);
constexpr Color BLUE = Color::hex(0x0000ff);

::testing::AssertionResult near(Color got, Color want, float tol = 0.03f) {
    // Alpha is compared too. A tolerance of 0.03 is about 7 steps of an 8-bit channel, so rounding
    // passes: 0x80 / 255 = 0.502 counts as 0.5.
    const bool ok = std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol &&
                    std::fabs(got.b - want.b) <= tol && std::fabs(got.a - want.a) <= tol;
    if (ok) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "got (%.3f %.3f %.3f %.3f), want (%.3f %.3f %.3f %.3f)", got.r, got.g, got.b,
                  got.a, want.r, want.g, want.b, want.a);
    return ::testing::AssertionFailure() << text;
}

// Box of the pixels in `area` that differ clearly from the background.
struct InkBox {
    // The box starts inside out, so the first ink pixel sets all four edges and x1 stays negative
    // when there is none. Edges are inclusive: x0 = 100 and x1 = 109 is a width of 10.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
    int width() const { return x1 - x0 + 1; }
};

// Scans the picture that read_image() returns, taking `area` as image pixels, so it matches canvas
// coordinates only while one unit is one pixel. A pixel counts when its red, green and blue
// differences add up to 0.3 or more. White on BG differs by about 2.4 in full, so edge pixels with
// less than about an eighth of coverage are left out.
InkBox ink(Canvas& canvas, Rect area, Color background) {
    const auto img = canvas.read_image();
    InkBox box;
    for (int y = int(area.y); y < int(area.bottom()); ++y) {
        for (int x = int(area.x); x < int(area.right()); ++x) {
            const Color p = img->pixel(x, y);
            const float diff = std::fabs(p.r - background.r) + std::fabs(p.g - background.g) +
                               std::fabs(p.b - background.b);
            if (diff < 0.3f) continue;
            box.x0 = std::min(box.x0, x);
            box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y);
            box.y1 = std::max(box.y1, y);
        }
    }
    return box;
}

// 8 x 4: left half red, right half blue.
std::shared_ptr<Image> two_tone() {
    std::vector<uint32_t> px(8 * 4);
    for (int y = 0; y < 4; ++y) {
        // Pixels are stored row by row as 0xAARRGGBB.
        for (int x = 0; x < 8; ++x) px[size_t(y * 8 + x)] = x < 4 ? 0xffff0000 : 0xff0000ff;
    }
    return std::make_shared<Image>(8, 4, std::move(px));
}

std::shared_ptr<Image> solid(uint32_t argb, int w = 4, int h = 4) {
    return std::make_shared<Image>(w, h, std::vector<uint32_t>(size_t(w * h), argb));
}

class CanvasTest : public ::testing::Test {
protected:
    void with_fonts() {
        set_canvas_fonts(canvas(), FONT, BOLD_FONT);
        // ASSERT_TRUE returns without a value, which is why this helper is void.
        ASSERT_TRUE(canvas().has_font());
    }
    Canvas& canvas() { return *canvas_; }

    // Declared before the canvas, so the session exists when the canvas is made and outlives it.
    SdlSession session_{true};
    std::unique_ptr<Canvas> canvas_ = make_software_canvas();
};

struct Probe {
    Vec2 at;
    bool filled;
};

// A probe that is not `filled` must show BG itself, so the frame has to be begun with BG and the
// shape drawn in one flat colour.
void expect_probes(Canvas& canvas, const std::vector<Probe>& probes, Color fill, const char* name) {
    for (const Probe& p : probes) {
        const Color got = canvas.read_pixel(int(p.at.x), int(p.at.y));
        EXPECT_TRUE(near(got, p.filled ? fill : BG)) << name << " at (" << p.at.x << ", " << p.at.y << ")";
    }
}

TEST_F(CanvasTest, FilledRectCoversExactlyItsArea) {
    canvas().begin_frame(BG);
    canvas().rect({100, 100, 50, 20}, INK);
    // The area is half open: x runs from 100 to 149 and y from 100 to 119, so columns 99 and 150
    // and rows 99 and 120 stay clear. The last two probes look for stray ink far away.
    expect_probes(canvas(),
                  {{{125, 110}, true},
                   {{100, 100}, true},
                   {{149, 119}, true},
                   {{99, 110}, false},
                   {{150, 110}, false},
                   {{125, 99}, false},
                   {{125, 120}, false},
                   {{5, 5}, false},
                   {{955, 535}, false}},
                  INK, "rect");
}

TEST_F(CanvasTest, TransformsMoveShapes) {
    struct Case {
        const char* name;
        std::function<void(Canvas&)> transform;
        std::vector<Probe> probes;  // for the rect (0, 0, 20, 10)
    };
    const std::vector<Case> cases = {
        {"translate", [](Canvas& c) { c.translate(100, 50); }, {{{110, 55}, true}, {{5, 5}, false}}},
        {"rotate a quarter turn clockwise",
         [](Canvas& c) {
             c.translate(100, 100);
             // With y pointing down, (x, y) lands on (100 - y, 100 + x). The 20 x 10 rect
             // therefore covers x 90 to 100 and y 100 to 120, which holds (95, 115).
             c.rotate(PI / 2);
         },
         {{{95, 115}, true}, {{110, 105}, false}, {{105, 95}, false}}},
        {"scale",
         [](Canvas& c) {
             c.translate(200, 200);
             // The later call acts first on the shape: it is scaled to 60 x 20 and then moved,
             // covering x 200 to 260 and y 200 to 220.
             c.scale(3, 2);
         },
         {{{255, 215}, true}, {{265, 205}, false}, {{205, 222}, false}}},
        {"mirror",
         [](Canvas& c) {
             c.translate(300, 100);
             c.scale(-1, 1);
         },
         {{{285, 105}, true}, {{305, 105}, false}}},
        {"pop restores",
         [](Canvas& c) {
             c.push();
             c.translate(500, 0);
             c.pop();
         },
         {{{5, 5}, true}, {{505, 5}, false}}},
        {"nested push keeps the outer transform",
         [](Canvas& c) {
             c.translate(400, 0);
             c.push();
             c.scale(5, 5);
             c.pop();
             // Moves on from the outer translate, so the rect starts at (400, 300). Had the scale
             // survived the pop, this step would be 1500 rows and the rect would leave the canvas.
             c.translate(0, 300);
         },
         {{{415, 305}, true}, {{450, 305}, false}}},
    };
    for (const Case& c : cases) {
        canvas().begin_frame(BG);
        c.transform(canvas());
        canvas().rect({0, 0, 20, 10}, INK);
        expect_probes(canvas(), c.probes, INK, c.name);
    }
}

TEST_F(CanvasTest, BeginFrameResetsTheTransform) {
    canvas().begin_frame(BG);
    canvas().translate(300, 300);
    canvas().push();
    // The push above has no pop, so the reset must not depend on balanced calls.
    canvas().begin_frame(BG);
    canvas().rect({0, 0, 10, 10}, INK);
    expect_probes(canvas(), {{{5, 5}, true}, {{305, 305}, false}}, INK, "after new frame");
}

TEST_F(CanvasTest, ImagesMapSourceToDestination) {
    const auto img = two_tone();
    canvas().begin_frame(BG);
    // The source is given in picture pixels and the destination in canvas units. Here 8 pixels
    // spread over 200 units, 25 each, so red turns to blue at x = 200.
    canvas().image(*img, {0, 0, 8, 4}, {100, 100, 200, 40});
    // Negative width: drawn left of x = 500, its left (red) column on the right.
    canvas().image(*img, {0, 0, 8, 4}, {500, 100, -200, 40});
    // A sub-rectangle of the picture: only the blue half.
    canvas().image(*img, {4, 0, 4, 4}, {600, 200, 100, 40});
    // Rotated picture: its left half ends up below.
    canvas().push();
    canvas().translate(800, 300);
    canvas().rotate(PI / 2);
    // Under this transform (x, y) lands on (800 - y, 300 + x), so the picture covers x 720 to 800,
    // red from y 300 to 380 and blue from 380 to 460.
    canvas().image(*img, {0, 0, 8, 4}, {0, 0, 160, 80});
    canvas().pop();

    EXPECT_TRUE(near(canvas().read_pixel(95, 120), BG));
    EXPECT_TRUE(near(canvas().read_pixel(110, 120), RED));
    EXPECT_TRUE(near(canvas().read_pixel(290, 120), BLUE));
    EXPECT_TRUE(near(canvas().read_pixel(320, 120), BLUE));
    EXPECT_TRUE(near(canvas().read_pixel(490, 120), RED));
    EXPECT_TRUE(near(canvas().read_pixel(505, 120), BG));
    // Probes right at the cut. This pixel falls at source x 4 + 5.5 / 25 = 4.22, nearer the cut
    // than the middle of column 4, where plain bilinear filtering would mix in about 28% of red
    // column 3. Pure blue shows that sampling stays within the source rectangle.
    EXPECT_TRUE(near(canvas().read_pixel(605, 220), BLUE));
    EXPECT_TRUE(near(canvas().read_pixel(695, 220), BLUE));
    EXPECT_TRUE(near(canvas().read_pixel(760, 310), RED));
    EXPECT_TRUE(near(canvas().read_pixel(760, 450), BLUE));
}

TEST_F(CanvasTest, TintMultipliesAndAlphaBlends) {
    const auto white = solid(0xffffffff);
    const auto half = solid(0x80ffffff);
    canvas().begin_frame(BLACK);
    canvas().image(*white, {0, 0, 4, 4}, {0, 0, 100, 100}, {0.5f, 1, 0.25f, 1});
    // The tint multiplies the colour and the picture's own alpha of 0x80 stays, so black beneath
    // gives about half red.
    canvas().image(*half, {0, 0, 4, 4}, {200, 0, 100, 100}, RED);
    canvas().rect({400, 0, 100, 100}, BLUE);
    // A quarter of red over blue: 0.25 * red + 0.75 * blue, the (0.25, 0, 0.75) checked below.
    canvas().rect({400, 0, 100, 100}, RED.with_alpha(0.25f));
    canvas().rect({600, 0, 100, 100}, RED.with_alpha(0));

    EXPECT_TRUE(near(canvas().read_pixel(50, 50), {0.5f, 1, 0.25f, 1}));
    EXPECT_TRUE(near(canvas().read_pixel(250, 50), {0.5f, 0, 0, 1}));
    EXPECT_TRUE(near(canvas().read_pixel(450, 50), {0.25f, 0, 0.75f, 1}));
    EXPECT_TRUE(near(canvas().read_pixel(650, 50), BLACK));
}

TEST_F(CanvasTest, ScaledSpritesHaveNoDarkFringe) {
    // Red centre in a ring of transparent black, blown up over white: the soft
    // edge must fade from red to white, never through grey.
    std::vector<uint32_t> px(6 * 6, 0x00000000);
    for (int y = 2; y < 4; ++y) {
        for (int x = 2; x < 4; ++x) px[size_t(y * 6 + x)] = 0xffff0000;
    }
    const Image sprite(6, 6, std::move(px));
    canvas().begin_frame(WHITE);
    // Each source pixel becomes 40 units wide, so the filtered edges are broad enough to sample.
    canvas().image(sprite, {0, 0, 6, 6}, {100, 100, 240, 240});
    int soft = 0;
    for (int x = 100; x < 340; ++x) {
        const Color p = canvas().read_pixel(x, 220);
        // Halfway along the edge, filtering colours already multiplied by alpha gives (0.5, 0, 0)
        // with alpha 0.5, and over white that is (1, 0.5, 0.5). Filtering plain colours would mix
        // red with the hidden black, then apply alpha again, and red would fall to 0.25 + 0.5 =
        // 0.75.
        EXPECT_GT(p.r, 0.95f) << "x " << x;
        // Green is 0 in the red centre and 1 on the white, so values in between mark the soft
        // edge. Unfiltered scaling would have none.
        if (p.g > 0.1f && p.g < 0.9f) ++soft;
    }
    EXPECT_GT(soft, 10);  // it really is filtered
}

TEST_F(CanvasTest, ShapesFillWhereExpected) {
    // The notch lies right of x = 140 and below y = 340; the probe at (170, 370) sits in it,
    // inside the bounding box but outside the shape.
    const std::vector<Vec2> l_shape = {{100, 300}, {200, 300}, {200, 340}, {140, 340}, {140, 400}, {100, 400}};
    const std::vector<Vec2> l_reversed(l_shape.rbegin(), l_shape.rend());
    // At width 12 the outer corner reaches towards (406, 444). The probe at (404, 446) lies beyond
    // a bevel cut between the two outer edges, so the joint itself must be filled.
    const std::vector<Vec2> corner = {{300, 450}, {400, 450}, {400, 530}};
    // The probes at (560, 436) and (620, 504) lie 4 units past the tips, within the half width of
    // 5.
    const std::vector<Vec2> zigzag = {{500, 500}, {560, 440}, {620, 500}, {680, 440}};
    // Serves as a filled polygon and as a closed outline. In the outline the probe at (725, 140)
    // is the middle of the edge from the last point back to the first, which only the closing flag
    // draws.
    const std::vector<Vec2> triangle = {{700, 100}, {800, 100}, {750, 180}};

    struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
        std::vector<Probe> probes;
    };
    // Probes sit a few units on either side of each edge. The circle has radius 50, so (200, 246)
    // is in and (240, 240), about 57 away, is out. Lines reach half their width to each side, 295
    // to 305 here, and stop at their end points, so (495, 300) is clear. Arc angles start at +x
    // and turn towards +y, which is down, so 0 to PI is the lower half. A rect outline straddles
    // the edge: width 4 around y = 100 covers 98 to 102.
    const std::vector<Case> cases = {
        {"circle",
         [](Canvas& c) { c.circle({200, 200}, 50, INK); },
         {{{200, 200}, true}, {{200, 246}, true}, {{154, 200}, true}, {{200, 254}, false}, {{240, 240}, false}}},
        {"ellipse",
         [](Canvas& c) { c.ellipse({400, 200}, 80, 20, INK); },
         {{{470, 200}, true}, {{400, 215}, true}, {{400, 225}, false}, {{485, 200}, false}}},
        {"concave polygon",
         [&](Canvas& c) { c.polygon(l_shape, INK); },
         {{{120, 380}, true}, {{180, 320}, true}, {{120, 320}, true}, {{170, 370}, false}, {{210, 320}, false}}},
        {"concave polygon, other winding",
         [&](Canvas& c) { c.polygon(l_reversed, INK); },
         {{{120, 380}, true}, {{180, 320}, true}, {{170, 370}, false}}},
        {"convex polygon",
         [&](Canvas& c) { c.polygon(triangle, INK); },
         {{{750, 130}, true}, {{710, 170}, false}, {{790, 170}, false}}},
        {"line has its width",
         [](Canvas& c) { c.line({500, 300}, {700, 300}, 10, INK); },
         {{{600, 300}, true}, {{600, 304}, true}, {{600, 295}, true}, {{600, 307}, false}, {{600, 292}, false},
          {{495, 300}, false}}},
        {"diagonal line",
         [](Canvas& c) { c.line({500, 100}, {600, 200}, 8, INK); },
         {{{550, 150}, true}, {{552, 148}, true}, {{560, 140}, false}}},
        {"thick polyline fills its corner",
         [&](Canvas& c) { c.polyline(corner, 12, INK); },
         {{{350, 450}, true}, {{400, 490}, true}, {{404, 446}, true}, {{350, 470}, false}, {{415, 450}, false}}},
        {"sharp polyline joints have no gap",
         [&](Canvas& c) { c.polyline(zigzag, 10, INK); },
         {{{560, 436}, true}, {{620, 504}, true}, {{560, 470}, false}}},
        {"closed polyline",
         [&](Canvas& c) { c.polyline(triangle, 6, INK, true); },
         {{{750, 100}, true}, {{725, 140}, true}, {{775, 140}, true}, {{750, 130}, false}}},
        {"lower half arc",
         [](Canvas& c) { c.arc({800, 300}, 40, 0, PI, 6, INK); },
         {{{800, 340}, true}, {{840, 302}, true}, {{760, 302}, true}, {{800, 260}, false}, {{800, 300}, false}}},
        {"full ring",
         [](Canvas& c) { c.arc({800, 300}, 40, 0, 2 * PI, 6, INK); },
         {{{800, 340}, true}, {{800, 260}, true}, {{800, 300}, false}, {{800, 350}, false}}},
        {"rect outline",
         [](Canvas& c) { c.rect_outline({300, 100, 100, 60}, 4, INK); },
         {{{300, 130}, true}, {{350, 159}, true}, {{298, 98}, true}, {{350, 130}, false}, {{350, 105}, false}}},
    };
    for (const Case& c : cases) {
        canvas().begin_frame(BG);
        c.draw(canvas());
        expect_probes(canvas(), c.probes, INK, c.name);
    }
}

TEST_F(CanvasTest, TranslucentShapesDoNotDoubleBlend) {
    // Overlapping triangles inside one shape would show darker seams.
    const std::vector<Vec2> path = {{100, 100}, {300, 100}, {300, 300}, {120, 260}};
    canvas().begin_frame(BLACK);
    canvas().polyline(path, 20, WHITE.with_alpha(0.5f), true);
    canvas().rect_outline({500, 100, 200, 100}, 20, WHITE.with_alpha(0.5f));
    // White at alpha 0.5 over black gives 0.5 when blended once; a pixel covered twice would reach
    // 0.75. The probes take corners, where strokes meet, as well as plain edges.
    const Color half{0.5f, 0.5f, 0.5f, 1};
    for (Vec2 p : std::vector<Vec2>{{200, 100}, {300, 100}, {300, 200}, {500, 100}, {700, 200}, {600, 100}}) {
        EXPECT_TRUE(near(canvas().read_pixel(int(p.x), int(p.y)), half)) << p.x << ", " << p.y;
    }
}

TEST_F(CanvasTest, RoundedBoxKeepsCornersClearAndBorderOnEdge) {
    struct Case {
        const char* name;
        float radius;
        std::vector<Probe> fill;
        std::vector<Probe> border;
    };
    // The border lies inside the box, so row 300 and row 399 are both red. With radius 30 the
    // corner arc is centred on (330, 330), and (303, 303) is about 38 away, hence clear. A radius
    // of 500 is cut to half the shorter side, 50: (310, 310) is then about 57 from the centre at
    // (350, 350) and clear as well.
    const std::vector<Case> cases = {
        {"rounded",
         30,
         {{{400, 350}, true}, {{303, 303}, false}, {{497, 397}, false}, {{497, 303}, false}, {{303, 397}, false}},
         {{{400, 300}, true}, {{300, 350}, true}, {{499, 350}, true}, {{400, 399}, true}}},
        {"radius clamps to a pill",
         500,
         {{{400, 350}, true}, {{310, 310}, false}, {{490, 390}, false}},
         {{{400, 300}, true}, {{301, 350}, true}, {{499, 350}, true}}},
    };
    for (const Case& c : cases) {
        canvas().begin_frame(BG);
        canvas().rounded_box({300, 300, 200, 100}, c.radius, BLUE, RED, 4);
        expect_probes(canvas(), c.fill, BLUE, c.name);
        expect_probes(canvas(), c.border, RED, c.name);
    }
}

TEST_F(CanvasTest, TextDrawsAboveItsBaselineAsWideAsMeasured) {
    with_fonts();
    canvas().begin_frame(BG);
    const float width = canvas().measure_text("HAMBURG", 32);
    canvas().text({100, 200}, "HAMBURG", 32, WHITE);
    const InkBox box = ink(canvas(), {50, 100, 500, 150}, BG);
    ASSERT_FALSE(box.empty());
    EXPECT_LE(box.y1, 200);  // capitals sit on the baseline
    EXPECT_GE(box.y1, 197);
    EXPECT_GE(box.y0, 200 - 32);
    EXPECT_NEAR(box.y1 - box.y0 + 1, 23, 3);  // cap height of a 32 px font
    EXPECT_NEAR(box.x0, 100, 4);
    // x1 is the last inked column, so x1 + 1 is the right edge to compare with the measured
    // advance. The tolerance covers the blank margins around the letters.
    EXPECT_NEAR(float(box.x1 + 1), 100 + width, 4);
}

TEST_F(CanvasTest, TextMeasuresConsistently) {
    with_fonts();
    const float half = canvas().measure_text("HHHH", 20);
    const float whole = canvas().measure_text("HHHHHHHH", 20);
    EXPECT_GT(half, 0);
    EXPECT_NEAR(whole, 2 * half, 1.5f);
    EXPECT_GT(canvas().measure_text("HHHH", 20, FontWeight::bold), half);
    EXPECT_NEAR(canvas().measure_text("HHHH", 40), 2 * half, 2);
    EXPECT_EQ(canvas().measure_text("", 20), 0);

    // Measuring before and after the string is rasterised gives the same width.
    canvas().begin_frame(BG);
    const float before = canvas().measure_text("Kale 7", 24);
    canvas().text({10, 50}, "Kale 7", 24, WHITE);
    // Compared exactly, since a layout worked out before drawing must still hold afterwards.
    EXPECT_EQ(canvas().measure_text("Kale 7", 24), before);
}

TEST_F(CanvasTest, TextFollowsTheTransformAndTint) {
    with_fonts();
    canvas().begin_frame(BG);
    const float width = canvas().measure_text("HHH", 20);
    canvas().push();
    canvas().scale(2, 2);
    // Logical widths do not change with the scale; only the pixels do.
    EXPECT_NEAR(canvas().measure_text("HHH", 20), width, 1);
    // Given in logical units: the scale puts the start at pixel (100, 200), so the baseline is
    // expected at row 200.
    canvas().text({50, 100}, "HHH", 20, RED);
    canvas().pop();
    const InkBox box = ink(canvas(), {0, 100, 400, 120}, BG);
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR(box.x0, 100, 6);
    EXPECT_NEAR(box.y1, 200, 2);
    EXPECT_NEAR(float(box.width()), 2 * width, 12);
    // Two pixels in from the left edge at mid height is inside the first stem of the H, away from
    // its soft edge. Low green there shows the red tint, as white text would have green near 1.
    const Color mid = canvas().read_pixel(box.x0 + 2, (box.y0 + box.y1) / 2);
    EXPECT_GT(mid.r, 0.8f);
    EXPECT_LT(mid.g, 0.3f);
}

TEST_F(CanvasTest, TurkishLettersRender) {
    with_fonts();
    // In UTF-8 each of these twelve letters takes two bytes, so the text must be decoded and not
    // drawn byte by byte.
    const char* turkish = "İı Şş Ğğ Üü Öö Çç";
    EXPECT_GT(canvas().measure_text(turkish, 24), 100);
    canvas().begin_frame(BG);
    canvas().text({100, 100}, turkish, 24, WHITE);
    const InkBox box = ink(canvas(), {50, 40, 600, 100}, BG);
    ASSERT_FALSE(box.empty());
    EXPECT_LT(box.y0, 100 - 20);  // the dot of İ and the breve of Ğ rise above the capitals
    EXPECT_GT(box.y1, 100 + 2);   // the cedillas hang below the baseline
}

TEST_F(CanvasTest, TextWithoutFontsOrContentDrawsNothing) {
    EXPECT_FALSE(canvas().has_font());
    EXPECT_EQ(canvas().measure_text("HHH", 20), 0);
    canvas().begin_frame(BG);
    canvas().text({100, 100}, "HHH", 20, WHITE);
    EXPECT_TRUE(ink(canvas(), {0, 0, 300, 200}, BG).empty());

    set_canvas_fonts(canvas(), "/nonexistent/font.ttf", "/nonexistent/bold.ttf");
    EXPECT_FALSE(canvas().has_font());

    // A failed attempt must not stand in the way of loading valid fonts later.
    with_fonts();
    canvas().begin_frame(BG);
    canvas().text({100, 100}, "", 20, WHITE);
    EXPECT_TRUE(ink(canvas(), {0, 0, 300, 200}, BG).empty());
}

TEST_F(CanvasTest, ManyDifferentStringsKeepDrawing) {
    // Large strings fill the text atlas quickly, so old ones must make room.
    with_fonts();
    for (int i = 0; i < 300; ++i) {
        canvas().begin_frame(BG);
        canvas().text({20, 120}, "Score " + std::to_string(i), 100, WHITE);
        // This string is the same in every frame and must stay drawable while the changing scores
        // push others out.
        canvas().text({20, 300}, "BATU", 60, WHITE);
        // Reads the picture back on a sample of frames only: 0, 50, 100 and so on to 250, and the
        // last one.
        if (i % 50 == 0 || i == 299) {
            EXPECT_FALSE(ink(canvas(), {20, 20, 900, 110}, BG).empty()) << "frame " << i;
            EXPECT_FALSE(ink(canvas(), {20, 240, 300, 70}, BG).empty()) << "frame " << i;
        }
        EXPECT_LE(canvas().submissions(), 2) << "frame " << i;
    }
    // The very first string comes back after it was pushed out.
    canvas().begin_frame(BG);
    canvas().text({20, 120}, "Score 0", 100, WHITE);
    const InkBox box = ink(canvas(), {0, 0, 960, 200}, BG);
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR(float(box.x1 + 1), 20 + canvas().measure_text("Score 0", 100), 8);

    // Wider than an atlas page: drawn all the same.
    canvas().begin_frame(BG);
    // The string is also wider than the canvas. It must start near x = 20 and still show ink
    // beyond x = 940, so it may not be dropped or cut short.
    canvas().text({20, 400}, "WWWWWWWWWWWWWW", 150, WHITE);
    const InkBox wide = ink(canvas(), {0, 250, 960, 160}, BG);
    ASSERT_FALSE(wide.empty());
    EXPECT_LT(wide.x0, 40);
    EXPECT_GT(wide.x1, 940);
}

TEST_F(CanvasTest, BatchesSharedTexturesIntoFewSubmissions) {
    with_fonts();
    canvas().begin_frame(BG);
    for (int i = 0; i < 100; ++i) canvas().rect({float(i * 9), 10, 8, 8}, INK);
    // What is drawn may wait in a batch, so the flush comes before the count is read.
    // begin_frame() starts the count again, as the later blocks rely on.
    canvas().flush();
    EXPECT_EQ(canvas().submissions(), 1);

    // Shapes interleaved with one picture still go out together, and keep their colours.
    const auto img = two_tone();
    canvas().begin_frame(BG);
    for (int i = 0; i < 20; ++i) {
        canvas().rect({float(i * 40), 100, 10, 10}, INK);
        canvas().image(*img, {0, 0, 8, 4}, {float(i * 40 + 15), 100, 16, 8});
        canvas().circle({float(i * 40 + 5), 150}, 5, INK);
    }
    canvas().flush();
    EXPECT_EQ(canvas().submissions(), 1);
    // Step 10 of the loop: its rect starts at x = 400, its circle is centred on (405, 150) and its
    // picture covers 415 to 431, red up to 423.
    EXPECT_TRUE(near(canvas().read_pixel(405, 105), INK));
    EXPECT_TRUE(near(canvas().read_pixel(405, 150), INK));
    EXPECT_TRUE(near(canvas().read_pixel(416, 104), RED));

    // So do labels on boxes.
    canvas().begin_frame(BG);
    for (int i = 0; i < 30; ++i) {
        // Integer division and remainder lay the 30 boxes out in 6 columns and 5 rows.
        canvas().rounded_box({float(i % 6) * 150, float(i / 6) * 100, 140, 40}, 8, BLUE, WHITE, 2);
        canvas().text({float(i % 6) * 150 + 10, float(i / 6) * 100 + 30}, "Label " + std::to_string(i), 18, WHITE);
    }
    canvas().flush();
    EXPECT_EQ(canvas().submissions(), 1);
    // Right of the first label and left of the 2 unit border at 138 to 140, so only the fill can
    // show here.
    EXPECT_TRUE(near(canvas().read_pixel(135, 20), BLUE));
}

TEST_F(CanvasTest, LetterboxMapsDevicePixelsToTheCanvas) {
    set_canvas_output(canvas(), 1920, 1080);
    const Vec2 mid = device_to_canvas(canvas(), {960, 540});
    EXPECT_FLOAT_EQ(mid.x, 480);
    EXPECT_FLOAT_EQ(mid.y, 270);

    // Square output: the canvas is as wide as the output, centred between bars.
    set_canvas_output(canvas(), 1000, 1000);
    const float scale = 1000.0f / 960;
    // The picture is 540 * 1000 / 960 = 562.5 pixels high, which leaves (1000 - 562.5) / 2 =
    // 218.75 above and below.
    const float bar = (1000 - 540 * scale) / 2;
    const Vec2 top_left = device_to_canvas(canvas(), {0, bar});
    const Vec2 bottom_right = device_to_canvas(canvas(), {1000, 1000 - bar});
    EXPECT_NEAR(top_left.x, 0, 1e-3);
    EXPECT_NEAR(top_left.y, 0, 1e-3);
    EXPECT_NEAR(bottom_right.x, 960, 1e-3);
    EXPECT_NEAR(bottom_right.y, 540, 1e-3);

    canvas().begin_frame(WHITE);
    canvas().rect({0, 0, 96, 54}, RED);
    EXPECT_TRUE(near(canvas().read_pixel(48, 27), RED));
    EXPECT_TRUE(near(canvas().read_pixel(480, 270), WHITE));
    EXPECT_TRUE(near(canvas().read_pixel(959, 539), WHITE));
    // read_pixel() takes canvas coordinates, also outside the picture: y = -100 is output row
    // 218.75 - 104.2, about 114, within the upper bar.
    EXPECT_TRUE(near(canvas().read_pixel(480, -100), BLACK));  // in the bar above
    EXPECT_TRUE(near(canvas().read_pixel(480, 640), BLACK));   // and below
    const auto shot = canvas().read_image();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 1000);
    // read_image() returns the picture without its bars but in output pixels, so 562.5 rows come
    // out as about 563. Pixel (10, 10) is red below for the same reason; with the bars included it
    // would be black.
    EXPECT_NEAR(shot->height(), 563, 1);
    EXPECT_TRUE(near(shot->pixel(10, 10), RED));
}

TEST_F(CanvasTest, NothingReachesTheLetterboxBars) {
    // Wide: bars left and right; tall: above and below.
    struct Case {
        int w, h;
        Vec2 in_bar;
    };
    // `in_bar` is in output pixels. At 1200 x 540 the scale is 1 and each side bar is 120 wide, so
    // x = 60 and x = 1140 are in them. At 600 x 900 the scale is 0.625, the picture is 337.5 high
    // and the bars are about 281.
    const Case cases[] = {
        {1200, 540, {60, 270}}, {1200, 540, {1140, 10}}, {600, 900, {300, 100}}, {600, 900, {5, 890}}};
    for (const Case& c : cases) {
        set_canvas_output(canvas(), c.w, c.h);
        // The second frame shows whether anything left by the first one reaches the bars.
        for (int frame = 0; frame < 2; ++frame) {
            canvas().begin_frame(BG);
            // Scenery wider than the picture, a shade over all of it, a line and a picture across its edge.
            canvas().rect({-400, -400, 1760, 1340}, INK);
            canvas().rect({0, 0, 960, 540}, BLACK.with_alpha(0.5f));
            canvas().line({-300, 270}, {1260, 270}, 40, RED);
            canvas().image(*solid(0xff0000ff), {0, 0, 4, 4}, {900, -200, 300, 900});
            canvas().flush();
        }
        // Unlike read_image(), this returns the whole output with its bars, hence the width check.
        const auto output = read_canvas_output(canvas());
        ASSERT_NE(output, nullptr);
        ASSERT_EQ(output->width(), c.w);
        EXPECT_TRUE(near(output->pixel(int(c.in_bar.x), int(c.in_bar.y)), BLACK))
            << c.w << "x" << c.h << " at (" << c.in_bar.x << ", " << c.in_bar.y << ")";
        // Black at alpha 0.5 halves the ink. The point is clear of the red line, which covers y
        // 250 to 290, and of the picture from x = 900 on.
        EXPECT_TRUE(near(canvas().read_pixel(480, 100), {INK.r / 2, INK.g / 2, INK.b / 2, 1}));  // shaded, inside
    }
}

// Clips: the ink of a rect over the whole canvas shows where drawing may land.
TEST_F(CanvasTest, ClipsKeepDrawingInsideAndNestByIntersecting) {
    struct Case {
        const char* name;
        std::function<void(Canvas&)> clip;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"one clip",
         [](Canvas& c) { c.push_clip({100, 100, 200, 100}); },
         {{{100, 100}, true}, {{299, 199}, true}, {{99, 150}, false}, {{300, 150}, false}, {{150, 99}, false},
          {{150, 200}, false}}},
        {"nested clips intersect",
         [](Canvas& c) {
             c.push_clip({100, 100, 200, 100});
             // The overlap runs from x 250 to 300 and y 100 to 150; the probes stand on both sides
             // of each edge.
             c.push_clip({250, 50, 200, 100});
         },
         {{{250, 100}, true}, {{299, 149}, true}, {{249, 120}, false}, {{300, 120}, false}, {{260, 99}, false},
          {{260, 150}, false}}},
        {"clips apart leave nothing",
         [](Canvas& c) {
             c.push_clip({0, 0, 100, 100});
             // An empty overlap must hide everything and not be taken for having no clip.
             c.push_clip({200, 200, 50, 50});
         },
         {{{50, 50}, false}, {{220, 220}, false}}},
        {"a pop gives back the clip around",
         [](Canvas& c) {
             c.push_clip({100, 100, 200, 100});
             c.push_clip({0, 0, 10, 10});
             c.pop_clip();
         },
         {{{150, 150}, true}, {{5, 5}, false}, {{350, 150}, false}}},
        {"the clip follows the transform",
         [](Canvas& c) {
             c.translate(50, 20);
             c.scale(2, 2);
             c.push_clip({0, 0, 50, 40});
             // Restores the transform but not the clip, which was fixed in place when pushed: x 50
             // to 150 and y 20 to 100. The rect that follows is drawn untransformed.
             c.pop();
         },
         {{{50, 20}, true}, {{149, 99}, true}, {{49, 50}, false}, {{150, 50}, false}, {{100, 100}, false}}},
        {"more pops than pushes",
         [](Canvas& c) {
             c.pop_clip();
             // Popping with no clip left must do nothing, so the whole canvas stays open.
             c.pop_clip();
         },
         {{{0, 0}, true}, {{959, 539}, true}}},
    };
    for (const Case& c : cases) {
        canvas().begin_frame(BG);
        // Gives the pop in the transform case something to match. The other cases leave it open,
        // and the next begin_frame() clears it.
        canvas().push();
        c.clip(canvas());
        canvas().rect({-100, -100, 1160, 740}, INK);
        canvas().flush();
        expect_probes(canvas(), c.probes, INK, c.name);
    }
}

TEST_F(CanvasTest, WhatWasDrawnBeforeAClipStaysAndANewFrameIsUnclipped) {
    canvas().begin_frame(BG);
    canvas().rect({0, 0, 960, 540}, RED);
    // The red rect may still be waiting in the batch at this point, and the new clip must not cut
    // it.
    canvas().push_clip({10, 10, 20, 20});
    canvas().rect({0, 0, 960, 540}, INK);
    // Left pushed: the next frame starts with the whole picture.
    canvas().flush();
    EXPECT_TRUE(near(canvas().read_pixel(20, 20), INK));
    EXPECT_TRUE(near(canvas().read_pixel(40, 20), RED)) << "drawn before the clip, and kept";
    canvas().pop_clip();
    canvas().rect({0, 0, 960, 540}, BLUE);
    EXPECT_TRUE(near(canvas().read_pixel(500, 300), BLUE)) << "what was batched in the clip is cut, what follows is not";

    canvas().push_clip({10, 10, 20, 20});
    // The clip just pushed is never popped; begin_frame() has to drop it for (500, 300) to be
    // inked.
    canvas().begin_frame(BG);
    canvas().rect({0, 0, 960, 540}, INK);
    EXPECT_TRUE(near(canvas().read_pixel(500, 300), INK));
}

// A clip reaching past the picture still stops at its edge, and clips scale
// with the letterbox into output pixels.
TEST_F(CanvasTest, ClipsStayInsideTheLetterboxedPicture) {
    struct Case {
        int w, h;
        Rect clip;
        Vec2 inside, outside;  // canvas coordinates
        Vec2 in_bar;           // output pixels
    };
    // In the first case output x = 60 is canvas x = -60, inside the clip but outside the picture,
    // so it must stay black. The last case has scale 2 and side bars of 40: the clip's right edge
    // at 300 becomes pixel 2 * 300 + 40 = 640, and the two probes fall on 639 and 641.
    const Case cases[] = {
        {1200, 540, {-300, 100, 400, 100}, {50, 150}, {150, 150}, {60, 150}},
        {600, 900, {100, -200, 200, 300}, {150, 50}, {150, 150}, {150, 100}},
        {2000, 1080, {100, 100, 200, 100}, {299.5f, 199.5f}, {300.5f, 150}, {20, 500}},
    };
    for (const Case& c : cases) {
        set_canvas_output(canvas(), c.w, c.h);
        canvas().begin_frame(BG);
        canvas().push_clip(c.clip);
        canvas().rect({-400, -400, 1760, 1340}, INK);
        canvas().pop_clip();
        canvas().flush();
        const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h);
        const auto output = read_canvas_output(canvas());
        ASSERT_NE(output, nullptr);
        EXPECT_TRUE(near(output->pixel(int(c.in_bar.x), int(c.in_bar.y)), BLACK)) << name << ": the bar";
        // The probes are converted because `output` is indexed in device pixels, bars included.
        const Vec2 in = canvas_to_device(canvas(), c.inside);
        const Vec2 out = canvas_to_device(canvas(), c.outside);
        EXPECT_TRUE(near(output->pixel(int(in.x), int(in.y)), INK)) << name << ": inside the clip";
        EXPECT_TRUE(near(output->pixel(int(out.x), int(out.y)), BG)) << name << ": outside the clip";
    }
}

TEST_F(CanvasTest, SavedScreenshotLoadsBack) {
    const auto path = (std::filesystem::temp_directory_path() /
                       ("batu_canvas_shot_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                        ".png"))
                          .string();
    canvas().begin_frame(BG);
    canvas().rect({10, 10, 20, 20}, INK);
    ASSERT_TRUE(canvas().save_png(path));
    const auto loaded = Image::load(path);
    // Removed before the checks, so a failing assertion does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_NE(loaded, nullptr);
    // No output size was set, so the saved picture has one pixel per canvas unit.
    EXPECT_EQ(loaded->width(), CANVAS_WIDTH);
    EXPECT_EQ(loaded->height(), CANVAS_HEIGHT);
    EXPECT_TRUE(near(loaded->pixel(20, 20), INK));
    EXPECT_TRUE(near(loaded->pixel(40, 20), BG));
}

// A picture of every primitive, for looking at by eye:
// BATU_SHOWCASE=/tmp/canvas_showcase.png ./test_platform --gtest_filter='CanvasShowcase*'
TEST(CanvasShowcase, RendersEveryPrimitive) {
    const char* out = std::getenv("BATU_SHOWCASE");
    // The null test must come first; the second part treats a variable that is set but blank as
    // not set.
    if (!out || !*out) GTEST_SKIP() << "set BATU_SHOWCASE to a PNG path to render the showcase";
    SdlSession session(true);
    auto canvas = make_software_canvas();
    set_canvas_fonts(*canvas, FONT, BOLD_FONT);
    Canvas& c = *canvas;
    c.begin_frame(Color::hex(0x1b2a3a));

    c.rect({20, 20, 120, 70}, Color::hex(0xe94f37));
    c.rect({60, 50, 120, 70}, Color::hex(0x3fa7d6, 0.6f));
    c.rect_outline({200, 20, 120, 70}, 5, Color::hex(0xf6d55c));
    c.rounded_box({340, 20, 160, 70}, 18, Color::hex(0x2e86ab), WHITE, 3);
    // A radius of 100 on a box 70 high is clamped to a pill.
    c.rounded_box({520, 20, 160, 70}, 100, Color::hex(0x5c946e), Color::hex(0x1b2a3a), 4);
    c.circle({750, 55}, 35, Color::hex(0xf6ae2d));
    c.ellipse({870, 55}, 60, 25, Color::hex(0x86bbd8));

    c.line({20, 120}, {200, 180}, 2, WHITE);
    c.line({20, 140}, {200, 200}, 9, Color::hex(0xe94f37));
    const std::vector<Vec2> zigzag = {{220, 200}, {260, 120}, {300, 200}, {340, 120}, {380, 200}};
    c.polyline(zigzag, 10, Color::hex(0xf6d55c, 0.8f));
    const std::vector<Vec2> star = {{480, 115}, {492, 145}, {525, 148}, {500, 168}, {508, 200},
                                    {480, 182}, {452, 200}, {460, 168}, {435, 148}, {468, 145}};
    c.polygon(star, Color::hex(0xf6ae2d));
    c.polyline(star, 3, WHITE, true);
    const std::vector<Vec2> l_shape = {{560, 120}, {660, 120}, {660, 150}, {590, 150}, {590, 200}, {560, 200}};
    c.polygon(l_shape, Color::hex(0x5c946e));
    // Three quarters of a turn, clockwise from the right, which leaves the upper right quarter
    // open.
    c.arc({740, 160}, 35, 0, PI * 1.5f, 8, Color::hex(0xe94f37));
    c.arc({860, 160}, 35, 0, 2 * PI, 4, Color::hex(0x86bbd8));

    std::vector<uint32_t> checker(16 * 16);
    for (int y = 0; y < 16; ++y) {
        // Squares of 4 x 4 pixels: the colour changes whenever x / 4 + y / 4 goes from even to
        // odd.
        for (int x = 0; x < 16; ++x) checker[size_t(y * 16 + x)] = ((x / 4 + y / 4) % 2) ? 0xffffffff : 0xff3fa7d6;
    }
    const Image img(16, 16, checker);
    c.image(img, {0, 0, 16, 16}, {20, 230, 96, 96});
    // Negative width again: the left half of the checker is mirrored and covers x 140 to 236.
    c.image(img, {0, 0, 8, 16}, {236, 230, -96, 96}, Color::hex(0xf6ae2d));
    c.push();
    c.translate(320, 278);
    c.rotate(PI / 6);
    // The destination is centred on the origin, so the picture turns about its own middle at (320,
    // 278).
    c.image(img, {0, 0, 16, 16}, {-48, -48, 96, 96}, WHITE.with_alpha(0.7f));
    c.pop();
    const std::vector<Vec2> hex_points = {{420, 278}, {444, 236}, {492, 236}, {516, 278}, {492, 320}, {444, 320}};
    // One source point per vertex, in the same order and in picture pixels. The hexagon's 96 units
    // of width map to 16 pixels, so its second vertex, 24 units in, gets u = 4.
    const std::vector<Vec2> hex_uvs = {{0, 8}, {4, 0}, {12, 0}, {16, 8}, {12, 16}, {4, 16}};
    c.textured_polygon(img, hex_points, hex_uvs);

    c.push();
    c.translate(640, 280);
    for (int i = 0; i < 12; ++i) {
        // There is no push in the loop, so the turns add up: twelve steps of 30 degrees make a
        // full circle, while alpha climbs from 0.3 to 0.85.
        c.rotate(PI / 6);
        c.rect({30, -4, 50, 8}, Color::hex(0xe94f37, 0.3f + 0.05f * float(i)));
    }
    c.pop();

    c.text({20, 380}, "Batu: Ormanın derinliklerinde bir yolculuk", 28, WHITE);
    c.text({20, 420}, "İı Şş Ğğ Üü Öö Çç — ÇAĞRI, IŞIK, GÜNEŞ", 24, Color::hex(0xf6d55c), FontWeight::bold);
    c.text({20, 450}, "Small text 12px: Score 1234, Gold 56", 12, Color::hex(0x86bbd8));
    const float w = c.measure_text("Measured box", 20);
    // Box and baseline use the measured width, so a wrong measurement shows as text that overruns
    // or falls short of them.
    c.rect({600, 430 - 20, w, 26}, Color::hex(0x2e86ab, 0.5f));
    c.text({600, 430}, "Measured box", 20, WHITE);
    c.line({600, 430}, {600 + w, 430}, 1, Color::hex(0xe94f37));
    c.push();
    c.translate(820, 470);
    c.rotate(-PI / 12);
    c.scale(1.5f, 1.5f);
    c.text({-60, 0}, "Döndür!", 24, Color::hex(0xf6ae2d));
    c.pop();
    c.push();
    c.translate(480, 520);
    c.scale(-1, 1);
    // Under the mirror local x = -100 is canvas x = 580, and the text runs left from there.
    c.text({-100, 0}, "Ayna / mirror", 20, WHITE);
    c.pop();
    ASSERT_TRUE(c.save_png(out));
}

}  // namespace
}  // namespace batu::platform
