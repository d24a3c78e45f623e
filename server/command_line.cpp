/*
 * Turns the program's arguments into ServerOptions, starting from their defaults, then the
 * environment's database, then the flags from left to right. The first argument that cannot be
 * used ends the parse with an error text. Folders and addresses are taken as written; only numbers
 * are checked here.
 */
#include "server/command_line.h"

#include <charconv>

namespace batu::server {

// The header's extern declaration lets other files link to this constant. The defaults quoted in
// the text repeat those of ServerOptions and must change with them.
const char* const USAGE =
    "usage: batu-server --port N --data DIR [--web DIR] [--updates DIR] [--database URL]\n"
    "                   [--host ADDR] [--trusted-proxy ADDR] [--threads N] [--countries FILE]\n"
    "  --port N             the port to serve on (0: any free port)\n"
    "  --data DIR           the folder of the SQLite database\n"
    "  --web DIR            also serve the browser build from DIR\n"
    "  --updates DIR        serve DIR's version.json and Batu-Android.apk as the phone update\n"
    "  --database URL       a postgresql:// address instead of SQLite (or BATU_DATABASE)\n"
    "  --host ADDR          the address to listen on (127.0.0.1)\n"
    "  --trusted-proxy ADDR believe this proxy's X-Forwarded-For and X-Forwarded-Proto\n"
    "  --threads N          worker threads (32)\n"
    "  --countries FILE     the countries list (assets/countries.json beside the program)\n";

namespace {
constexpr int MAX_PORT = 65535;
constexpr int MAX_THREADS = 1024;

// The whole text must be one number within the bounds: 80x stops at the x and is refused, as are a
// leading plus or space and a value too big for an int. On failure out keeps its old value.
bool parse_number(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}
}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv, const char* database_env,
                               const std::string& program_dir) {
    CommandLine line;
    ServerOptions& o = line.options;
    o.countries_file = program_dir + "/assets/countries.json";
    // Set before the flags are read, so that --database wins over it.
    if (database_env) o.database = database_env;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            line.help = true;
            return line;
        }
        if (i + 1 >= argc) {
            line.error = flag + " needs a value";
            return line;
        }
        const std::string value = argv[++i];
        int number = 0;
        // A number out of range fails the condition and falls through to the last branch: --port
        // 70000 is above 65535 and reports "cannot use --port 70000".
        if (flag == "--port" && parse_number(value, 0, MAX_PORT, number)) {
            o.port = number;
        } else if (flag == "--threads" && parse_number(value, 1, MAX_THREADS, number)) {
            o.threads = std::size_t(number);
        } else if (flag == "--data") {
            o.data_dir = value;
        } else if (flag == "--web") {
            o.web_dir = value;
        } else if (flag == "--updates") {
            o.updates_dir = value;
        } else if (flag == "--database") {
            o.database = value;
        } else if (flag == "--host") {
            o.host = value;
        } else if (flag == "--trusted-proxy") {
            o.api.trusted_proxy = value;
        } else if (flag == "--countries") {
            o.countries_file = value;
        } else {
            line.error = "cannot use " + flag + " " + value;
            return line;
        }
    }
    // Checked after the loop because the flags may come in any order.
    if (o.data_dir.empty() && o.database.empty()) line.error = "--data is needed unless a database is given";
    return line;
}

}  // namespace batu::server
