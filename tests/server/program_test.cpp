// batu-server as a program: its command line, the address line it prints
// when ready, a clean stop on SIGTERM and SIGINT, and a kill in the middle of
// requests that loses no account it had confirmed.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "server/command_line.h"
#include "server_fixture.h"

// Handed to posix_spawn, so the started program sees the same environment as the test.
extern char** environ;

namespace batu::server {
namespace {

using namespace testing;

TEST(CommandLine, ReadsTheServersSettings) {
    const char* argv[] = {"batu-server", "--port",    "0",      "--data",  "/srv/batu",
                          "--web",       "build/web", "--host", "0.0.0.0", "--trusted-proxy",
                          "127.0.0.1",   "--threads", "4"};
    // The arguments after argv are the database setting from the environment, null when unset, and
    // the folder the program's own files lie under: "/opt/batu" gives
    // "/opt/batu/assets/countries.json".
    const CommandLine line = parse_command_line(13, argv, nullptr, "/opt/batu");
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.options.port, 0);
    EXPECT_EQ(line.options.data_dir, "/srv/batu");
    EXPECT_EQ(line.options.web_dir, "build/web");
    EXPECT_EQ(line.options.updates_dir, "") << "no update is served unless a folder is given";
    EXPECT_EQ(line.options.host, "0.0.0.0");
    EXPECT_EQ(line.options.api.trusted_proxy, "127.0.0.1");
    EXPECT_EQ(line.options.threads, 4u);
    EXPECT_EQ(line.options.countries_file, "/opt/batu/assets/countries.json");
    EXPECT_EQ(line.options.database, "");

    // There is no --data here, yet the line is accepted because a database is given. The same
    // arguments with a null database are among the refused lines of the next test.
    const char* with_database[] = {"batu-server", "--port", "8787"};
    EXPECT_EQ(parse_command_line(3, with_database, "postgresql://db/batu", ".").options.database,
              "postgresql://db/batu")
        << "BATU_DATABASE stands in for --database";
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    // Each line has one fault: a port just above 65535, digits with a letter after them, a
    // negative port, no threads at all, an option without its value, an unknown option, and
    // neither a data folder nor a database. The other faulty lines name a data folder where they
    // can, so its absence is not what refuses them.
    const std::vector<std::vector<const char*>> lines = {
        {"batu-server", "--port", "65536", "--data", "d"},
        {"batu-server", "--port", "80x", "--data", "d"},
        {"batu-server", "--port", "-1", "--data", "d"},
        {"batu-server", "--threads", "0", "--data", "d"},
        {"batu-server", "--data"},
        {"batu-server", "--colour", "blue", "--data", "d"},
        {"batu-server", "--port", "8787"},
    };
    for (const auto& argv : lines) {
        const CommandLine line = parse_command_line(int(argv.size()), argv.data(), nullptr, ".");
        EXPECT_NE(line.error, "") << argv.back();
    }
}

// A running child and the read ends of its two pipes. A pid of -1 means it was not started;
// wait_for_exit is what reaps the child and closes the pipes after a normal end.
struct Program {
    pid_t pid = -1;
    int output = -1;  // its standard output
    int errors = -1;  // its standard error
};

// Spawns the server with its standard output and standard error each led into a pipe, and returns
// without waiting for it to be ready. Callers learn that from read_line on the output.
Program start_program(const std::vector<std::string>& arguments) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added: the write ends take the places of
    // its standard streams, then the read ends, which belong to the test, are closed there.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // `argv` will point into these strings, so the list is filled completely before a pointer is
    // taken and has to live until posix_spawn returns. The first entry is the program's own path,
    // as argv[0].
    std::vector<std::string> all{BATU_SERVER_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    Program program;
    if (posix_spawn(&program.pid, BATU_SERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) program.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies of the write ends must go: while one is open the pipe never reports its
    // end, and read_all would wait out its ten seconds after the child has exited.
    close(out[1]);
    close(err[1]);
    program.output = out[0];
    program.errors = err[0];
    return program;
}

// What the program writes on `fd` until a new line, the end, or ten seconds.
std::string read_line(int fd) {
    std::string line;
    char c;
    // The ten seconds start anew with each byte. Reading one byte at a time leaves whatever
    // follows the new line in the pipe for a later read.
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// Collects text until the write side is closed or ten seconds pass in silence, so it is meant for
// a program expected to exit by itself.
std::string read_all(int fd) {
    std::string text;
    char buffer[1024];
    ssize_t n;
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, 10000) > 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    return text;
}

// The exit code; -1 when it did not end within ten seconds (it is killed then).
int wait_for_exit(Program& program) {
    int status = 0;
    // 1000 tries with 10 ms between them make the ten seconds. WNOHANG lets waitpid return 0 at
    // once while the child still runs.
    for (int i = 0; i < 1000; ++i) {
        if (waitpid(program.pid, &status, WNOHANG) == program.pid) {
            close(program.output);
            close(program.errors);
            // A death by signal becomes 128 plus its number, as shells report it: SIGTERM, 15,
            // gives 143. It can therefore never pass for the 0 of a clean stop.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(program.pid, SIGKILL);
    // This wait may block, since SIGKILL cannot be caught or ignored; it reaps the child so no
    // zombie stays behind.
    waitpid(program.pid, &status, 0);
    return -1;
}

// The port of "batu-server listening on http://127.0.0.1:<port>", or 0.
int port_of(const std::string& line) {
    const std::string prefix = "batu-server listening on http://127.0.0.1:";
    // atoi stops at the first character that is not a digit and gives 0 when there is none, so a
    // line without a usable port also ends as 0.
    return line.starts_with(prefix) ? std::atoi(line.c_str() + prefix.size()) : 0;
}

TEST(Program, PrintsItsAddressWhenReadyAndStopsCleanlyOnASignal) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir data;
        // Port 0 lets the system pick a free one, so tests do not collide; the printed line is
        // then the way to learn the number.
        Program program = start_program({"--port", "0", "--data", data.str()});
        ASSERT_GT(program.pid, 0);
        const std::string line = read_line(program.output);
        const int port = port_of(line);
        ASSERT_GT(port, 0) << line;
        // A request right after the address line shows that the server already answers by then.
        // Without a session "me" is a success with a null user, not an error.
        EXPECT_EQ(get(port, "me").body, (nlohmann::json{{"ok", true}, {"user", nullptr}}));
        kill(program.pid, signal);
        // Had the signal simply killed the program, this would be 143 for SIGTERM or 130 for
        // SIGINT.
        EXPECT_EQ(wait_for_exit(program), 0);
        EXPECT_TRUE(fs::exists(data.path() / "batu.sqlite3"));
    }
}

TEST(Program, SaysWhyItCannotStart) {
    TempDir data;
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        const char* says;
    };
    // Exit code 2 stands for a command line that cannot be used, 1 for settings that were read but
    // that the server could not start with.
    const Case cases[] = {
        {{"--port", "http"}, 2, "cannot use --port http"},
        {{"--port", "0", "--data", data.str(), "--database", "mysql://root:hunter2@db/batu"}, 1, "not a postgresql://"},
        {{"--port", "0", "--data", data.str(), "--countries", (data.path() / "none.json").string()},
         1,
         "cannot read the countries list"},
        {{"--port", "0", "--data", data.str(), "--web", (data.path() / "no-build").string()}, 1, "is not a folder"},
        {{"--port", "0", "--data", data.str(), "--updates", (data.path() / "no-updates").string()},
         1,
         "the updates folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Program program = start_program(c.arguments);
        // The errors are read to their end before waiting: wait_for_exit closes the pipes, and a
        // child blocked on a full pipe would not exit.
        const std::string errors = read_all(program.errors);
        EXPECT_EQ(wait_for_exit(program), c.exit_code);
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_EQ(errors.find("hunter2"), std::string::npos) << "a password in the setting is never shown";
    }
}

TEST(Program, AKillMidRequestLosesNoConfirmedAccount) {
    TempDir data;
    Program program = start_program({"--port", "0", "--data", data.str()});
    const int port = port_of(read_line(program.output));
    ASSERT_GT(port, 0);

    // Written by the players' thread and read here while it runs, hence atomic.
    std::atomic<int> confirmed{0};
    std::thread players([&] {
        // One thread registers accounts in turn, so the confirmed ones are player_0 up to one
        // below the count, without gaps. The first reply other than 200 ends it, which the kill
        // brings about.
        for (int i = 0; i < 1000; ++i) {
            const Reply reply = register_player(port, "player_" + std::to_string(i));
            if (reply.status != 200) return;  // the server is gone: a connection error, not a wrong answer
            ++confirmed;
        }
    });
    while (confirmed < 4) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // SIGKILL gives the server no chance to finish or flush anything, so what survives must have
    // been stored before it was confirmed.
    kill(program.pid, SIGKILL);
    // After the join the count no longer moves. The old process is then reaped before a second one
    // opens the same data folder.
    players.join();
    wait_for_exit(program);

    Program again = start_program({"--port", "0", "--data", data.str()});
    const int new_port = port_of(read_line(again.output));
    ASSERT_GT(new_port, 0);
    // With 7 confirmed, player_0 to player_6 must log in. Whether player_7 exists is left open:
    // the kill may have come after it was stored but before its reply.
    for (int i = 0; i < confirmed; ++i)
        EXPECT_EQ(login_player(new_port, "player_" + std::to_string(i)).status, 200) << i;
    kill(again.pid, SIGTERM);
    EXPECT_EQ(wait_for_exit(again), 0);
}

}  // namespace
}  // namespace batu::server
