// The story scenes: chapter one's abduction at the forest's edge, the title
// cards of chapters two and three, and the celebration after a boss falls.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/forest.h"

namespace batu {

using platform::Canvas;

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float W = platform::CANVAS_WIDTH;
constexpr float H = platform::CANVAS_HEIGHT;
constexpr Vec2 RINGS_CENTRE{790, 327};
constexpr Color RING_VIOLET{0.65f, 0.3f, 0.95f, 1};
constexpr Color CAPTURE_RING = Color::hex(0xc585e8);
constexpr Color CAPTURE_DOT = Color::hex(0xe2b3ff);

// Eases in and out: the curve is flat at both ends, so a movement starts and stops without a jerk.
// An input of 0.25 gives about 0.16 and 0.5 gives 0.5; anything outside 0 to 1 is held at the
// nearer end.
float smoothstep01(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return 3 * u * u - 2 * u * u * u;
}
}  // namespace

// The whole chase is computed from t alone, with no stored state, so any moment can be drawn
// directly. The run starts at 5, the abduction goes from 0 to 1 between 5 and 6.25, and the fade
// follows at once, from 6.25 to 6.85.
ChasePose Forest::_intro_chase_pose(float t) const {
    ChasePose pose;
    pose.chase = std::max(0.0f, t - 5);
    const float run_x = 220 + SPEED * pose.chase;
    pose.hero_x = std::min(744.0f, run_x);
    // Tests the unclamped position: hero_x stops at 744, and the running pose ends at that same
    // moment.
    pose.running = t >= 5 && run_x < 744;
    pose.abduct = std::clamp(pose.chase / 1.25f, 0.0f, 1.0f);
    pose.gone = std::clamp((t - 6.25f) / 0.6f, 0.0f, 1.0f);
    return pose;
}

void Forest::_story_actor(Canvas& canvas, int index, Vec2 bottom, float height, Color tint) const {
    // Guards the lookup in story_bounds; an index outside 0 to 3 draws nothing.
    if (index < 0 || index > 3) return;
    draw_trimmed(canvas, art.story, art.story_bounds[size_t(index)], bottom, height, false, tint);
}

void Forest::_intro_scene(Canvas& canvas) const {
    if (chapter == 1) {
        _forest_story(canvas);
    } else {
        _title_card(canvas);
    }
    // Drawn after either scene so that it stays on top and is registered in every chapter's intro.
    _button(canvas, "skip", {744, 14, 196, 39}, "Geç / Enter");
}

void Forest::_forest_story(Canvas& canvas) const {
    const float t = intro_time;
    const ChasePose pose = _intro_chase_pose(t);
    canvas.rect({0, 0, W, H}, {0.02f, 0.04f, 0.08f, 0.22f});
    canvas.rect({0, 420, 960, 120}, Color::hex(0x293a27));
    // The sorcerer and his rings appear at 3, together with the second caption, and fade as
    // pose.gone rises.
    if (t >= 3) {
        for (float radius : {75.0f, 60.0f, 48.0f})
            canvas.arc(RINGS_CENTRE, radius, 0, 2 * PI, 4, RING_VIOLET.with_alpha(0.6f * (1 - pose.gone)));
        _story_actor(canvas, 1, {790, 419}, 137, WHITE.with_alpha(1 - pose.gone));
    }
    if (pose.gone < 1) {
        // Gülfem is pulled 240 to the right and lifted by 28 as abduct rises: halfway, she stands
        // at x = 650 with her feet at 406. The capture ring uses the same x and lift, so it stays
        // around her.
        const float x = 530 + (770 - 530) * pose.abduct;
        _story_actor(canvas, 0, {x, 420 - 28 * pose.abduct}, 104, WHITE.with_alpha(1 - pose.gone));
        if (t >= 5) {
            const Vec2 centre{x, 364 - 28 * pose.abduct};
            canvas.arc(centre, 57, 0, 2 * PI, 3, CAPTURE_RING);
            for (int i = 0; i < 12; ++i) {
                // Twelve dots sit 30 degrees apart, and the added tick term turns them all
                // together.
                const float a = 2 * tick + float(i) * 2 * PI / 12;
                canvas.circle(centre + Vec2{std::cos(a) * 57, std::sin(a) * 57}, 3, CAPTURE_DOT);
            }
        }
    }
    if (art.sprites) {
        // Sixteen steps per unit of time cycle through three neighbouring running cells. The
        // bounce keeps the same pace: fabs folds an 8-cycle sine into 16 hops, each up to 3 high.
        const int cell = pose.running ? HERO_RUN_FIRST + int((t - 5) * 16) % 3 : HERO_STAND;
        const float bounce = pose.running ? std::fabs(std::sin(2 * PI * 8 * (t - 5))) * 3 : 0;
        canvas.push();
        canvas.translate(pose.hero_x, 420 - bounce);
        if (pose.running) canvas.rotate(0.1f);
        // The origin has been moved to the hero's feet and the image placed above it, so the lean
        // turns around the feet and not the middle of the sprite. The matching pop keeps the lean
        // off everything drawn later.
        canvas.image(*art.sprites, art.sprite_regions[size_t(cell)], {-48, -96, 96, 96});
        canvas.pop();
    }
    canvas.rect({0, 0, 960, 42}, {0, 0, 0, 0.65f});
    _text(canvas, {25, 29}, "BATU • YOLCULUĞUN BAŞLANGICI", 17, GOLD);
    _panel(canvas, {42, 448, 876, 68}, {0.03f, 0.07f, 0.06f, 0.93f}, Color::hex(0x747655));
    const char* caption = t < 3   ? "Batu, ablası Gülfem ile ormanın kıyısındaydı…"
                          : t < 5 ? "Karanlık büyücü ansızın ortaya çıktı!"
                          : t < 9 ? "Batu: Gülfem! Seni bırakmam!"
                                  : "Gülfem'i kurtarmak için büyücünün izini ormanda takip et.";
    _center(canvas, 490, caption, 22, CREAM);
}

// Chapter two returns early; any other chapter that gets here falls through to the card for
// chapter three.
void Forest::_title_card(Canvas& canvas) const {
    if (chapter == 2) {
        canvas.rect({0, 0, W, H}, {0.03f, 0.02f, 0.1f, 0.35f});
        _center(canvas, 130, _say("SİSLİ TAŞ GEÇİT", "MISTY STONE PASS"), 38, GOLD);
        _center(canvas, 178, _say("BÖLÜM 02", "CHAPTER 02"), 18);
        if (art.sprites) {
            const int cell = HERO_RUN_FIRST + int(tick * 8) % 3;
            canvas.image(*art.sprites, art.sprite_regions[size_t(cell)],
                         {140 + 35 * std::min(intro_time, 5.0f), 314, 100, 100});
        }
        _panel(canvas, {70, 434, 820, 68}, Color::hex(0x20213a), Color::hex(0x8c78ad));
        _center(canvas, 463, _say("Gülfem'in izi, unutulmuş kemerlerin arasına uzanıyor…",
                                  "Gülfem's trail leads between the forgotten arches…"),
                20);
        _center(canvas, 489, _say("Hayaletleri savuştur. Cardon'un hücumunu gözle.",
                                  "Repel the ghosts. Watch for the Cardon's charge."),
                17, GOLD);
        return;
    }
    canvas.rect({0, 0, W, H}, {0.05f, 0.02f, 0.09f, 0.6f});
    _center(canvas, 130, _say("KÜLLÜ DEĞİRMEN", "ASHEN MILL"), 38, GOLD);
    _center(canvas, 185, _say("BÖLÜM 03", "CHAPTER 03"), 22);
    _center(canvas, 300, _say("Gülfem'in izi eski değirmenin küllerinde…", "Gülfem's trail winds through the old mill's ashes…"),
            23);
    _center(canvas, 355, _say("Yazıtları oku. Sırları çöz. Çarkların arasından geç.",
                              "Read inscriptions. Solve secrets. Cross the turning gears."),
            20, GOLD);
    _center(canvas, 405, _say("Bulmacalar isteğe bağlıdır; ödülleri KISMET'te işe yarar.",
                              "Puzzles are optional; their rewards will help at KISMET."),
            18);
}

void Forest::_victory_scene(Canvas& canvas) const {
    const float v = victory_time;
    // Grows from 1 to 1.75 during the first 0.65 and then holds, because smoothstep01 clamps its
    // input.
    const float zoom = 1 + 0.75f * smoothstep01(v / 0.65f);
    if (art.forest)
        canvas.image(*art.forest, {0, 0, float(art.forest->width()), float(art.forest->height())},
                     {480 - 480 * zoom, 270 - 270 * zoom, 960 * zoom, 540 * zoom});
    canvas.rect({0, 0, W, H}, {0.02f, 0.07f, 0.05f, 0.24f});
    if (art.victory) {
        const int frame = int(5 * v) % 2;
        const Rect src = art.victory_bounds[size_t(frame)];
        const float h = 72 * zoom;
        // Width follows from the frame's own proportions, so two frames of different shapes keep
        // the same height without being stretched.
        const float w = h * src.w / src.h;
        canvas.push();
        // The hop and the tilt share one sine. fabs makes every half wave a jump, while the signed
        // tilt leans the other way on each successive one.
        canvas.translate(480, 366 - 11 * std::fabs(std::sin(9 * v)));
        canvas.rotate(0.07f * std::sin(9 * v));
        canvas.image(*art.victory, src, {-w / 2, -h, w, h});
        canvas.pop();
    }
    for (int i = 0; i < 18; ++i) {
        const float a = float(i) * 2 * PI / 18 + v;
        // Eighteen sparks, 20 degrees apart, circle on an ellipse. Adding i to the phase makes
        // them twinkle out of step, with radii between 1 and 3.
        canvas.circle({480 + 175 * std::cos(a), 300 + 110 * std::sin(a)}, 2 + std::sin(8 * tick + float(i)), GOLD);
    }
    _center(canvas, 120, "YAŞASIN, BATU!", 35, CREAM);
    const char* line = chapter == 3   ? _say("Kül Bekçisi yenildi • KISMET seni bekliyor", "Ash Warden defeated • KISMET awaits")
                       : chapter == 2 ? _say("Taş Kapı Muhafızı yenildi • Kale anahtarını al",
                                             "Stone Gatekeeper defeated • Collect the castle key")
                                      : "Ormanın Bekçisi yenildi • Altın kesesini topla";
    _center(canvas, 433, line, 22, GOLD);
    _center(canvas, 470, "KISMET'te yeni güçler seni bekliyor.", 17, MINT);
}

}  // namespace batu
