// Rows and columns place their children as the hub's panels need: fixed,
// natural and stretching sizes, spacing, padding and alignment.
#include <gtest/gtest.h>

#include "toolkit.h"

namespace batu::widgets {
namespace {

// One empty child box to place. Its align works across the direction of the parent, up and down in
// a row and sideways in a column, while the justify of the Case works along it.
struct Child {
    Size width;
    Size height;
    Align align = Align::start;
};

struct Case {
    const char* what;
    Box::Direction direction;
    Insets padding;
    float spacing;
    Align justify;
    std::vector<Child> children;
    // One rectangle for each child, in the same order, as x, y, width and height in the frame's
    // own coordinates. The check loop indexes it by child, so a shorter list would be read past
    // its end.
    std::vector<Rect> expected;
};

TEST(Layout, RowsAndColumnsPlaceTheirChildren) {
    using D = Box::Direction;
    // All sums start from a frame of 600 by 100. In the first case the padding leaves 580, two
    // gaps and the fixed child take 120, and the remaining 460 is split by weights 1 and 3 into
    // 115 and 345. In the centred column the group is 40 + 10 + 40 = 90 high, so it starts at (100
    // - 90) / 2 = 5. In the last case only 70 is left, yet the minimum of 270 holds and the child
    // runs past the frame.
    const Case cases[] = {
        {"row: fixed, then stretching by weight", D::row, Insets::all(10), 10, Align::start,
         {{Size::fixed(100), Size::fixed(30)}, {Size::stretch(1), Size::fixed(30)}, {Size::stretch(3), Size::fixed(30)}},
         {{10, 10, 100, 30}, {120, 10, 115, 30}, {245, 10, 345, 30}}},
        {"row: heights aligned across", D::row, {}, 0, Align::start,
         {{Size::fixed(100), Size::fixed(40), Align::start},
          {Size::fixed(100), Size::fixed(40), Align::center},
          {Size::fixed(100), Size::fixed(40), Align::end},
          {Size::fixed(100), Size::stretch()}},
         {{0, 0, 100, 40}, {100, 30, 100, 40}, {200, 60, 100, 40}, {300, 0, 100, 100}}},
        {"row: justified to the end when nothing stretches", D::row, {}, 10, Align::end,
         {{Size::fixed(100), Size::fixed(20)}, {Size::fixed(100), Size::fixed(20)}},
         {{390, 0, 100, 20}, {500, 0, 100, 20}}},
        {"column: stacked with spacing inside the padding", D::column, {24, 18, 24, 18}, 8, Align::start,
         {{Size::stretch(), Size::fixed(38)}, {Size::fixed(200), Size::fixed(38)}},
         {{24, 18, 552, 38}, {24, 64, 200, 38}}},
        {"column: centred as a group, children aligned across", D::column, {}, 10, Align::center,
         {{Size::fixed(100), Size::fixed(40), Align::center}, {Size::fixed(100), Size::fixed(40), Align::end}},
         {{250, 5, 100, 40}, {500, 55, 100, 40}}},
        {"column: the stretching child takes what is left, and never less than its minimum", D::column, {}, 0,
         Align::start, {{Size::stretch(), Size::fixed(30)}, {Size::stretch(), Size::stretch(1, 270)}},
         {{0, 0, 600, 30}, {0, 30, 600, 270}}},
    };
    for (const Case& c : cases) {
        Toolkit t;
        t.ui.set_frame({0, 0, 600, 100});
        Box& root = *t.ui.get(t.ui.root());
        root.spacing = 0;
        // Row and Column handles are different types, so both are wrapped again as Handle<Box>
        // from their ids, and the set-up below serves either direction.
        const Handle<Box> box = c.direction == D::row ? Handle<Box>{t.ui.add<Row>(t.ui.root()).id}
                                                      : Handle<Box>{t.ui.add<Column>(t.ui.root()).id};
        Box& b = *t.ui.get(box);
        // The box has to fill the height of 100, or the centred and end-aligned cases would have
        // no spare room to divide.
        b.height = Size::stretch();
        b.padding = c.padding;
        b.spacing = c.spacing;
        b.justify = c.justify;
        std::vector<Handle<Column>> children;
        for (const Child& child : c.children) {
            children.push_back(t.ui.add<Column>(box));
            Column& made = *t.ui.get(children.back());
            made.width = child.width;
            made.height = child.height;
            made.align = child.align;
        }
        // Places are worked out by drawing, so where() may be asked only after this.
        t.draw();
        for (size_t i = 0; i < children.size(); ++i) {
            const Rect got = t.where(children[i].id);
            const Rect want = c.expected[i];
            EXPECT_NEAR(got.x, want.x, 0.01f) << c.what << ", child " << i;
            EXPECT_NEAR(got.y, want.y, 0.01f) << c.what << ", child " << i;
            EXPECT_NEAR(got.w, want.w, 0.01f) << c.what << ", child " << i;
            EXPECT_NEAR(got.h, want.h, 0.01f) << c.what << ", child " << i;
        }
    }
}

// The two natural widths together exceed 300, so the row has to take width from the heading and
// gain height in exchange. The button below it shows that this new height reaches the layout of
// the root.
TEST(Layout, ARowTooNarrowSqueezesNaturalChildrenAndLabelsWrapInside) {
    Toolkit t;
    t.ui.set_frame({0, 0, 300, 540});
    const Handle<Row> row = t.ui.add<Row>(t.ui.root());
    const Handle<Label> heading = t.ui.add<Label>(row, "POYRAZ GAME · OYUNCU MERKEZİ", TextStyle{.size = 20});
    const Handle<Button> close = t.ui.add<Button>(row, "Kapat", nullptr);
    const Handle<Button> below = t.ui.add<Button>(t.ui.root(), "Aşağıda", nullptr);
    t.draw();
    const Rect h = t.where(heading.id), c = t.where(close.id);
    EXPECT_LE(c.right(), 300.01f) << "the button stays in the row";
    EXPECT_LE(h.right(), c.x) << "nothing overlaps";
    EXPECT_GT(t.ui.get(heading)->lines().size(), 1u) << "the heading wraps in what is left";
    EXPECT_GE(t.where(below.id).y, h.bottom()) << "the row is as tall as its wrapped heading";

    // The width is changed after a finished frame, so the next draw has to lay the row out again
    // instead of keeping the places it had.
    t.ui.get(close)->width = Size::fixed(120);
    t.draw();
    EXPECT_FLOAT_EQ(t.where(close.id).w, 120) << "a change of size shows at the next frame";
}

}  // namespace
}  // namespace batu::widgets
