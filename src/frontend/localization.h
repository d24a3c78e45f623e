// Turkish is the language every text is written in; English is produced from
// it at drawing time. A whole text known to the English dictionary is swapped
// for its English text, anything else has its known Turkish fragments (gold,
// loot, the shop's power names...) rewritten in place.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace batu {

struct Translation {
    std::string_view turkish;
    std::string_view english;
};

// The text as shown in the given language ("tr" or "en"). Any code other than
// "en" leaves the text as written.
std::string translate(std::string_view text, std::string_view language);

// The whole-text English dictionary, in lookup order.
std::span<const Translation> english_dictionary();
std::size_t english_dictionary_size();

}  // namespace batu
