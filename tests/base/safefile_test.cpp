/*
 * Checks the replacement of one or several files on disk as a set: either the new bytes arrive in
 * all of them, or the old ones stay and the failure names a path and a reason. The tests work in
 * temporary folders and compare contents, permission bits and directory listings, so leftover
 * temporaries show up too. Failures are provoked with a file size limit, permissions, missing
 * folders and a folder as target. The Linux capability and lock calls make the outcome the same
 * for root and ordinary users.
 */
#include "base/safefile.h"
#include "common/tempfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

namespace fs = std::filesystem;
using testutil::readFile;
using testutil::writeFile;

namespace {

// An empty result means success, so the tests use ASSERT_FALSE where the save should work. The
// order of the files is kept, which matters where a later file is made to fail after earlier ones.
std::optional<base::ReplaceFailure> replace(std::vector<std::pair<std::string, std::string>> files)
{
    std::vector<base::FileContent> contents;
    for (const auto& [path, bytes] : files)
        contents.push_back({path, bytes});
    return base::replaceFiles(contents);
}

// The folder's entries, sorted.
std::vector<std::string> entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so lists are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string& path)
{
    // Zeroed first, so a failed stat reports mode 0 rather than leftover memory.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Folder permissions hold for this thread while it lives, even when it runs as root.
class WithoutOverride {
public:
    WithoutOverride()
    {
        // This version splits the capability sets over two 32-bit structures, hence the arrays of
        // two. The header's pid stays 0, which means the calling thread.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        ::syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // The effective set alone is reduced. The permitted set keeps the three capabilities, and
        // that is what lets the destructor raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutOverride() { ::syscall(SYS_capset, &m_header, m_saved); }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
};

} // namespace

TEST(SafeFile, PlantedLinksLinkedDocumentsAndPermissions)
{
    testutil::TempDir dir("orvo_safefile");
    const std::string doc = dir.file("doc.dat");
    const std::string victim = dir.file("victim");
    writeFile(doc, "old");
    writeFile(victim, "victim");
    // Links planted at the names a temporary file could take are never written through.
    for (const char* name : {"doc.dat.tmp~", ".doc.dat.tmp", "doc.dat~"})
        fs::create_symlink(victim, dir.file(name));
    ::chmod(doc.c_str(), 0600);
    ASSERT_FALSE(replace({{doc, "new"}}));
    EXPECT_EQ(readFile(doc), "new");
    EXPECT_EQ(readFile(victim), "victim");
    EXPECT_EQ(modeOf(doc), 0600u);
    // The listing holds the planted links and nothing new, so the save left no temporary behind.
    EXPECT_EQ(entries(dir.path),
              (std::vector<std::string>{".doc.dat.tmp", "doc.dat", "doc.dat.tmp~", "doc.dat~", "victim"}));

    // A document that is a (relative) link stays a link; its target gets the bytes.
    fs::create_directory(dir.file("real"));
    const std::string real = dir.file("real/data.dat");
    writeFile(real, "old");
    ::chmod(real.c_str(), 0640);
    const std::string link = dir.file("link.dat");
    // A relative target is resolved from the link's own folder, not from the working directory, so
    // the save must follow it that way.
    fs::create_symlink("real/data.dat", link);
    ASSERT_FALSE(replace({{link, "through"}}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(real), "through");
    EXPECT_EQ(modeOf(real), 0640u);

    // A new file takes the usual mode of new files.
    const mode_t mask = ::umask(022);
    ASSERT_FALSE(replace({{dir.file("fresh.dat"), "x"}}));
    ::umask(mask);
    EXPECT_EQ(modeOf(dir.file("fresh.dat")), 0644u);
}

TEST(SafeFile, FailuresLeaveTheOldFilesByteIdentical)
{
    testutil::TempDir dir("orvo_safefile_fail");
    const std::string a = dir.file("set.dic"), b = dir.file("set.dat"), c = dir.file("set.dep");
    writeFile(a, "old dic");
    writeFile(b, "old dat");
    writeFile(c, "old dep");
    const auto before = entries(dir.path);
    // 65536 bytes exceed the 4096 limit below, while the two short texts fit, so the failure falls
    // on the third file after the others could be written.
    const std::string big(1 << 16, 'x');
    {
        // A full disk while the last file of a set is written.
        testutil::FileSizeLimit limit(4096);
        const auto failure = replace({{a, "new dic"}, {b, "new dat"}, {c, big}});
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->path, c);
        EXPECT_EQ(failure->reason, "File too large");
    }
    EXPECT_EQ(readFile(a), "old dic");
    EXPECT_EQ(readFile(b), "old dat");
    EXPECT_EQ(readFile(c), "old dep");
    // An unchanged listing shows that the temporaries of all three files are gone, including those
    // written in full.
    EXPECT_EQ(entries(dir.path), before);

    // A removed folder and a folder as the target.
    auto failure = replace({{dir.file("gone/x.dat"), "x"}});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, "No such file or directory");
    fs::create_directory(dir.file("folder"));
    // The valid file comes first, so its old bytes prove that the bad target stopped the whole
    // set.
    failure = replace({{a, "new"}, {dir.file("folder"), "x"}});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, "Is a directory");
    EXPECT_EQ(readFile(a), "old dic");

    // A read-only folder.
    fs::create_directory(dir.file("ro"));
    const std::string kept = dir.file("ro/kept.dat");
    writeFile(kept, "kept");
    ::chmod(dir.file("ro").c_str(), 0555);
    {
        // Root could write into a folder with mode 0555, so its override is dropped for this one
        // call.
        WithoutOverride asUser;
        failure = replace({{kept, "new"}});
    }
    ::chmod(dir.file("ro").c_str(), 0755);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, "Permission denied");
    EXPECT_EQ(readFile(kept), "kept");
    EXPECT_EQ(entries(dir.file("ro")), std::vector<std::string>{"kept.dat"});

    // And the set is written whole when nothing fails.
    ASSERT_FALSE(replace({{a, "new dic"}, {b, "new dat"}, {c, "new dep"}}));
    EXPECT_EQ(readFile(a) + readFile(b) + readFile(c), "new dicnew datnew dep");
    EXPECT_EQ(entries(dir.path).size(), before.size() + 2); // and the two folders
}

TEST(SafeFile, ReadOnlyFilesAreRefusedAndKept)
{
    testutil::TempDir dir("orvo_safefile_ro");
    const std::string other = dir.file("other.dat");
    writeFile(other, "other");
    struct Case {
        mode_t mode;
        bool asUser; // without the superuser's override, as any user runs
        bool refused;
    };
    // The 0444 and 0400 rows without asUser matter when the tests run as root: opening the file
    // for writing would succeed there, yet the save must still be refused.
    const Case cases[] = {
        {0444, false, true}, {0444, true, true},   {0400, false, true},
        {0400, true, true},  {0644, false, false}, {0644, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.mode) + (k.asUser ? " as user" : ""));
        const std::string path = dir.file("x.dat");
        fs::remove(path);
        writeFile(path, "kept");
        ::chmod(path.c_str(), k.mode);
        std::optional<base::ReplaceFailure> failure;
        {
            // The optional allows a conditional guard, and its destructor restores the
            // capabilities at the end of this block, before the checks.
            std::optional<WithoutOverride> asUser;
            if (k.asUser)
                asUser.emplace();
            // Alone, and as the second file of a set whose first file must not change either.
            failure = replace({{other, "changed"}, {path, "new"}});
            // Reached when the set was written; the file is then saved alone as well. A refused
            // set skips this, so its failure is the one checked below.
            if (!failure)
                failure = replace({{path, "new"}});
        }
        // Read before the chmod below, which would hide a mode changed by the save.
        EXPECT_EQ(modeOf(path), k.mode);
        ::chmod(path.c_str(), 0644);
        if (k.refused) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->path, path);
            EXPECT_EQ(failure->reason, "Permission denied");
            EXPECT_EQ(readFile(path), "kept");
            EXPECT_EQ(readFile(other), "other");
        } else {
            EXPECT_FALSE(failure);
            EXPECT_EQ(readFile(path), "new");
            // The accepted set has changed this file, and the next case expects the original text
            // again.
            writeFile(other, "other");
        }
        EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"other.dat", "x.dat"}));
    }
}

TEST(SafeFile, TemporariesLeftByAKilledSaveGoWithTheNextSaveOfThatFile)
{
    testutil::TempDir dir("orvo_safefile");
    const std::string target = dir.file("data.dat");
    writeFile(target, "old");
    // A killed save's temporary (old), one being written now (locked), one
    // just created, and files of other names.
    const auto plant = [&](const std::string& name, bool old) {
        const std::string path = dir.file(name);
        writeFile(path, "partial");
        if (old) {
            // The first entry is the access time, left as it is; the second puts the modification
            // time one hour back, so the file looks abandoned.
            const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
        return path;
    };
    // This is the one planted file that should go: it has the target's name after a dot, a
    // six-character ending, an old time and no lock. The others each differ in one point: locked,
    // recent, another target, seven characters, or no leading dot.
    plant(".data.dat.a1B2c3", true);
    const std::string busy = plant(".data.dat.Z9y8X7", true);
    plant(".data.dat.q1w2e3", false);
    plant(".other.dat.a1B2c3", true);
    plant(".data.dat.a1B2c3d", true);
    plant("data.dat.a1B2c3", true);
    const int lock = ::open(busy.c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    // A flock lock belongs to the open file description, so a second open of the file sees it as
    // held even within this process. It must last until the save has returned.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    ASSERT_FALSE(replace({{target, "new"}}).has_value());
    ::close(lock);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{".data.dat.Z9y8X7", ".data.dat.a1B2c3d", ".data.dat.q1w2e3",
                                                           ".other.dat.a1B2c3", "data.dat", "data.dat.a1B2c3"}));
}
