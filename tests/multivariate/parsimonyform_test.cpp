// The parsimony window offscreen on six taxa: the exhaustive Compute against
// phangorn, its histogram and tree views, refused Computes that keep the
// earlier results, and trees added to the collection.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "graph/core/grcontext.h"
#include "multivariate/parsimonyform.h"
#include "multivariate/registration.h"
#include "base/platformrandom.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <fstream>
#include <sstream>

namespace parsimonyform_test {

class ParsimonyWindow : public testutil::WindowTest {
protected:
    // The matrix of tests/reference/parsimony_window.R; its optimum and tree count.
    void SetUp() override
    {
        std::ifstream in(testutil::dataPath("multivariate/parsimony_window_r.tsv"));
        ASSERT_TRUE(in);
        std::vector<std::vector<double>> columns(8);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::stringstream s(line);
            std::string head;
            s >> head;
            if (head == "length")
                s >> best;
            else if (head == "trees")
                s >> optimal;
            else
                for (auto& c : columns) {
                    double v = 0;
                    s >> v;
                    c.push_back(v);
                }
        }
        for (int k = 0; k < 8; ++k)
            column(k + 1, "c" + std::to_string(k + 1), columns[static_cast<std::size_t>(k)]);
        select(1, 8, 6);
    }
    static double barTotal(const graph::GraphHandle* g)
    {
        double sum = 0;
        for (const auto& o : g->grobjects)
            if (o.otyp == graph::otype::Rec)
                sum += std::fabs(o.y2 - o.y1);
        return sum;
    }
    int best = 0;
    int optimal = 0;
};

TEST_F(ParsimonyWindow, ExhaustiveComputeAndRefusals)
{
    auto* form = choose<TparsimonyForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Parsimony (cladistic)");
    EXPECT_TRUE(form->exhaustiveRadio->isChecked());
    EXPECT_FALSE(form->reorderNumber->isEnabled());
    EXPECT_EQ(form->reorderNumber->text(), "9");
    EXPECT_FALSE(form->treeSpin->isEnabled());
    EXPECT_FALSE(form->addcollectionButton->isEnabled());

    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->evaLabel->text(), "105  ");
    EXPECT_EQ(form->sLabel->text().toInt(), best);
    EXPECT_EQ(form->nmptLabel->text().toInt(), optimal);
    EXPECT_EQ(form->treeSpin->maximum(), optimal);
    EXPECT_DOUBLE_EQ(barTotal(form->graph(3)), 105);
    for (int k = 1; k <= optimal; ++k) {
        form->treeSpin->setValue(k);
        EXPECT_EQ(form->lengthLabel->text().toInt(), best) << k;
    }

    // replicates with "Exhaustive", and 13 taxa, are refused and keep the trees
    {
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Error);
        form->bootNumber->setText("10");
        form->computeButton->click();
        EXPECT_EQ(script.texts(ui::DialogKind::Error), QStringList{"Exhaustive bootstrap is a bad idea."});
    }
    EXPECT_EQ(form->treeCount(), static_cast<std::size_t>(optimal));
    EXPECT_TRUE(form->treeSpin->isEnabled());

    // two copies into the collection, independent of each other
    main.doc.dirtyflag = false;
    form->addcollectionButton->click();
    form->addcollectionButton->click();
    ASSERT_EQ(main.doc.treeCount(), 2u);
    EXPECT_NE((*main.doc.mainForest)[0]->root, (*main.doc.mainForest)[1]->root);
    EXPECT_TRUE(main.doc.dirtyflag);
}

class ParsimonyBusy : public testutil::WindowTest {
protected:
    // 12 taxa, 30 binary characters from a fixed formula.
    void SetUp() override
    {
        for (int j = 1; j <= 30; ++j) {
            std::vector<double> v;
            for (int i = 1; i <= 12; ++i)
                v.push_back(static_cast<double>((i * 7 + j * 13 + (i * j) % 5) % 3 == 0));
            column(j, "c" + std::to_string(j), v);
        }
        select(1, 30, 12);
    }
    TparsimonyForm* start()
    {
        auto* form = choose<TparsimonyForm>(multivariate::registerWindows);
        form->sprRadio->setChecked(true);
        form->bootNumber->setText("100");
        form->seedNumber->setText("5");
        form->computeButton->click();
        return form;
    }
    static std::vector<std::string> supports(const TparsimonyForm* form)
    {
        std::vector<std::string> out;
        for (const auto& o : form->graph(1)->grobjects)
            if (o.otyp == graph::otype::Txt && o.Color == 0xff000000u)
                out.push_back(o.text);
        return out;
    }
};

TEST_F(ParsimonyBusy, ControlsWaitAndTheSeedRepeats)
{
    TparsimonyForm* form = start();
    ASSERT_TRUE(form->processing());
    for (QWidget* w : std::initializer_list<QWidget*>{form->computeButton, form->unorderedRadio, form->orderedRadio,
                                                      form->bootNumber, form->treeSpin, form->addcollectionButton})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    form->execute();  // refused while computing
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->bootLabel->text(), "100");
    const std::vector<std::string> first = supports(form);
    ASSERT_FALSE(first.empty());
    // a draw from the platform generator between the two runs changes nothing
    base::platformRandom().setSeed(99);
    (void)base::platformRandom().randomReal();
    form->computeButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(supports(form), first);
}

TEST_F(ParsimonyBusy, QuittingMidRunEndsCleanly)
{
    start();
    quitWhileComputing();
}

} // namespace parsimonyform_test
