// The stereonet and map coordinate windows offscreen on the document: their
// refusals in order, the labels, the kept density grid, Copy of the grid and
// the "NA" rows.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/coordtransform.h"
#include "geometry/registration.h"
#include "geometry/sphericalform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace sphericalforms_test {

using ui::DialogKind;

// Both windows raise a refusal as an error dialog while they open, so a test announces it with
// script.expect before the call and reads its text afterwards. A refusing window still returns its
// form, which stays hidden.
class SphericalWindows : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
};

TEST_F(SphericalWindows, StereonetRefusalsInOrder)
{
    geometry::registerWindows();
    column(1, "t", std::vector<std::string>{"10", "20", "30"});
    column(2, "s", std::vector<std::string>{"x", "y", "z"}, "String");
    column(3, "u", std::vector<std::string>{"5", "6"});
    column(4, "p", std::vector<std::string>{"1"});
    column(5, "q", std::vector<std::string>{"2"});
    // Each row passes the checks of the rows above it, so its message shows which check comes
    // next. Column s holds no numbers, which would also make the counts unequal, so the data check
    // has to run before the count check. u with p gives 2 values against 1; p with q gives equal
    // counts but a single pair.
    const struct {
        int first, count, rows;
        const char* message;
    } cases[] = {
        {1, 3, 3, "Two columns must be selected"},
        {1, 2, 3, "No valid data in column s"},
        {3, 2, 3, "Equal number of values in the two columns required"},
        {4, 2, 1, "More than one value pair must be given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        select(c.first, c.count, c.rows);
        script.expect(DialogKind::Error);
        auto* form = open<TsphericalForm>();
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), c.message);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(SphericalWindows, StereonetLabelsAndKeptGrid)
{
    // Two equal lines and a third: pairs by position, the empty cell skipped.
    column(1, "trend", std::vector<std::string>{"40", "40", "", "220"});
    column(2, "plunge", std::vector<std::string>{"20", "20", "5", "30"});
    // Row 3 has a plunge but no trend, so the whole pair is dropped and n is 3 for 4 selected
    // rows.
    select(1, 2, 4);
    auto* f = choose<TsphericalForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->result().n, 3);
    EXPECT_EQ(f->windowTitle(), "Spherical data / stereoplot");
    EXPECT_EQ(f->meanLabel->text().toStdString(), f->result().meanLabel);
    EXPECT_EQ(f->ssLabel->text().toStdString(), f->result().ssLabel);
    EXPECT_EQ(f->graph()->title, "Stereoplot");
    EXPECT_FALSE(f->graph()->axes);
    EXPECT_TRUE(f->graphsetButton->isEnabled());
    EXPECT_FALSE(f->grid().has_value()); // no density asked for

    // The grid is computed once and kept while the data, projection and smoothing stay.
    f->contourCheck->setChecked(true);
    f->mapCheck->setChecked(true);
    f->labelsCheck->setChecked(true);
    f->meanCheck->setChecked(true);
    f->planeCheck->setChecked(true);
    // Contours and map share the one grid; labels, mean and plane leave the count alone.
    EXPECT_EQ(f->gridComputations(), 1);
    f->projectCombo->setCurrentIndex(1);
    EXPECT_EQ(f->gridComputations(), 2);
    // The combo index counts from 0 and proj from 1, so index 1 is stored as 2.
    EXPECT_EQ(f->grid()->proj, 2);
    f->smoothCombo->setCurrentIndex(2);
    EXPECT_EQ(f->gridComputations(), 3);
    f->planeCheck->setChecked(false);
    EXPECT_EQ(f->gridComputations(), 3);
    // A format change alters the directions and the grid with them.
    f->formatCombo->setCurrentIndex(1);
    EXPECT_EQ(f->gridComputations(), 4);

    // Points carry their row's name as a blue label shown with "Labels".
    int labels = 0;
    for (const auto& o : f->graph()->grobjects)
        if (o.otyp == graph::otype::Txt && o.Color == 0xff0000ff) {
            ++labels;
            EXPECT_TRUE(o.visible);
        }
    EXPECT_EQ(labels, 3);

    f->resize(700, 640);
    // The new size reaches the paint box through pending events, so they must run before its
    // height and width are read.
    QApplication::processEvents();
    EXPECT_EQ(f->PaintBox1->height(), f->PaintBox1->width() + 20);
    f->copyButtonClick();
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
}

TEST_F(SphericalWindows, CoordinateWindowMessagesAndGrid)
{
    geometry::registerWindows();
    column(1, "lat", std::vector<std::string>{"60", "-33.9", "", "10.25625"});
    column(2, "lon", std::vector<std::string>{"10", "18.4", "5", "-0.5"});
    column(3, "zone", std::vector<std::string>{"1", "2", "3", "4"});
    select(1, 1, 4);
    script.expect(DialogKind::Error);
    auto* f = open<TcoordtransForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "At least two columns required");
    EXPECT_FALSE(f->isVisible());

    // Three columns meet the window's minimum of two, so it opens. The exact count is checked at
    // Go, against the source format in the list: row 0 takes 2 columns.
    select(1, 3, 4);
    f = choose<TcoordtransForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Map coordinate transformation");
    EXPECT_EQ(f->fromListBox->currentRow(), 0);
    EXPECT_EQ(f->toListBox->count(), 8);
    script.expect(DialogKind::Error);
    f->goButton->click();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Incorrect number of input columns; expected 2");
    f->fromListBox->setCurrentRow(4);
    f->fromListBox->clearSelection();
    // Clearing the selection keeps the current row, so it is set to -1 as well. Three columns are
    // still selected, which shows that a missing format is reported ahead of a wrong column count.
    f->fromListBox->setCurrentRow(-1);
    script.expect(DialogKind::Error);
    f->goButton->click();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Please select source and target formats");

    select(1, 2, 4);
    // Running execute on the open window takes in the two-column selection and puts the source
    // list back from -1 to row 0.
    f->execute();
    EXPECT_EQ(f->fromListBox->currentRow(), 0);
    f->toListBox->setCurrentRow(4);
    f->goButton->click();
    // A heading row and a leading column 0 come on top of the data: 4 inputs make 5 rows, and the
    // three results stand in columns 1 to 3.
    EXPECT_EQ(f->outGrid->colCount(), 4);
    EXPECT_EQ(f->outGrid->rowCount(), 5);
    EXPECT_EQ(f->outGrid->cellText(3, 0), "Zone");
    // Zones are 6 degrees wide, counted from 180 west: longitude 10 gives floor(190 / 6) + 1 = 32,
    // 18.4 gives 34 and -0.5 gives 30. The sign of the latitude sets N or S.
    EXPECT_EQ(f->outGrid->cellText(3, 1), "32N");
    EXPECT_EQ(f->outGrid->cellText(3, 2), "34S");
    // The row without a latitude keeps its place, so the fourth input still stands in grid row 4.
    EXPECT_EQ(f->outGrid->cellText(1, 3), "NA");
    EXPECT_EQ(f->outGrid->cellText(3, 4), "30N");
    f->copyButtonClick();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains("Easting (m)\tNorthing (m)\tZone")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("32N"));
}

} // namespace sphericalforms_test
