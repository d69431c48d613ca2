// The landmark link editor offscreen: stored links as panels, landmarks added
// from the lists, a deleted panel closing the gap, what closing writes back,
// the landmark counts of the 2-D and 3-D commands, and a long link shown in
// one batch.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/landlink3dform.h"
#include "geometry/registration.h"
#include "ui/commandregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListView>
#include <QSignalSpy>
#include <QPushButton>

namespace landlinkform_test {

class LinkEditor : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;

    LinkEditor()
    {
        for (int k = 1; k <= 6; ++k)
            column(k, "c" + std::to_string(k), std::vector<double>{1.0 * k, 2.0 * k});
        select(1, 6, 2);
    }
    Tlandlink3dForm* open(int dims)
    {
        geometry::registerWindows();
        const ui::Opener* opener = ui::CommandRegistry::instance().opener("Tlandlink3dForm");
        EXPECT_NE(opener, nullptr);
        (*opener)(owner.get(), dims);
        return ui::showform<Tlandlink3dForm>(owner.get());
    }
};

TEST_F(LinkEditor, PanelsAddDeleteAndWriteBack)
{
    main.doc.landmarkpolygons = {{1, 2}, {2, 3, 1}, {4}};
    auto* f = open(2);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Edit landmark lines/polygons");
    ASSERT_EQ(f->panels().size(), 3u);
    EXPECT_EQ(f->panels()[1]->landmarks(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(f->panels()[2]->y(), 104);
    // Six columns in two dimensions: landmarks 1 to 3, none chosen at first.
    EXPECT_EQ(f->panels()[0]->addpointCombo->count(), 3);
    EXPECT_EQ(f->panels()[0]->addpointCombo->currentIndex(), -1);

    // A new panel: landmarks 1, 2, 3 make one ring.
    f->addButton()->click();
    ASSERT_EQ(f->panels().size(), 4u);
    geometry::Tcpanel* ring = f->panels()[3];
    EXPECT_EQ(ring->geometry(), QRect(2, 154, 520, 48));
    for (int i : {0, 1, 2})
        ring->addpointCombo->setCurrentIndex(i);
    EXPECT_EQ(ring->landmarks(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ring->listeditor->model()->index(2, 0).data().toString(), "3");
    // The Delete key removes the current item; choosing the shown number adds nothing.
    ring->addpointCombo->setCurrentIndex(0);
    ring->listeditor->setCurrentIndex(ring->listeditor->model()->index(3, 0));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(ring->listeditor, &del);
    ring->addpointCombo->setCurrentIndex(0);
    EXPECT_EQ(ring->landmarks(), (std::vector<int>{1, 2, 3}));

    // Deleting the first panel closes the gap once its click has ended.
    f->panels()[0]->deletebutton->click();
    EXPECT_EQ(f->panels().size(), 4u);
    QApplication::processEvents();
    ASSERT_EQ(f->panels().size(), 3u);
    EXPECT_EQ(f->panels()[0]->y(), 4);
    EXPECT_EQ(f->panels()[1]->y(), 54);
    EXPECT_EQ(f->panels()[0]->index, 1);
    EXPECT_EQ(f->panels()[1]->index, 2);

    // Closing keeps the panels of at least two landmarks and marks the document changed.
    main.doc.dirtyflag = false;
    f->close();
    EXPECT_EQ(main.doc.landmarkpolygons, (std::vector<std::vector<int>>{{2, 3, 1}, {1, 2, 3}}));
    EXPECT_TRUE(main.doc.dirtyflag);
}

TEST_F(LinkEditor, ThreeDimensionsAndUnchangedLinks)
{
    main.doc.landmarkpolygons = {{1, 2}};
    auto* f = open(3);
    ASSERT_EQ(f->panels().size(), 1u);
    EXPECT_EQ(f->panels()[0]->addpointCombo->count(), 2);
    main.doc.dirtyflag = false;
    f->close();
    EXPECT_EQ(main.doc.landmarkpolygons, (std::vector<std::vector<int>>{{1, 2}}));
    EXPECT_FALSE(main.doc.dirtyflag);
}

// A stored link of 200,000 landmarks: a panel's list takes a whole link with
// one reset, not an insertion per landmark; the editor shows the stored link
// so, and closing writes it back whole.
TEST_F(LinkEditor, ALongLinkFillsItsListAtOnce)
{
    std::vector<int> ring(200000);
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i] = static_cast<int>(i % 3) + 1;

    QWidget parent;
    geometry::Tcpanel panel(&parent, 3);
    QSignalSpy resets(panel.listeditor->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(panel.listeditor->model(), &QAbstractItemModel::rowsInserted);
    panel.setLandmarks(ring);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(panel.landmarks(), ring);

    main.doc.landmarkpolygons = {{1, 2}, ring};
    auto* f = open(2);
    ASSERT_EQ(f->panels().size(), 2u);
    const auto* model = f->panels()[1]->listeditor->model();
    EXPECT_EQ(model->rowCount(), 200000);
    EXPECT_EQ(model->index(199999, 0).data().toString(), "2");
    EXPECT_EQ(model->index(199999, 0).data(Qt::UserRole).toInt(), 2);
    f->close();
    EXPECT_EQ(main.doc.landmarkpolygons, (std::vector<std::vector<int>>{{1, 2}, ring}));
}

} // namespace landlinkform_test
