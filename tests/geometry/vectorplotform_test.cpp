// The vector plot window offscreen: its refusal, the options, and its graph
// written as SVG (read to its end) and PDF (qpdf --check where installed).

#include "common/controls.h"
#include "common/tempfiles.h"
#include "common/windowtest.h"

#include "geometry/registration.h"
#include "geometry/vectorplotform.h"
#include "graph/ui/graphhandle.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QXmlStreamReader>

#include <cstdlib>

using testutil::control;
using ui::DialogKind;

namespace vectorplotform_test {

class VectorWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
    testutil::TempDir dir{"vectorplot"};
};

TEST_F(VectorWindow, RefusalOptionsAndExport)
{
    column(1, "x", std::vector<double>{0, 1, 2, 3});
    column(2, "y", std::vector<double>{0, 1, 0, 1});
    column(3, "a", std::vector<double>{90, 45, 0, 180});
    column(4, "l", std::vector<double>{2, 1, 1, 0.5});
    column(5, "w", std::vector<std::string>{"1", "2", "", "3"});
    column(6, "z", std::vector<double>{1, 1, 1, 1});
    // The counts lie on either side of the accepted 4 and 5; column z exists so that six can be
    // selected.
    for (int count : {3, 6}) {
        select(1, count, 4);
        script.expect(DialogKind::Error);
        auto* f = choose<TvectorForm>(geometry::registerWindows);
        EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "Four or five columns must be selected");
        EXPECT_FALSE(f->isVisible());
    }
    select(1, 5, 4);
    auto* f = choose<TvectorForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Vector plot");
    // The box turns columns 3 and 4 from displacements into angle and length: row 1 (0, 0, 90, 2)
    // then ends at (0, 2) instead of (90, 2).
    control<QCheckBox>(f, "anglesCheck")->setChecked(true);
    const auto& first = f->graph()->grobjects[0];
    EXPECT_NEAR(first.x2, 0, 1e-12);
    EXPECT_NEAR(first.y2, 2, 1e-12);
    EXPECT_EQ(first.width, 1);
    // The third width cell is empty: the arrow stays and takes -1, the default width.
    EXPECT_EQ(f->graph()->grobjects[2].width, -1);
    control<QDoubleSpinBox>(f, "scaleComboTrack")->setValue(1);
    // The scale is a power of ten, so length 2 becomes 2 * 10 = 20. The object is fetched again
    // because a reference taken earlier may not outlast a rebuild of the graph.
    EXPECT_NEAR(f->graph()->grobjects[0].y2, 20, 1e-12);
    control<QCheckBox>(f, "labelsCheck")->setChecked(true);
    control<QCheckBox>(f, "filledCheck")->setChecked(true);
    // Four arrows and a label for each of them.
    EXPECT_EQ(f->graph()->grobjects.size(), 8u);

    const std::string svg = dir.file("vectors.svg"), pdf = dir.file("vectors.pdf");
    // A result that tests true means that the export failed.
    ASSERT_FALSE(graph::exportgraph(*f->graph(), svg, graph::ExportFormat::Svg));
    ASSERT_FALSE(graph::exportgraph(*f->graph(), pdf, graph::ExportFormat::Pdf));
    QFile file(QString::fromStdString(svg));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int elements = 0;
    // The reader is also at its end after a parse error, so the loop stops on broken XML and
    // hasError must be asked afterwards.
    while (!xml.atEnd())
        elements += xml.readNext() == QXmlStreamReader::StartElement;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(elements, 10);
    // The shell looks for qpdf first; without it the PDF check is skipped, not failed.
    if (std::system("command -v qpdf > /dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' > /dev/null 2>&1").c_str()), 0);
    }
}

} // namespace vectorplotform_test
