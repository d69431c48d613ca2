// The transfer-function file: a golden file written by hand from the format,
// either decimal separator read under either setting, and a table of
// malformed files, each with its message and nothing read.

#include "common/tempfiles.h"

#include "multivariate/tffile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tffile_test {

namespace tffile = multivariate::tffile;

// 3 taxa, 4 training samples, 2 eigenvectors, 1 factor: 3 coefficients.
tffile::TransferFunction small()
{
    tffile::TransferFunction tf;
    tf.n = 3;
    tf.m = 4;
    tf.e = 2;
    tf.k = 1;
    // Four by three is n + 1 by e + 1, because indices start at 1. The training table below is m +
    // 1 by n + 1 for the same reason.
    tf.fpca.setlength(4, 3);
    // The values cover a negative number, one small enough to be written with an exponent (2.5E-6)
    // and one with six digits before the point.
    const double f[3][2] = {{0.5, -0.25}, {2.5e-6, 0.125}, {-0.75, 123456.5}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            tf.fpca[i + 1][j + 1] = f[i][j];
    tf.training.setlength(5, 4);
    // The squares of each row sum to 1, for example 0.28 and 0.96 give 0.0784 + 0.9216.
    const double t[4][3] = {{0.6, 0.8, 0}, {1, 0, 0}, {0, 0.28, 0.96}, {-0.6, 0, 0.8}};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 3; ++i)
            tf.training[r + 1][i + 1] = t[r][i];
    // Element 0 is a placeholder, so the three coefficients sit at 1 to 3, and it is not written
    // to the file.
    tf.b = {0, 1.5, -0.125, 3e-5};
    return tf;
}

const char* const kGolden = "3\r\n4\r\n2\r\n1\r\n"
                            "0.5\t-0.25\t\r\n"
                            "2.5E-6\t0.125\t\r\n"
                            "-0.75\t123456.5\t\r\n"
                            "0.6\t0.8\t0\t\r\n"
                            "1\t0\t0\t\r\n"
                            "0\t0.28\t0.96\t\r\n"
                            "-0.6\t0\t0.8\t\r\n"
                            "3\r\n"
                            " 1.50000000000000E+0000\r\n"
                            "-1.25000000000000E-0001\r\n"
                            " 3.00000000000000E-0005\r\n";

// The sizes are asserted first because the loops index b with the bounds of a. A failed ASSERT
// leaves just this function, not the calling test. Values are compared exactly: writing and
// reading must give back the same doubles.
void expectSame(const tffile::TransferFunction& a, const tffile::TransferFunction& b)
{
    ASSERT_EQ(a.n, b.n);
    ASSERT_EQ(a.m, b.m);
    ASSERT_EQ(a.e, b.e);
    ASSERT_EQ(a.k, b.k);
    for (int i = 1; i <= a.n; ++i)
        for (int j = 1; j <= a.e; ++j)
            EXPECT_EQ(a.fpca[i][j], b.fpca[i][j]);
    for (int r = 1; r <= a.m; ++r)
        for (int i = 1; i <= a.n; ++i)
            EXPECT_EQ(a.training[r][i], b.training[r][i]);
    EXPECT_EQ(a.b, b.b);
}

TEST(TfFileTest, GoldenFileAndSeparators)
{
    EXPECT_EQ(tffile::write(small(), '.'), kGolden);
    // The 3 is the number of spreadsheet columns, which must equal n in the file. The name is used
    // in error messages.
    const tffile::ReadResult golden = tffile::read(kGolden, 3, "golden", '.');
    ASSERT_EQ(golden.error, "");
    expectSame(golden.tf, small());

    // Written with one separator, read under the other; the coefficients keep ".".
    for (const char written : {',', '.'}) {
        const std::string bytes = tffile::write(small(), written);
        // The first table value is 0.5, so the text with a comma must be present exactly when a
        // comma was asked for.
        EXPECT_EQ(bytes.find("0,5\t") != std::string::npos, written == ',');
        EXPECT_NE(bytes.find(" 1.50000000000000E+0000"), std::string::npos);
        // The reader is given the opposite separator on purpose; one that trusted its setting
        // alone would fail here.
        const tffile::ReadResult r = tffile::read(bytes, 3, "f", written == ',' ? '.' : ',');
        ASSERT_EQ(r.error, "");
        expectSame(r.tf, small());
    }

    // Blanks before values, extra values behind them, and LF-only line ends read alike.
    std::string loose = kGolden;
    // The ten characters are the whole first training line before its line end. The added 7 is a
    // fourth value where three are expected and has to be ignored.
    loose.replace(loose.find("0.6\t0.8\t0\t"), 10, "  0.6\t 0.8\t0\t7\t");
    std::string lf;
    for (char c : loose)
        if (c != '\r')
            lf += c;
    for (const std::string& bytes : {loose, lf}) {
        const tffile::ReadResult r = tffile::read(bytes, 3, "f", '.');
        ASSERT_EQ(r.error, "");
        expectSame(r.tf, small());
    }
}

TEST(TfFileTest, MalformedFiles)
{
    const std::string golden = kGolden;
    // Replaces the first occurrence of a text that must exist in the golden file: if it were
    // missing, replace would throw out_of_range. The search texts include neighbouring line ends
    // where a bare number would match too early.
    auto replaced = [&](const std::string& what, const std::string& by) {
        std::string s = golden;
        s.replace(s.find(what), what.size(), by);
        return s;
    };
    const struct {
        const char* name;
        std::string bytes;
        int columns;
        std::string message;
    } cases[] = {
        {"one taxon more", golden, 4, "Unequal number of species in spreadsheet and transfer function"},
        {"huge N", replaced("3\r\n4\r\n", "2000000000\r\n4\r\n"), 3,
         "Unequal number of species in spreadsheet and transfer function"},
        {"short line", replaced("1\t0\t0\t\r\n", "1\t0\t\r\n"), 3,
         "Error reading t.tf, line 9: 3 values expected, 2 found"},
        {"missing terminator", replaced("1\t0\t0\t\r\n", "1\t0\t0\n"), 3,
         "Error reading t.tf, line 9: Value 3 is not followed by a TAB"},
        {"file ends early", golden.substr(0, golden.find("-1.25")), 3,
         "Error reading t.tf, line 14: Unexpected end of file"},
        {"huge M", replaced("3\r\n4\r\n", "3\r\n2000000000\r\n"), 3,
         "Error reading t.tf, line 16: Unexpected end of file"},
        {"k > E", replaced("2\r\n1\r\n", "2\r\n3\r\n"), 3,
         "Error reading t.tf, line 4: Between 1 and 2 factors expected"},
        {"E > N", replaced("2\r\n1\r\n", "4\r\n1\r\n"), 3,
         "Error reading t.tf, line 3: Between 1 and 3 eigenvectors expected"},
        {"no samples", replaced("3\r\n4\r\n", "3\r\n0\r\n"), 3,
         "Error reading t.tf, line 2: At least one training sample expected"},
        {"wrong K", replaced("\r\n3\r\n ", "\r\n4\r\n "), 3,
         "Error reading t.tf, line 12: 3 coefficients expected for 1 factors"},
        {"token x", replaced("0.125", "x"), 3, "Error reading t.tf, line 6: 'x' is not a valid floating point value"},
        {"bad coefficient", replaced(" 1.50000000000000E+0000", " 1.5Q"), 3,
         "Error reading t.tf, line 13: ' 1.5Q' is not a valid floating point value"},
        {"no integer", replaced("3\r\n4\r\n", "x\r\n4\r\n"), 3,
         "Error reading t.tf, line 1: '' is not a valid integer value"},
        {"empty", "", 3, "Error reading t.tf, line 1: Unexpected end of file"},
    };
    for (const auto& c : cases) {
        const tffile::ReadResult r = tffile::read(c.bytes, c.columns, "t.tf", '.');
        EXPECT_EQ(r.error, c.message) << c.name;
        // A refused file leaves an empty result, even when the error comes as late as the
        // coefficients.
        EXPECT_EQ(r.tf.n, 0) << c.name;
        EXPECT_TRUE(r.tf.b.empty()) << c.name;
    }
}

TEST(TfFileTest, FilesOnDisk)
{
    testutil::TempDir dir("orvo_tffile");
    // Counts the open descriptors of this process through the Linux /proc file system. The listing
    // itself holds one open, which adds the same to both counts.
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{});
    };
    const auto before = openFiles();
    const std::string path = dir.file("model.tf");
    EXPECT_EQ(tffile::save(path, small(), '.'), "");
    EXPECT_EQ(testutil::readFile(path), kGolden);
    const tffile::ReadResult back = tffile::load(path, 3, '.');
    ASSERT_EQ(back.error, "");
    expectSame(back.tf, small());
    // This refusal comes after the file has been opened, so it also exercises the closing of the
    // file on an error path.
    EXPECT_EQ(tffile::load(path, 2, '.').error, "Unequal number of species in spreadsheet and transfer function");
    // The message names the file without its folder.
    EXPECT_EQ(tffile::load(dir.file("absent.tf"), 3, '.').error, "Cannot open absent.tf: No such file or directory");
    // rfind with start 0 tests for a prefix; the system's reason after it is left open.
    EXPECT_EQ(tffile::save(dir.file("no/such/folder.tf"), small(), '.').rfind("Cannot write folder.tf: ", 0), 0u);
    // The successful and the failed calls alike must have released their descriptors.
    EXPECT_EQ(openFiles(), before);
}

} // namespace tffile_test
