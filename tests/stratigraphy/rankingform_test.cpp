// The ranking-scaling window offscreen: opened from its menu command on the
// synthetic wells, the threshold messages, a well threshold keeping no event,
// the option controls, Copy by tab, and a RASC file set opened from disk.

#include "common/testdata.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "graph/ui/imageplotbox.h"
#include "common/tempfiles.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/filereaders.h"
#include "stratigraphy/rankingform.h"
#include "stratigraphy/registration.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <fstream>
#include <sstream>

namespace rankingform_test {

using ui::DialogKind;

class RankingWindow : public testutil::WindowTest {
protected:
    // The synthetic wells as rows, events E1.. as columns, "." left empty.
    TrankingForm* opened()
    {
        std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/rasc_synthetic.txt");
        std::vector<std::vector<std::string>> rows;
        std::string line, word;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || line.rfind("order", 0) == 0)
                continue;
            std::istringstream ls(line);
            rows.emplace_back();
            while (ls >> word)
                rows.back().push_back(word);
        }
        auto& sheet = main.doc.sheet;
        const int events = static_cast<int>(rows.front().size()) - 1;
        for (int e = 1; e <= events; ++e) {
            std::vector<std::string> cells;
            for (const auto& r : rows)
                cells.push_back(r[static_cast<std::size_t>(e)] == "." ? "" : r[static_cast<std::size_t>(e)]);
            column(e, "E" + std::to_string(e), cells);
        }
        for (std::size_t w = 0; w < rows.size(); ++w)
            sheet.setText(shell::kNameCol, shell::kFirstDataRow + static_cast<int>(w), rows[w][0]);
        select(1, events, static_cast<int>(rows.size()));
        return choose<TrankingForm>(stratigraphy::registerWindows);
    }
    static std::size_t objects(const graph::PlotPage& g) { return g ? g->grobjects.size() : 0; }

    testutil::ScriptedDialogs script;
};

TEST_F(RankingWindow, ComputesFromTheMenuWithTheThresholdMessages)
{
    TrankingForm* form = opened();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Ranking-scaling");
    for (QPushButton* b : {form->graphsetButton1, form->graphsetButton2, form->graphsetButton3, form->graphsetButton4})
        EXPECT_FALSE(b->isEnabled());
    // A threshold out of its range computes nothing: it is named with its
    // range and its box gets back the last value taken.
    const std::pair<QLineEdit*, const char*> refused[] = {
        {form->Edit1, "x"}, {form->Edit2, "-1"}, {form->Edit3, ""}, {form->Edit4, "a"}};
    for (const auto& [box, text] : refused) {
        const QString before = box->text();
        box->setText(text);
        script.expect(DialogKind::Error);
        form->goButton->click();
        EXPECT_EQ(box->text(), before) << text;
        EXPECT_EQ(form->result(), nullptr) << text;
    }
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Invalid value for Well threshold: enter a whole number of at least 0",
                           "Invalid value for Tolerance: enter a number of at least 0",
                           "Invalid value for Pair threshold: enter a whole number of at least 0",
                           "Invalid value for Scaling threshold: enter a whole number of at least 0"}));
    form->goButton->click();
    ASSERT_NE(form->result(), nullptr);
    EXPECT_EQ(form->rankingGrid->rowCount(), 13);
    EXPECT_EQ(form->rankingGrid->cellText(0, 12), "1");
    EXPECT_EQ(form->scalingGrid->cellText(1, 0), "Event");
    EXPECT_EQ(form->rankingGrid->colWidth(2), 200);
    EXPECT_EQ(form->Label10->text(), "0");
    EXPECT_EQ(form->wellSpin->maximum(), 15);
    EXPECT_EQ(form->varianceSpin->maximum(), 12);
    for (QPushButton* b : {form->graphsetButton1, form->graphsetButton2, form->graphsetButton3, form->graphsetButton4})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(form->grc2->xlabeltext, "Optimal sequence");
    // The line of correlation adds its three polylines.
    const std::size_t dots = objects(form->grc2);
    form->LOCCheck->setChecked(true);
    EXPECT_EQ(objects(form->grc2), dots + 3);
    EXPECT_EQ(form->wellLabel->text(), "W1");

    // Copy by tab: the grids' text or the plots' bitmap, nothing on Control.
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (int tab = 0; tab < 7; ++tab) {
        form->TabControl1()->setCurrentIndex(tab);
        clipboard->setText("before");
        form->copyButtonClick();
        if (tab == 0)
            EXPECT_EQ(clipboard->text(), "before");
        else if (tab <= 2)
            EXPECT_EQ(clipboard->text().toStdString(), (tab == 1 ? form->rankingGrid : form->scalingGrid)->toText());
        else
            EXPECT_FALSE(clipboard->image().isNull()) << tab;
    }

    // A refused selection keeps everything; a new matrix takes the earlier
    // results away (grids, labels, plots) until Compute.
    const std::string ranking = form->rankingGrid->toText();
    const auto* result = form->result();
    script.expect(DialogKind::Error);
    select(30, 1, 3); // empty cells
    form->execute();
    EXPECT_EQ(form->result(), result);
    EXPECT_EQ(form->rankingGrid->toText(), ranking);
    select(1, 4, 4);
    form->execute();
    EXPECT_EQ(form->result(), nullptr);
    EXPECT_EQ(form->rankingGrid->rowCount(), 0);
    EXPECT_EQ(form->scalingGrid->rowCount(), 0);
    EXPECT_EQ(form->Label10->text(), "0");
    EXPECT_EQ(objects(form->grc2), 0u);
    EXPECT_EQ(form->grc2.get(), nullptr);
}

TEST_F(RankingWindow, AWellThresholdAboveTheWellsKeepsNoEvent)
{
    TrankingForm* form = opened();
    form->LOCCheck->setChecked(true); // before Compute: nothing to draw
    EXPECT_EQ(objects(form->grc2), 0u);
    form->Edit1->setText("16");
    form->goButton->click();
    EXPECT_EQ(form->rankingGrid->rowCount(), 1);
    EXPECT_EQ(form->scalingGrid->rowCount(), 1);
    EXPECT_EQ(form->rankingGrid->cellText(2, 0), "Event");
    EXPECT_GT(objects(form->grc1), 0u); // every well in the distribution
    EXPECT_EQ(objects(form->grc2), 0u);
    EXPECT_EQ(objects(form->grc3), 0u);
    // No bar: the event is kept nowhere.
    std::size_t bars = 0;
    for (const auto& o : form->grc4->grobjects)
        bars += o.otyp == graph::otype::Rec ? 1 : 0;
    EXPECT_EQ(bars, 0u);
}

TEST_F(RankingWindow, ARascFileSetOpensAndComputes)
{
    // Four wells of five events written by hand in the three RASC files; every
    // well agrees with the order Gamma, Alpha, Epsilon, Beta, Delta.
    const std::string path = std::string(ORVO_TEST_DATA) + "/stratigraphy/rasc_set.dat";
    shell::DiskFiles disk;
    shell::ReadContext context;
    context.path = path;
    context.files = &disk;
    ASSERT_EQ(shell::openDataFile(main.doc, path, testutil::readFile(path), context).outcome,
              shell::OpenOutcome::Opened);
    select(1, 5, 4);
    TrankingForm* form = choose<TrankingForm>(stratigraphy::registerWindows);
    ASSERT_NE(form, nullptr);
    form->goButton->click();
    EXPECT_TRUE(script.texts(DialogKind::Error).isEmpty());
    ASSERT_EQ(form->rankingGrid->rowCount(), 6);
    const char* order[] = {"Delta", "Beta", "Epsilon", "Alpha", "Gamma"}; // position 5 on top
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(form->rankingGrid->cellText(0, row), std::to_string(6 - row)) << row;
        EXPECT_EQ(form->rankingGrid->cellText(2, row), order[row - 1]) << row;
    }
    EXPECT_EQ(form->scalingGrid->rowCount(), 6);
    EXPECT_EQ(form->Label10->text(), "0");
    EXPECT_EQ(form->wellSpin->maximum(), 4);
    EXPECT_EQ(form->varianceSpin->maximum(), 5);
}

} // namespace rankingform_test
