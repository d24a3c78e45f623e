// The SHA-256 of a file in the data folder, as 64 lower-case hex digits,
// read in pieces so a large package never sits in memory whole. Nothing when
// the file cannot be read, and nothing in the browser, where no package is
// ever installed.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

namespace batu::platform {

std::optional<std::string> file_sha256(const Files& files, const std::string& name);

}  // namespace batu::platform
