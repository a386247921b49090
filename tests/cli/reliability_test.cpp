// SPDX-License-Identifier: GPL-3.0-or-later
// render and friends under attack: signals, killed commands, files that are
// not photographs, names that are not text, outputs that are inputs.
#include "CliTestSupport.h"
#include "Progress.h"
#include "Workers.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Whether pid is gone (or a zombie nobody has reaped yet).
bool ended(pid_t pid) {
    // The file holds one line such as "123 (name) S 1 ...". It cannot be opened once the process
    // is gone, so a failed read counts as ended.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return true;
    // The name in parentheses may itself contain ")" or spaces, so the last ")" is the one that
    // closes it. In "123 (a) b) Z 1" the state letter is found two characters after that one.
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

// Reads the children the kernel lists for the main thread, so one forked from another thread would
// not appear. The result is empty when there are none and also when the process is gone; callers
// tell the two apart with ended().
std::vector<pid_t> childrenOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    long child = 0;
    while (in >> child)
        children.push_back(pid_t(child));
    return children;
}

// Polls done about every 20 ms and returns false once the limit has passed. The condition is
// tested before the clock, so one that already holds succeeds at once. The steady clock keeps a
// change of the system time from stretching or cutting the wait.
template <class Done>
bool waitFor(Done done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class CliSignalTest : public CliTest {
  protected:
    // Starts tintaglow-cli in the background, as run() does.
    pid_t start(const std::vector<std::string>& args) {
        std::vector<std::string> all = {TG_CLI_PATH};
        all.insert(all.end(), args.begin(), args.end());
        // These are built before the fork, so the child only has to pass finished strings on.
        const std::string data = path("data"), config = path("config"), home = path("home");
        const std::string out = path(".out"), err = path(".err");
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child leaves with _exit, not exit: it is a copy of the test program and must not
            // run its exit handlers or flush its buffered output a second time.
            if (::chdir(root.c_str()) != 0)
                ::_exit(127);
            ::setenv("XDG_DATA_HOME", data.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            ::setenv("HOME", home.c_str(), 1);
            // Output goes to files, not pipes, so a test can read it with bytes() while the
            // command is still running, and nothing blocks on a full pipe.
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
                ::_exit(127);
            // The pointers refer into the strings of all, which must not change before execv; the
            // list has to end with a null pointer.
            std::vector<char*> argv;
            for (std::string& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // The caller has to reap this process with waitpid. Until then a finished command stays a
        // zombie, which ended() counts as ended.
        return pid;
    }

    // Waits until the command runs a worker; the worker's pid (-1 when none came).
    pid_t worker(pid_t command) {
        pid_t found = -1;
        // The result of the wait is not needed: found is still -1 after a timeout or an early end
        // of the command.
        waitFor(
            [&] {
                const std::vector<pid_t> children = childrenOf(command);
                if (!children.empty())
                    found = children.front();
                // A command that fails before it starts a worker ends the wait at once instead of
                // using up the 60 seconds.
                return found > 0 || ended(command);
            },
            60s);
        return found;
    }

    // The files in the folder apart from the fixture's own.
    std::vector<std::string> entries(const std::string& folder = "") const {
        // Names are sorted so that a test can compare them with a fixed list. Other names that
        // begin with a dot are kept, so a leftover temporary file makes the comparison fail.
        std::vector<std::string> names;
        for (const std::string& name : sx::ListDirectory(folder.empty() ? root : path(folder)))
            if (name != "data" && name != "config" && name != "home" && name != ".out" && name != ".err")
                names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // A photograph whose full-size render takes a while.
    void writeLargePhoto(const std::string& name) { writePhoto(name, 4000, 3000); }
};

// A command killed outright takes its workers with it: nothing is written
// after it has ended, and nothing of theirs is left behind.
TEST_F(CliSignalTest, WorkersEndWithAKilledCommandAndWriteNothing) {
    // The render has to last long enough for the worker to be found and the command killed while
    // it is still at work.
    writeLargePhoto("big.jpg");
    const pid_t command = start({"render", "big.jpg", "-o", "out.png"});
    const pid_t w = worker(command);
    ASSERT_GT(w, 0) << bytes(".err");
    ::kill(command, SIGKILL);
    // SIGKILL cannot be caught, so the command has no chance to stop its workers or tidy up
    // itself.
    int status = 0;
    ::waitpid(command, &status, 0);
    // The worker is a child of the command, not of this test, so waitpid cannot be used on it and
    // its state is polled instead.
    EXPECT_TRUE(waitFor([&] { return ended(w); }, 60s)) << "the worker outlived its command";
    // Checked only after the worker has ended, when it can no longer write. Neither out.png nor a
    // temporary file may stand beside the input.
    EXPECT_EQ(entries(), std::vector<std::string>{"big.jpg"});
}

// SIGINT and SIGTERM: the running render is stopped, its temporary file
// removed, what was finished is told, and the command ends by the signal.
class StopSignal : public CliSignalTest, public testing::WithParamInterface<int> {};

TEST_P(StopSignal, StopsTheBatchCleanlyAndReportsWhatWasWritten) {
    writePhoto("small.jpg", 64, 48);
    writeLargePhoto("big.jpg");
    // With one job the small photograph is finished before the large one starts, so the signal
    // arrives with one output complete and one under way.
    const pid_t command =
        start({"render", "small.jpg", "big.jpg", "--out-dir", "out", "--format", "png", "--jobs", "1"});
    // Both waits also stop when the command ends, so an early failure is reported by the
    // assertions below without a long delay.
    ASSERT_TRUE(waitFor([&] { return bytes(".out").find("small.png") != std::string::npos || ended(command); },
                        60s));
    ASSERT_TRUE(waitFor([&] { return !childrenOf(command).empty() || ended(command); }, 60s));
    // The pids are taken before the signal, because the list can no longer be read once the
    // command has been reaped.
    const std::vector<pid_t> workers = childrenOf(command);
    ASSERT_FALSE(workers.empty()) << bytes(".err");
    ::kill(command, GetParam());
    int status = 0;
    ASSERT_EQ(::waitpid(command, &status, 0), command);
    // Ending by the signal itself, and not by an ordinary exit status, lets a calling shell see
    // that the command was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    for (const pid_t w : workers)
        EXPECT_TRUE(waitFor([&] { return ended(w); }, 30s));
    EXPECT_EQ(entries("out"), std::vector<std::string>{"small.png"}); // no temporary, no partial file
    const std::string err = bytes(".err");
    EXPECT_NE(err.find("stopped"), std::string::npos) << err;
    EXPECT_NE(err.find("1 of 2 photographs written (out/small.png)"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                             // Names the two runs Interrupt and Terminate, where the default would
                             // be their index.
                             return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
                         });

// No output may be a file the run reads, by whatever name.
TEST_F(CliTest, AFileTheRunReadsIsNeverAnOutput) {
    writePhoto("in.png", 64, 48);
    writePhoto("b.png", 40, 40, 2);
    // A hard link is the same file under an unrelated name, so comparing paths cannot reveal it;
    // the identity of the file has to be compared.
    ASSERT_EQ(::link(path("b.png").c_str(), path("alias.png").c_str()), 0);
    const std::string border = bytes("b.png");
    for (const char* output : {"b.png", "./b.png", "alias.png"}) {
        // With --overwrite given, the refusal cannot come from the ordinary check for an existing
        // output.
        const CliResult r = run({"render", "in.png", "--border", "./b.png", "-o", output, "--overwrite"});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_NE(r.err.find("a file this run reads"), std::string::npos) << r.err;
        EXPECT_EQ(bytes("b.png"), border) << output;
    }
}

// Outputs are created as open(..., 0666) would under the umask; a replaced
// output keeps its permissions.
TEST_F(CliTest, OutputsFollowTheUmaskAndKeepAReplacedFilesMode) {
    writePhoto("in.png", 64, 48);
    // The mask belongs to the whole process and is inherited by the command. It is put back right
    // after the run, before an assertion can leave the test. Here 0666 without the bits of 077
    // gives 0600.
    const mode_t previous = ::umask(077);
    CliResult r = run({"render", "in.png", "-o", "private.png"});
    ::umask(previous);
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat(path("private.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The usual mask applies again here, so 0600 after the second run has to come from the
    // replaced file.
    ASSERT_TRUE(sx::WriteFileAtomically(path("mine.png"), std::string("old")));
    ASSERT_EQ(::chmod(path("mine.png").c_str(), 0600), 0);
    r = run({"render", "in.png", "-o", "mine.png", "--overwrite"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(::stat(path("mine.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(TerminalText, EscapesWhatATerminalWouldObey) {
    // Control bytes without a short form become three octal digits: 0x1B is \033 and 0x7F is \177.
    // The fixed length keeps a digit that follows from being read as part of the escape. A
    // backslash is doubled so that a name containing a real backslash and "n" differs from one
    // with a newline. The literal before "2J" is split because a hex escape would otherwise
    // swallow the 2.
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain name.jpg", "plain name.jpg"},
        {"caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D", "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"}, // UTF-8 stays
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1B[31mred\x1B[0m", "\\033[31mred\\033[0m"},
        {"del\x7F", "del\\177"},
        {"csi\xC2\x9B" "2J", "csi\\302\\2332J"}, // a C1 control in UTF-8
        {"latin1 \xE9", "latin1 \\351"},         // not UTF-8
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TgTerminalText(c.text), c.shown);
}

TEST_F(CliTest, FileNamesReachTheTerminalEscaped) {
    // ESC ] 0 ; up to BEL sets a terminal's window title, and the newline would split the name
    // over two lines.
    const std::string name = "evil\x1B]0;title\x07\nname.png";
    writePhoto(name, 32, 24);
    CliResult r = run({"render", name, "--out-dir", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("evil\\033]0;title\\a\\nname.png"), std::string::npos) << r.out;
    for (const std::string& text : {r.out, r.err})
        EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
    // One file written is one line, even though its name contains a newline.
    EXPECT_EQ(CountLines(r.out), 1u);

    // The missing file makes the status 1, but the other one is still described on standard
    // output.
    r = run({"info", name, "missing\x1B[2J.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("evil\\033]0;title\\a\\nname.png: "), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("missing\\033[2J.png"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos);
}

// A FIFO or a device anywhere a file is read is refused at once, with a reason.
TEST_F(CliTest, AFifoOrDeviceIsRefusedNotWaitedOn) {
    writePhoto("in.png", 64, 48);
    // Nobody opens the writing end, so a plain blocking open for reading would wait for ever and
    // hang the test.
    ASSERT_EQ(::mkfifo(path("pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(path("pipe.pre").c_str(), 0600), 0);
    // The cases reach each kind of reader: info, render's inputs, a record, a border and a
    // thumbnail's source. Reading /dev/zero would never come to an end.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"info", "pipe.jpg"}, "FIFO"},
        {{"render", "pipe.jpg", "in.png", "--out-dir", "out"}, "FIFO"},
        {{"render", "in.png", "--record", "pipe.pre", "-o", "a.png"}, "FIFO"},
        {{"render", "in.png", "--border", "./pipe.jpg", "-o", "b.png"}, "FIFO"},
        {{"render", "in.png", "--record", "/dev/zero", "-o", "c.png"}, "device"},
        {{"save-preset", "P", "--effect", "tintaglow", "--thumbnail-from", "pipe.jpg"}, "FIFO"},
    };
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

TEST_F(CliSignalTest, AnOutputNameAtTheFileSystemLimitIsWritten) {
    writePhoto("in.png", 32, 24);
    // 255 bytes is the longest single name on common Linux file systems, so a temporary name made
    // by lengthening this one would not fit.
    const std::string name = std::string(251, 'n') + ".png"; // 255 bytes
    const CliResult r = run({"render", "in.png", "-o", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(decode(name), nullptr);
    EXPECT_EQ(entries(), (std::vector<std::string>{"in.png", name}));
}

TEST_F(CliTest, TheOutputFolderIsMadeOnlyWhenSomethingIsWritten) {
    ASSERT_TRUE(sx::WriteFileAtomically(path("bad.jpg"), std::string("not a photograph")));
    CliResult r = run({"render", "bad.jpg", "missing.png", "--out-dir", "new/folder"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(sx::FileExists(path("new")));
    writePhoto("in.png", 32, 24);
    // One good input is enough to create both levels of the folder, while the bad one still makes
    // the status 1.
    r = run({"render", "in.png", "bad.jpg", "--out-dir", "new/folder"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(decode("new/folder/in.png"), nullptr);
}

// A worker that crashes costs its own file, and the message names it.
TEST(Workers, ACrashedWorkerIsReportedByName) {
    std::vector<std::string> messages;
    TgWorkerEvents events;
    events.finished = [&](size_t, bool ok, const std::string& message) {
        EXPECT_FALSE(ok);
        messages.push_back(message);
    };
    events.name = [](size_t index) { return "photo" + std::to_string(index) + ".jpg"; };
    // The default action is restored before raising, so a handler installed in the test program
    // cannot catch the signal. The worker body runs apart from the test, which survives to receive
    // the finished event.
    const size_t failed = TgRunWorkers(
        1, 1, 0,
        [](size_t, TgWorkerLink&, std::string*) -> bool {
            ::signal(SIGSEGV, SIG_DFL);
            ::raise(SIGSEGV);
            return true;
        },
        events);
    EXPECT_EQ(failed, 1u);
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 tests only for a prefix; the detail inside the parentheses is left
    // open.
    EXPECT_EQ(messages[0].rfind("photo0.jpg: the render stopped unexpectedly (", 0), 0u) << messages[0];
}

// The memory a batch may use: the system's, or less where a control group
// (version 2, with its parents, or version 1) leaves less room.
TEST(Workers, AvailableMemoryHonoursControlGroups) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char templ[] = "/tmp/tg-memory-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string root = templ;
    // The names start with a slash and are appended as text; joining them as paths would drop root
    // and point at the real system files. The temporary stream closes at the end of its statement,
    // so the file is complete before it is read.
    const auto write = [&](const std::string& file, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root + file).parent_path());
        std::ofstream(root + file) << text;
    };
    write("/proc/meminfo", "MemTotal: 16000000 kB\nMemAvailable: 8000000 kB\n");
    // The kB of meminfo are units of 1024 bytes, and MemAvailable counts, not MemTotal: 8000000 *
    // 1024 = 8192000000.
    EXPECT_EQ(TgAvailableMemory(root), 8000000ull * 1024);

    // A line starting "0::" gives the version 2 group. The app itself has no limit, but its parent
    // leaves 3000000000 - 1000000000 = 2000000000, less than the system's 8192000000.
    write("/proc/self/cgroup", "0::/user/app\n");
    write("/sys/fs/cgroup/user/app/memory.max", "max\n");
    write("/sys/fs/cgroup/user/app/memory.current", "1000\n");
    write("/sys/fs/cgroup/user/memory.max", "3000000000\n");
    write("/sys/fs/cgroup/user/memory.current", "1000000000\n");
    EXPECT_EQ(TgAvailableMemory(root), 2000000000ull); // the parent's limit holds

    // Now the app's own group leaves 1499999000, less than the parent's 2000000000, and the
    // smallest room wins.
    write("/sys/fs/cgroup/user/app/memory.max", "1500000000\n");
    EXPECT_EQ(TgAvailableMemory(root), 1500000000ull - 1000);

    // This replaces the version 2 line, so the files written above no longer apply although they
    // are still there. The version 1 group leaves 1000000000 - 400000000 = 600000000.
    write("/proc/self/cgroup", "4:memory:/job\n");
    write("/sys/fs/cgroup/memory/job/memory.limit_in_bytes", "1000000000\n");
    write("/sys/fs/cgroup/memory/job/memory.usage_in_bytes", "400000000\n");
    EXPECT_EQ(TgAvailableMemory(root), 600000000ull);
    std::filesystem::remove_all(root);
}

} // namespace
