// The three circular windows offscreen on the document: the refusals in their
// order, a refused run keeping what the window shows, the one-sample task's
// busy state and repeatability, the reports against hand-written texts, Copy,
// and the rose's SVG and PDF.

#include "circdata.h"
#include "common/controls.h"
#include "common/tempfiles.h"
#include "common/windowtest.h"

#include "base/platformrandom.h"
#include "geometry/circcorrform.h"
#include "geometry/circoneform.h"
#include "geometry/circtwoform.h"
#include "geometry/registration.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/random.h"
#include "numlib/windowtext.h"
#include "ui/reportview.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QXmlStreamReader>

#include <array>
#include <cstdlib>
#include <future>
#include <thread>

using testutil::control;
using ui::DialogKind;

namespace {

// The fixture shared by the tests below. Each test fills sheet columns, selects a block and runs a
// window on it, then compares the window's report text, while dialogs are answered by the script.
class CircWindows : public testutil::WindowTest {
protected:
    // An expected dialog has to be announced here before the call that raises it, because the
    // dialog comes up inside that call.
    testutil::ScriptedDialogs script;

    // The angle sets are 1-based with a filler 0.0 in slot 0, so the copy starts at the second
    // element. Without that, a set of 25 angles would enter the sheet as 26 values, the first a
    // false 0.
    void angles(int k, const std::string& name, const TarrayE& v)
    {
        column(k, name, std::vector<double>(v.begin() + 1, v.end()));
    }
    static std::string text(ui::ReportView* view) { return view->text().toStdString(); }
};

} // namespace

TEST_F(CircWindows, RefusalsInOrder)
{
    geometry::registerWindows();
    // The order of the columns matters, since a case can only select neighbours. Columns 2 and 3
    // hold 2 and 1 values for the two-sample refusal, columns 1 and 2 hold 3 and 2 for the unequal
    // pair, and columns 5 and 6 give a single pair.
    column(1, "a", std::vector<std::string>{"10", "20", "30"});
    column(2, "c", std::vector<std::string>{"1", "2"});
    column(3, "b", std::vector<std::string>{"40"});
    column(4, "s", std::vector<std::string>{"x", "y", "z"}, "String");
    column(5, "p", std::vector<std::string>{"1"});
    column(6, "q", std::vector<std::string>{"2"});
    const struct {
        int which; // 1 one sample, 2 two samples, 3 correlation
        // The first column counted from 1, then how many columns and how many rows the selection
        // spans.
        int first, count, rows;
        const char* message;
    } cases[] = {
        {1, 1, 2, 3, "Please select one column"},
        {1, 4, 1, 3, "No valid data in column s"},
        {2, 1, 1, 3, "Two columns must be selected"},
        {2, 3, 2, 3, "No valid data in column s"},
        {2, 2, 2, 3, "More than one value must be given"},
        {3, 1, 3, 3, "Two columns must be selected"},
        {3, 3, 2, 3, "No valid data in column s"},
        {3, 1, 2, 3, "Equal number of values in the two columns required"},
        {3, 5, 2, 1, "More than one value pair must be given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        select(c.first, c.count, c.rows);
        // Opening the window already runs the analysis, so the error must be expected before the
        // form is opened.
        script.expect(DialogKind::Error);
        ui::AnalysisForm* form = nullptr;
        if (c.which == 1)
            form = open<TcirconeForm>();
        else if (c.which == 2)
            form = open<TcirctwoForm>();
        else
            form = open<TcirccorrForm>();
        // One script serves the whole loop, so the newest text is the one that belongs to this
        // case.
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), c.message);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->processing());
    }
}

TEST_F(CircWindows, TwoSampleAndCorrelationReports)
{
    const auto sets = circdata::angleSets();
    angles(1, "two1", sets.at("two1"));
    angles(2, "two2", sets.at("two2"));
    // 31 rows cover the longer sample. The shorter one leaves its last six cells empty, and the
    // report must still count 25 for it.
    select(1, 2, 31);
    auto* two = choose<TcirctwoForm>(geometry::registerWindows);
    ASSERT_TRUE(two->isVisible());
    // Written from the report's lines with the values of R's circular package.
    const std::string golden =
        "<i><b>two1</b></i><ind x=\"200\"><i><b>two2</b></i><br><br>"
        "<b><i>N</i>:</b><ind x=\"115\">25<ind x=\"200\"><b><i>N</i> :</b><ind x=\"310\">31<br>"
        "<b>Mean:</b><ind x=\"115\">57.487<ind x=\"200\"><b>Mean:</b><ind x=\"310\">101.52<br>"
        "<b>Rayleigh\u00B4s <i>R</i>:</b><ind x=\"115\">17.501<ind x=\"200\"><b>Rayleigh\u00B4s <i>R</i> :</b><ind "
        "x=\"310\">23.343<br><br>"
        "<b>Watson-Williams test for equal means</b><br>"
        "<b>Overall <i>kappa</i> :</b><ind x=\"115\">2.2095<br>"
        "<b>Overall <i>R</i> :</b><ind x=\"115\">37.929<br>"
        "<b><i>U</i> :</b><ind x=\"115\">12.148<ind x=\"200\"><b><i>p</i> (same mean):</b><ind "
        "x=\"310\">0.00098375<br><br>"
        "<b>Mardia-Watson-Wheeler test for equal distributions</b><br>"
        "<b><i>W</i> :</b><ind x=\"115\">10.317<ind x=\"200\"><b><i>p</i> (same):</b><ind x=\"310\">0.0057516<br>";
    // The last p can be checked by hand: the chi-square tail with 2 degrees of freedom is
    // exp(-10.317 / 2), about 0.00575.
    EXPECT_EQ(text(two->circtwo_HTMLText), golden);
    two->copyButtonClick();
    // The expected text goes through the same conversion, so this checks that Copy delivers the
    // whole report, not how the markup is converted.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), numlib::htmltotext(golden));

    // Axial recomputes on the stored samples; a refused run keeps the report.
    two->orientationsCheck->setChecked(true);
    const std::string axial = text(two->circtwo_HTMLText);
    EXPECT_NE(axial, golden);
    // A single column is too few for this window, so the next execute must be refused.
    select(1, 1, 31);
    script.expect(DialogKind::Error);
    two->execute();
    EXPECT_EQ(text(two->circtwo_HTMLText), axial);
    // The selection is still the refused single column here, so the first report can only come
    // back from the samples the window stored.
    two->orientationsCheck->setChecked(false);
    EXPECT_EQ(text(two->circtwo_HTMLText), golden);

    angles(1, "x", sets.at("wind_x"));
    angles(2, "y", sets.at("wind_y"));
    select(1, 2, 309);
    auto* corr = choose<TcirccorrForm>(geometry::registerWindows);
    const std::string corrGolden =
        "<i><b>x</b></i><ind x=\"200\"><i><b>y</b></i><br><br>"
        "<b><i>N</i>:</b><ind x=\"100\">309<br>"
        "<b>Mean:</b><ind x=\"100\">16.653<ind x=\"200\"><b>Mean:</b><ind x=\"310\">16.837<br><br>"
        "<b>Circular correlation coefficient <i>R</i> :</b><ind x=\"250\">0.34449<br><br>"
        "<b>Jammalamadaka-Sengupta test for circular correlation</b><br>"
        "<b><i>T</i> :</b><ind x=\"100\">5.2247<ind x=\"200\"><b><i>p</i> (uncorr):</b><ind x=\"310\">1.7442E-7<br>";
    // The p is the two-sided normal tail at T = 5.2247, about 1.744E-7.
    EXPECT_EQ(text(corr->circcorr_HTMLText), corrGolden);
    // Spans of equal length on different rows are refused, not paired by
    // position (which would pair rows 2-4 with rows 1-3): the results stay.
    column(3, "z", std::vector<std::string>{"", "1", "2", "3"});
    column(4, "w", std::vector<std::string>{"5", "6", "7", ""});
    // The corners are given as column, row, column, row. Offsets 2 and 3 are columns 3 and 4, and
    // the four rows take in the blank at the top of z and the one at the bottom of w.
    main.doc.selection.selectCells(shell::kFirstDataCol + 2, shell::kFirstDataRow, shell::kFirstDataCol + 3,
                                   shell::kFirstDataRow + 3);
    // This local script hides the fixture's, which already holds the error from the refused
    // two-sample run. Its list therefore contains this one message and can be compared as a whole.
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    corr->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Equal number of values in the two columns required"});
    EXPECT_EQ(corr->result().N, 309);
}

TEST_F(CircWindows, OneSampleReportPlotAndTask)
{
    column(1, "one", std::vector<std::string>{"40"});
    select(1, 1, 1);
    // "Graph settings" waits for the graph.
    EXPECT_FALSE(ui::showform<TcirconeForm>(owner.get())->graphsetButton->isEnabled());
    auto* f = choose<TcirconeForm>(geometry::registerWindows);
    // The one-sample run continues as a task after the call returns, so its result and report may
    // be read only once the form is idle.
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->result().has_value());
    // Written from the report's lines: one value, kappa 0, U2 = 1/12, Rayleigh's
    // p and the chi-square tail from SciPy.
    const std::string golden =
        "<b>Circular mean:</b><ind x=\"130\">40<br>"
        "<b>95% confidence:</b><ind x=\"130\">(40, 40)<br>"
        "<b>Bootstrapped 95%:</b><ind x=\"130\">(40, 40)<br>"
        "<b>kappa:</b><ind x=\"130\">0<br><br>"
        "<b>Watson\u00B4s <i>U</i><sup>2</sup> test for von Mises distribution</b><br>"
        "<b><i>U</i><sup>2</sup>:</b><ind x=\"90\">0.08333<ind x=\"160\"><b><i>p</i> (von Mises):</b><ind "
        "x=\"250\">0.005&lt;p&lt;0.01<br><br>"
        "<b>Tests for preferred direction</b><br>"
        "<b>Rayleigh\u00B4s <i>R</i>:</b><ind x=\"90\">1<ind x=\"160\"><b><i>p</i> (uniform):</b><ind "
        "x=\"250\">0.51222<br>"
        "<b>Rao\u00B4s <i>U</i>:</b><ind x=\"90\">0<ind x=\"160\"><b><i>p</i> (uniform):</b><ind x=\"250\">1<br>"
        "<ind x=\"160\"><b>Monte Carlo <i>p</i>:</b><ind x=\"250\">1<br>"
        "<b><i>chi</i><sup>2</sup> (df=3):</b><ind x=\"90\">3<ind x=\"160\"><b><i>p</i> (uniform):</b><ind "
        "x=\"250\">0.39163<br>";
    // The chi-square line by hand: one value in 4 bins has 0.25 expected in each, so the sum is
    // (0.75² + 3 · 0.25²) / 0.25 = 3 with 3 degrees of freedom.
    EXPECT_EQ(text(f->HTMLText1), golden);
    // One value: one ray of length 1.
    f->arrowRadio->setChecked(true);
    ASSERT_NE(f->graph(), nullptr);
    EXPECT_EQ(f->graph()->xscaleend, 1.25);
    EXPECT_TRUE(f->graphsetButton->isEnabled());
    // Every resize makes the paint box 20 pixels higher than wide.
    f->resize(700, 640);
    // The new size reaches the layout and the paint box through events, so these must be handled
    // before the box is measured.
    QApplication::processEvents();
    EXPECT_EQ(f->PaintBox1->height(), f->PaintBox1->width() + 20);

    // The von Mises sample: a class ">0.5" copies as such.
    const auto sets = circdata::angleSets();
    angles(1, "vm", sets.at("vm200"));
    select(1, 1, 200);
    f->arrowRadio->setChecked(false);
    f->execute();
    // During the task: execute refused, closing would cancel it, the recomputing boxes disabled.
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(f->orientCheck->isEnabled());
    EXPECT_FALSE(f->geoCheck->isEnabled());
    EXPECT_FALSE(f->cancelButton()->isHidden());
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->orientCheck->isEnabled());
    std::string report = text(f->HTMLText1);
    // The first ">" closes the tag in front and the second belongs to the class itself, which the
    // report writes unescaped.
    EXPECT_NE(report.find(">>0.5<br><br>"), std::string::npos) << report;
    f->TabControl1()->setCurrentIndex(1);
    f->copyButtonClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), numlib::htmltotext(report));
    // The conversion must turn the indent before the class into a tab and must not take the bare
    // ">" for the end of a tag.
    EXPECT_NE(QGuiApplication::clipboard()->text().indexOf("\t>0.5"), -1);

    // The bins texts that leave the picture.
    const auto objects = f->graph()->grobjects.size();
    // Zero, a negative count, a text that is no number and a count that is too large. The last one
    // stays in the field, so the later redraws cannot take their bins from it.
    for (const char* bins : {"0", "-3", "x", "5000"}) {
        f->plotbinsEdit->setText(bins);
        // QLineEdit sends textEdited only for typing, not for setText, so the test has to emit it.
        emit f->plotbinsEdit->textEdited(bins);
        EXPECT_EQ(f->graph()->grobjects.size(), objects) << bins;
    }
    // Axial data recomputed meanwhile: the plot is redrawn from them with the
    // last valid bin count, not left showing the earlier values.
    const auto fingerprint = [f] {
        // The object count would miss objects that only moved. Unequal weights also tell the ends
        // apart: (1, 2) to (3, 4) gives 72, the same line reversed gives 44.
        double sum = 0;
        for (const auto& o : f->graph()->grobjects)
            sum += o.x1 + 3 * o.y1 + 7 * o.x2 + 11 * o.y2;
        return sum;
    };
    const double shown = fingerprint();
    // Toggling the box starts a new run by itself, hence the wait without a call to execute.
    f->orientCheck->setChecked(true);
    ASSERT_TRUE(idle(f));
    EXPECT_NE(fingerprint(), shown);
    f->orientCheck->setChecked(false);
    ASSERT_TRUE(idle(f));
    // The equality is exact, so nothing that changes with the random draw may enter the plotted
    // coordinates.
    EXPECT_EQ(fingerprint(), shown);
    report = text(f->HTMLText1); // a new bootstrap draw
    f->plotbinsEdit->setText("10");
    emit f->plotbinsEdit->textEdited("10");

    // A refused execute keeps the report and the plot.
    column(2, "b", std::vector<std::string>{"1"});
    // Two selected columns are refused by this window, which takes exactly one.
    select(1, 2, 200);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(text(f->HTMLText1), report);
    EXPECT_EQ(f->graph()->grobjects.size(), objects);

    // The rose as SVG read to its end, and as PDF checked by qpdf.
    testutil::TempDir dir("circrose");
    // The export returns a value only when it fails.
    ASSERT_FALSE(graph::exportgraph(*f->graph(), dir.file("rose.svg"), graph::ExportFormat::Svg).has_value());
    QFile svg(QString::fromStdString(dir.file("rose.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    // The reader also reports its end after an error, so the loop stops on malformed XML and the
    // check below tells the two apart.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_FALSE(graph::exportgraph(*f->graph(), dir.file("rose.pdf"), graph::ExportFormat::Pdf).has_value());
    // qpdf is optional: where the shell does not find it, the PDF is still written but its
    // structure goes unchecked.
    if (std::system("command -v qpdf > /dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("qpdf --check '" + dir.file("rose.pdf") + "' > /dev/null 2>&1").c_str()), 0);
    }
}

// The rose and the arrow plot are round under every grid type, the grid
// "None" included, whatever the window's shape.
TEST_F(CircWindows, RoseIsRoundAtEveryWindowShapeAndGrid)
{
    column(1, "a", std::vector<std::string>{"10", "20", "25", "40", "95", "100", "200", "210", "215", "300"});
    select(1, 1, 10);
    auto* f = choose<TcirconeForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    f->TabControl1()->setCurrentIndex(0);
    // A nearly square, a wide and a tall window, each tried with both plots and three grids, which
    // makes 18 combinations.
    const QSize shapes[] = {{620, 734}, {1100, 560}, {560, 1000}};
    for (QRadioButton* plot : {f->roseRadio, f->arrowRadio})
        for (QRadioButton* grid : {f->noneRadio, f->coarseRadio, f->fineRadio})
            for (const QSize& shape : shapes) {
                plot->setChecked(true);
                grid->setChecked(true);
                f->resize(shape);
                // Activating the layout applies the new geometry at once; the events handled next
                // let the plot follow it.
                f->layout()->activate();
                QCoreApplication::processEvents();
                const graph::grcontext& g = *f->graph();
                SCOPED_TRACE(plot->text().toStdString() + ", " + grid->text().toStdString() + " at " +
                             std::to_string(shape.width()) + " x " + std::to_string(shape.height()));
                // A graph still scaled for the previous window shape could pass the roundness
                // check, so its width must first match the box as it is now.
                EXPECT_EQ(g.bitmapwidth, f->PaintBox1->width());
                // Equal pixels per unit on both axes are what makes a circle come out round.
                EXPECT_DOUBLE_EQ(g.scalex, g.scaley);
            }
}

TEST_F(CircWindows, RepeatableFromStart)
{
    const auto sets = circdata::angleSets();
    angles(1, "b1", sets.at("fisherB1"));
    select(1, 1, 254);
    const auto runOnce = [&] {
        // Both generators are put back to fixed seeds before each run, because the bootstrap
        // limits and the Monte Carlo p are compared exactly.
        numlib::setrandomseed(-2);
        base::platformRandom().setSeed(99);
        auto* f = ui::showform<TcirconeForm>(owner.get());
        f->execute();
        // An ASSERT cannot be used here, since it returns without a value and this lambda returns
        // an array.
        EXPECT_TRUE(idle(f));
        return std::array<double, 3>{f->result()->bconflow, f->result()->bconfhigh, f->result()->raomcp};
    };
    const auto a = runOnce();
    const auto b = runOnce();
    EXPECT_EQ(a, b);

    // While another computation holds the generators nothing starts.
    auto* f = ui::showform<TcirconeForm>(owner.get());
    const std::string before = text(f->HTMLText1);
    // The first promise tells the test that the lease is taken, the second tells the thread to
    // give it up.
    std::promise<void> held, release;
    std::thread holder([&] {
        numlib::RandomLease lease;
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the form could ask for the generators before the thread holds them, and
    // the run would start.
    held.get_future().wait();
    script.expect(DialogKind::Information);
    f->geoCheck->setChecked(true);
    EXPECT_EQ(script.texts(DialogKind::Information).last().toStdString(), ui::kRandomBusy);
    EXPECT_FALSE(f->processing());
    // The refused run must also take back the tick, so that the box agrees with the report still
    // shown.
    EXPECT_FALSE(f->geoCheck->isChecked());
    EXPECT_EQ(text(f->HTMLText1), before);
    // The thread must be released before the join, or both would wait for each other. The checks
    // above are EXPECTs for a related reason: leaving the test early would destroy a thread not
    // yet joined, which ends the program.
    release.set_value();
    holder.join();
}
