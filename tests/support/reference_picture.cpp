/*
 * Compares a drawn picture with a stored one by averaging the channel differences over the whole
 * picture, and reports the outcome as text, where an empty string means success. While
 * BATU_UPDATE_REFERENCES is set, the drawn picture becomes the new reference and nothing is
 * compared.
 */
#include "reference_picture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace batu::testing {

double picture_difference(const platform::Image& a, const platform::Image& b) {
    // Unequal sizes count as wholly different, and the loops below may then use a's bounds for
    // both pictures.
    if (a.width() != b.width() || a.height() != b.height()) return 1.0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Color p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
        }
    // In a 10 by 10 picture, one pixel turned from black to white gives 3 / 300 = 0.01.
    return sum / (3.0 * a.width() * a.height());
}

std::string compare_with_reference(const platform::Image& actual, const std::string& name, double tolerance) {
    const std::string path = std::string(BATU_SOURCE_DIR) + "/tests/" + name;
    if (std::getenv("BATU_UPDATE_REFERENCES")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return actual.save_png(path) ? "" : "could not write " + path;
    }
    auto expected = platform::Image::load(path);
    if (!expected) return "no reference picture " + path + " (run the tests with BATU_UPDATE_REFERENCES=1)";
    const double difference = picture_difference(*expected, actual);
    if (difference <= tolerance) return "";
    const auto saved = std::filesystem::temp_directory_path() / std::filesystem::path(name).filename();
    actual.save_png(saved.string());
    char text[512];
    std::snprintf(text, sizeof text, "%s differs by %.4f (allowed %.4f); the picture drawn is %s", name.c_str(),
                  difference, tolerance, saved.c_str());
    return text;
}

}  // namespace batu::testing
