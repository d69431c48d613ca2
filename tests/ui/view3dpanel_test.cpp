// The 3-D view's "Save JPG image": the picture goes to a temporary file that
// is renamed over the target, so a failed write keeps an old picture whole
// and names its reason, and a pipe is refused rather than waited on.

#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "ui/view3d.h"

#include <QImageReader>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ui::DialogKind;

TEST(View3DPanel, SaveJpgKeepsTheOldFileOnFailureAndRefusesAPipe)
{
    testutil::TempDir dir("orvo_view3dsave");
    ui::View3DPanel panel;
    QPushButton* save = panel.addSaveButton();
    panel.resize(400, 300);
    panel.show();
    testutil::ScriptedDialogs dialogs;

    const std::string old = dir.file("old.jpg");
    const std::string oldBytes(10000, 'x');
    testutil::writeFile(old, oldBytes);
    dialogs.expect(DialogKind::SaveFile, true, QString::fromStdString(old));
    dialogs.expect(DialogKind::Confirmation, true);
    dialogs.expect(DialogKind::Error);
    {
        testutil::FileSizeLimit full(64); // a disk that fills after 64 bytes
        save->click();
    }
    EXPECT_EQ(dialogs.texts(DialogKind::Error).value(0), "Cannot save old.jpg: File too large");
    EXPECT_EQ(testutil::readFile(old), oldBytes);

    // A reader waits at the pipe's other end: writing in place would go into it.
    const std::string pipe = dir.file("pipe.jpg");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    dialogs.expect(DialogKind::SaveFile, true, QString::fromStdString(pipe));
    dialogs.expect(DialogKind::Confirmation, true);
    dialogs.expect(DialogKind::Error);
    save->click();
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0); // nothing came through
    ::close(reader);
    EXPECT_EQ(dialogs.texts(DialogKind::Error).value(1), "Cannot save pipe.jpg: Not a regular file");

    // A name without an extension is saved as a JPEG picture of the view.
    dialogs.expect(DialogKind::SaveFile, true, QString::fromStdString(dir.file("view")));
    save->click();
    QImageReader back(QString::fromStdString(dir.file("view.jpg")));
    back.setDecideFormatFromContent(true);
    EXPECT_EQ(back.format(), "jpeg");
    EXPECT_EQ(back.size(), panel.Viewport3D1()->renderImage().size());
    EXPECT_EQ(dialogs.texts(DialogKind::Error).size(), 2);
}
