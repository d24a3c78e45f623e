// Which chapters an owner has finished on this device, and so which chapters
// they may enter: every earlier chapter must be finished.
#pragma once

#include <vector>

#include "platform/files.h"

namespace batu {

// Chapters finished by the owner: the account's own list (from the server),
// the owner's completion list file, and the finished saves on this device.
std::vector<int> completed_chapters(const platform::Files& files, int owner, const std::vector<int>& account_chapters);
bool can_enter_chapter(int chapter, const std::vector<int>& completed);
// Adds the chapter to the owner's completion list file.
void record_completion(const platform::Files& files, int chapter, int owner);

}  // namespace batu
