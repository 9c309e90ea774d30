// Where the POSIX transport looks for the simulator: only in a directory that no one but this user
// can enter, since whoever can put a socket there stands in for the simulator.
#include "fsuipc.h"
#include "ipc.h"
#include "ipc_posix.h"
#include "sim_standin.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Sets the variables for one test and puts the old values back afterwards.
class Environment {
  public:
    Environment() {
        for (int i = 0; i < 2; i++) {
            const char *v = getenv(names[i]);
            had[i] = v != nullptr;
            if (v) old[i] = v;
        }
    }
    ~Environment() {
        for (int i = 0; i < 2; i++) {
            if (had[i])
                setenv(names[i], old[i].c_str(), 1);
            else
                unsetenv(names[i]);
        }
    }
    void set(const char *name, const char *value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

  private:
    const char *names[2] = {IPC_DIR_VARIABLE, "XDG_RUNTIME_DIR"};
    bool had[2];
    std::string old[2];
};

struct temp_dir {
    temp_dir() {
        char pattern[] = "/tmp/tarvik-ipc-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~temp_dir() {
        std::string link = path + "-link";
        unlink(link.c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

TEST(IpcDirectory, OnlyAPrivateDirectoryOfThisUserServes) {
    Environment env;
    test_support::scratch_dir cwd; // the hub's log of the refusal goes here
    temp_dir dir;
    char found[108];
    env.set(IPC_DIR_VARIABLE, dir.path.c_str());
    ASSERT_EQ(1, ipc_socket_dir(found, sizeof found));
    EXPECT_EQ(dir.path, found);
    char path[108];
    ASSERT_EQ(1, ipc_socket_path("UIPCMAIN", path, sizeof path));
    EXPECT_EQ(dir.path + "/UIPCMAIN", path);

    // Others may enter: refused, by the hub and the stand-in alike.
    chmod(dir.path.c_str(), 0750);
    EXPECT_EQ(0, ipc_socket_dir(found, sizeof found));
    sim_standin standin;
    EXPECT_FALSE(standin.start());
    EXPECT_EQ(SYS_NO_HANDLE, ipc_find_window("UIPCMAIN"));
    chmod(dir.path.c_str(), 0700);

    // A link to a private directory could be bent elsewhere: refused too.
    std::string link = dir.path + "-link";
    ASSERT_EQ(0, symlink(dir.path.c_str(), link.c_str()));
    env.set(IPC_DIR_VARIABLE, link.c_str());
    EXPECT_EQ(0, ipc_socket_dir(found, sizeof found));

    env.set(IPC_DIR_VARIABLE, "/tmp/tarvik-ipc-test-missing-directory");
    EXPECT_EQ(0, ipc_socket_dir(found, sizeof found));
}

int occurrences(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// A directory the hub cannot use is not waited on in silence: the hub says once which one and why,
// however often it looks again, and says it anew when the directory goes wrong in another way.
TEST(IpcDirectory, AnUnusableDirectoryIsReportedOnceWithItsPathAndTheReason) {
    Environment env;
    test_support::scratch_dir cwd; // the hub's log goes here
    temp_dir dir;
    env.set(IPC_DIR_VARIABLE, dir.path.c_str());
    std::string missing = dir.path + "/missing";
    struct {
        const char *what;
        std::function<bool()> spoil;
        std::string path, reason;
    } cases[] = {
        {"open to others", [&] { return chmod(dir.path.c_str(), 0755) == 0; }, dir.path, "0755"},
        {"another user's",
         [&] { return chmod(dir.path.c_str(), 0700) == 0 && chown(dir.path.c_str(), 65534, 65534) == 0; },
         dir.path, "another user"},
        {"missing", [&] { return setenv(IPC_DIR_VARIABLE, missing.c_str(), 1) == 0; }, missing,
         "No such file or directory"},
    };
    for (auto &c : cases) {
        if (!c.spoil()) {
            // Only root can give a directory away.
            EXPECT_NE(0u, geteuid()) << c.what;
            continue;
        }
        test_support::capture out(1);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(SYS_NO_HANDLE, ipc_find_window("UIPCMAIN"));
        std::string text = out.text();
        EXPECT_EQ(1, occurrences(text, c.path + ": ")) << c.what << "\n" << text;
        EXPECT_EQ(1, occurrences(text, c.reason)) << c.what << "\n" << text;
    }
    if (chown(dir.path.c_str(), geteuid(), getegid()) != 0) ADD_FAILURE() << "directory left to another user";
    chmod(dir.path.c_str(), 0700);

    // Usable again: quiet, even with nothing serving there.
    env.set(IPC_DIR_VARIABLE, dir.path.c_str());
    test_support::capture out(1);
    EXPECT_EQ(SYS_NO_HANDLE, ipc_find_window("UIPCMAIN"));
    EXPECT_EQ("", out.text());
}

TEST(IpcDirectory, RuntimeDirectoryThenAnOwnDirectoryUnderTmp) {
    Environment env;
    temp_dir dir;
    char found[108];
    env.set(IPC_DIR_VARIABLE, nullptr);
    env.set("XDG_RUNTIME_DIR", dir.path.c_str());
    ASSERT_EQ(1, ipc_socket_dir(found, sizeof found));
    EXPECT_EQ(dir.path, found);

    env.set("XDG_RUNTIME_DIR", nullptr);
    ASSERT_EQ(1, ipc_socket_dir(found, sizeof found));
    char own[64];
    snprintf(own, sizeof own, "/tmp/tarvik-%u", (unsigned)geteuid());
    EXPECT_STREQ(own, found);
    struct stat s;
    ASSERT_EQ(0, lstat(own, &s));
    EXPECT_EQ(0700u, s.st_mode & 0777);
}

// The block has no name that anyone could see or take: nothing in /dev/shm while it is in use (so
// nothing outlives a hub ended by a signal), and a name of this process is still not made twice.
TEST(IpcMapping, ABlockHasNoSharedNameAndIsNotMadeTwice) {
    char name[64];
    snprintf(name, sizeof name, "FsasmLib:IPC:test:%X", (unsigned)getpid());
    sys_handle first = ipc_create_mapping(name, 0x8000);
    ASSERT_NE(SYS_NO_HANDLE, first);
    EXPECT_EQ(SYS_NO_HANDLE, ipc_create_mapping(name, 0x8000));
    struct stat s;
    EXPECT_NE(0, stat((std::string("/dev/shm/") + name).c_str(), &s));
    ipc_close_mapping(first);
    sys_handle again = ipc_create_mapping(name, 0x8000);
    EXPECT_NE(SYS_NO_HANDLE, again) << "a closed block's name is free again";
    ipc_close_mapping(again);
}

// Names of the blocks this process would make, made first by somebody else (as another local user
// could, knowing the process id), do not keep the hub from linking to the simulator.
TEST(IpcMapping, NamesTakenBeforeTheLinkDoNotBlockIt) {
    sim_standin::isolate();
    sim_standin standin;
    ASSERT_TRUE(standin.start());
    std::vector<std::string> taken;
    for (unsigned counter = 1; counter <= 32; counter++) {
        char name[64];
        snprintf(name, sizeof name, "/dev/shm/FsasmLib:IPC:%X:%X", (unsigned)getpid(), counter);
        int fd = open(name, O_RDWR | O_CREAT | O_EXCL, 0644);
        if (fd == -1) continue;
        close(fd);
        taken.push_back(name);
    }
    int result = -1;
    int opened = fsuipc_open(0, &result);
    EXPECT_EQ(1, opened);
    EXPECT_EQ(0, result) << fsuipc_error_text(result);
    fsuipc_close();
    for (const std::string &name : taken)
        unlink(name.c_str());
}

} // namespace
