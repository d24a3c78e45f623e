/*
 * Holds one row of tuning values per chapter and hands out a reference to the row asked for.
 */
#include "core/chapter_numbers.h"

#include <algorithm>
#include <array>

namespace batu {

namespace {

// Values match the fields of ChapterNumbers by position, so a field inserted there needs its value
// at the same place in each row.
const std::array<ChapterNumbers, 3> CHAPTERS = {{
    {Color::hex(0x87d7a3), 9550, 9168, 24, 120, 8790, 8580, 8610,
     {130, 1550, 3000, 4600, 6200, 7600, 8610}, 12.0f, 0.0f, 80, 1.6f, 1, 5,
     {2620, {{"flame", 560}, {"cloak", 470}, {"boots", 510}, {"range", 550}, {"rapid", 530}}}},
    {Color::hex(0xc8b8ea), 10400, 10030, 64, 0, 9390, 9130, 9170,
     {130, 1300, 2700, 4200, 5600, 7500, 8700, 9170}, 6.0f, 1.4f, 90, 2.2f, 3, 3, {}},
    {Color::hex(0xdeb58f), 11600, 11270, 64, 140, 10650, 10300, 10340,
     {130, 1300, 2700, 4200, 5600, 7300, 8400, 10080, 10340}, 6.0f, 0.0f, 96, 2.0f, 3, 4,
     {1630,
      {{"flame", 300}, {"cloak", 210}, {"boots", 220}, {"range", 280}, {"rapid", 260}, {"double_jump", 360}}}},
}};

}  // namespace

const ChapterNumbers& chapter_numbers(int chapter) {
    // Clamping comes before the subtraction, so 0 reads the first row and 7 the third.
    return CHAPTERS[std::clamp(chapter, FIRST_CHAPTER, LAST_FOREST_CHAPTER) - 1];
}

}  // namespace batu
