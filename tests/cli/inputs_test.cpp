// SPDX-License-Identifier: GPL-3.0-or-later
// render's inputs and outputs beyond files: folders (chosen by content,
// walked with --recursive into a mirrored tree, links back up the tree
// harmless), standard input, and standard output - whole or a failure.
#include "CliTestSupport.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every file under folder (relative paths, sorted), for seeing what a run wrote.
std::vector<std::string> filesUnder(const std::string& folder, const std::string& prefix = "") {
    std::vector<std::string> found;
    for (const std::string& name : sx::ListDirectory(folder)) {
        const std::string path = sx::PathJoin(folder, name);
        if (sx::IsDirectory(path)) {
            const std::vector<std::string> inner = filesUnder(path, prefix + name + "/");
            found.insert(found.end(), inner.begin(), inner.end());
        } else {
            found.push_back(prefix + name);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

using Names = std::vector<std::string>;

// What the user sees in the folder: every file but the ones the run keeps
// for itself (settings, presets) and the fixture's captured output.
Names userFiles(const std::string& root) {
    Names files = filesUnder(root);
    std::erase_if(files, [](const std::string& name) {
        return name == ".out" || name == ".err" || name.rfind("data/", 0) == 0 ||
               name.rfind("config/", 0) == 0 || name.rfind("home/", 0) == 0;
    });
    return files;
}

TEST_F(CliTest, AFolderRendersTheImagesInItChosenByContent) {
    ASSERT_TRUE(sx::CreateDirectory(path("in")));
    ASSERT_TRUE(sx::CreateDirectory(path("in/sub")));
    writePhoto("in/a.jpg", 64, 48);
    writePhoto("in/b.png", 48, 64, 1);
    writePhoto("in/.hidden.png", 40, 40);
    writePhoto("in/sub/c.png", 40, 30);
    const std::string png = bytes("in/b.png");
    ASSERT_TRUE(sx::WriteFileAtomically(path("in/disguised.txt"), png)); // an image by its content
    ASSERT_TRUE(sx::WriteFileAtomically(path("in/notes.jpg"), std::string("a jpg by name only")));

    CliResult r = run({"render", "in", "--out-dir", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(filesUnder(path("out")), (Names{"a.jpg", "b.png", "disguised.png"}));
    EXPECT_EQ(CountLines(r.out), 3u) << r.out;
    EXPECT_EQ(r.err.find("notes.jpg"), std::string::npos) << r.err; // left out without a word

    // What --verbose tells of what was left out.
    r = run({"render", "-v", "in", "--out-dir", "out2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("in/notes.jpg: skipped: not an image"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("in/sub: skipped: a folder (--recursive looks in it)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(".hidden"), std::string::npos) << r.err;

    // Each is the render of its file.
    ASSERT_EQ(run({"render", "in/a.jpg", "-o", "a.jpg"}).status, 0);
    EXPECT_EQ(bytes("out/a.jpg"), bytes("a.jpg"));
}

TEST_F(CliTest, RecursiveMirrorsTheTreeAndLinksBackUpItDoNotHang) {
    for (const char* folder : {"in", "in/sub", "in/sub/deep"})
        ASSERT_TRUE(sx::CreateDirectory(path(folder)));
    writePhoto("in/a.png", 64, 48);
    writePhoto("in/sub/a.png", 48, 64, 1);
    writePhoto("in/sub/deep/c.jpg", 40, 30, 2);
    ASSERT_EQ(::symlink("..", path("in/sub/up").c_str()), 0);       // back to in
    ASSERT_EQ(::symlink(".", path("in/sub/deep/here").c_str()), 0); // to itself
    ASSERT_EQ(::symlink("knot", path("in/knot").c_str()), 0);       // a link to itself: ELOOP

    CliResult r = run({"render", "--recursive", "in", "--out-dir", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(filesUnder(path("out")), (Names{"a.png", "sub/a.png", "sub/deep/c.jpg"}));
    ASSERT_EQ(run({"render", "in/sub/a.png", "-o", "sub-a.png"}).status, 0);
    EXPECT_EQ(bytes("out/sub/a.png"), bytes("sub-a.png"));

    // An output folder inside the tree is never walked into: a second run
    // renders the photographs again, not the first run's renders.
    for (int pass = 0; pass < 2; ++pass) {
        r = run({"render", "-r", "-v", "in", "--out-dir", "in/old", "--overwrite"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(filesUnder(path("in/old")), (Names{"a.png", "sub/a.png", "sub/deep/c.jpg"}));
    EXPECT_NE(r.err.find("in/old: skipped: it is the output folder"), std::string::npos) << r.err;
}

TEST_F(CliTest, AFolderWithoutPhotographsIsAFailureAndOthersStillRender) {
    ASSERT_TRUE(sx::CreateDirectory(path("empty")));
    ASSERT_TRUE(sx::CreateDirectory(path("empty/inner")));
    writePhoto("empty/inner/p.png", 40, 30);
    writePhoto("p.png", 64, 48);
    const CliResult r = run({"render", "empty", "p.png", "--out-dir", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("empty: no photographs in this folder (--recursive looks in its subfolders)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(filesUnder(path("out")), (Names{"p.png"}));
}

TEST_F(CliTest, StandardInputIsReadLikeAFile) {
    writePhoto("p.jpg", 64, 48);
    CliResult r = run({"render", "-", "-o", "piped.png"}, "p.jpg");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run({"render", "p.jpg", "-o", "file.png"}).status, 0);
    EXPECT_FALSE(bytes("piped.png").empty());
    EXPECT_EQ(bytes("piped.png"), bytes("file.png"));

    // In a folder it is named stdin.
    r = run({"render", "-", "--out-dir", "out", "--format", "png"}, "p.jpg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytes("out/stdin.png"), bytes("file.png"));

    // Nothing on it, or something that is not a picture: one line naming it.
    for (const char* input : {"/dev/null", "piped.png.txt"}) {
        ASSERT_TRUE(sx::WriteFileAtomically(path("piped.png.txt"), std::string("no picture")));
        r = run({"render", "-", "-o", "nothing.png"}, input);
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_NE(r.err.find("standard input: "), std::string::npos) << r.err;
        EXPECT_FALSE(sx::FileExists(path("nothing.png")));
    }
    // Redirected from the very file it would write: refused.
    r = run({"render", "-", "-o", "p.jpg", "--overwrite"}, "p.jpg");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("never replaced"), std::string::npos) << r.err;
}

TEST_F(CliTest, StandardOutputCarriesTheFileAndNothingElse) {
    writePhoto("p.png", 64, 48);
    ASSERT_EQ(run({"render", "p.png", "-o", "ref.jpg"}).status, 0);
    ASSERT_EQ(run({"render", "p.png", "--quality", "80", "-o", "ref80.jpg"}).status, 0);
    ASSERT_EQ(run({"render", "p.png", "-o", "ref.tif"}).status, 0);
    const Names before = userFiles(root);

    CliResult r = run({"render", "p.png", "-o", "-", "--format", "jpg"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, bytes("ref.jpg"));
    r = run({"render", "-v", "p.png", "-o", "-", "--format", "jpg", "--quality", "80"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, bytes("ref80.jpg"));
    EXPECT_NE(r.err.find("to standard output"), std::string::npos) << r.err;
    r = run({"render", "-", "-o", "-", "--format", "tif"}, "p.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, bytes("ref.tif"));

    EXPECT_EQ(userFiles(root), before); // no temporary file, nothing else

    // Standard output is a file this run reads: refused, the file kept.
    const std::string photo = bytes("p.png");
    r = run({"render", "p.png", "-o", "-", "--format", "png"}, "/dev/null", "1<>p.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("standard output is a file this run reads"), std::string::npos) << r.err;
    EXPECT_EQ(bytes("p.png"), photo);
}

// Runs tintaglow-cli in the temporary folder with standard output a pipe
// whose reading end is closed; its exit status.
int runIntoClosedPipe(const std::string& folder, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    ::close(fds[0]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<std::string> all = {TG_CLI_PATH};
        all.insert(all.end(), args.begin(), args.end());
        const int err = ::open((folder + "/.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::chdir(folder.c_str()) != 0 || err < 0 || ::dup2(fds[1], 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        ::setenv("HOME", (folder + "/home").c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CliTest, AFailedWriteToStandardOutputIsAnErrorAndLeavesNothing) {
    writePhoto("p.png", 64, 48);
    const Names before = userFiles(root);
    CliResult r = run({"render", "p.png", "-o", "-", "--format", "png"}, "/dev/null", ">/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("p.png: cannot write to standard output: No space left on device"),
              std::string::npos)
        << r.err;

    EXPECT_EQ(runIntoClosedPipe(root, {"render", "p.png", "-o", "-", "--format", "png"}), 1);
    const std::string err = bytes(".err");
    EXPECT_NE(err.find("p.png: cannot write to standard output: Broken pipe"), std::string::npos) << err;

    EXPECT_EQ(userFiles(root), before);
}

struct InputUsageCase {
    const char* name;
    std::vector<std::string> args;
};

inline void PrintTo(const InputUsageCase& c, std::ostream* os) {
    *os << c.name;
}

class InputUsageTest : public CliTest, public ::testing::WithParamInterface<InputUsageCase> {};

TEST_P(InputUsageTest, ExitsWithTwoAndWritesNothing) {
    writePhoto("p.png", 64, 48);
    ASSERT_TRUE(sx::CreateDirectory(path("folder")));
    writePhoto("folder/q.png", 64, 48);
    const CliResult r = run(GetParam().args, "p.png");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(sx::FileExists(path("out.png")));
    EXPECT_FALSE(sx::FileExists(path("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputUsageTest,
    ::testing::Values(InputUsageCase{"FolderToOneOutput", {"render", "folder", "-o", "out.png"}},
                      InputUsageCase{"StandardInputTwice", {"render", "-", "-", "--out-dir", "out"}},
                      InputUsageCase{"StandardOutputWithoutFormat", {"render", "p.png", "-o", "-"}},
                      InputUsageCase{"StandardOutputForTwo", {"render", "p.png", "folder/q.png", "-o", "-"}},
                      InputUsageCase{"StandardOutputUnknownFormat",
                                     {"render", "p.png", "-o", "-", "--format", "gif"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
