// batu-server's command line:
//   batu-server --port N --data DIR [--web DIR] [--updates DIR] [--database URL]
//               [--host ADDR] [--trusted-proxy ADDR] [--threads N] [--countries FILE]
// The database setting may come from BATU_DATABASE instead, which keeps a
// password out of the process list.
#pragma once

#include <string>

#include "server/backend_server.h"

namespace batu::server {

struct CommandLine {
    ServerOptions options;
    std::string error;  // empty when the line made sense
    bool help = false;
};

// database_env: BATU_DATABASE's value (null when unset); program_dir: where
// the executable lies, beside the assets folder the build copies there.
CommandLine parse_command_line(int argc, const char* const* argv, const char* database_env,
                               const std::string& program_dir);

extern const char* const USAGE;

}  // namespace batu::server
