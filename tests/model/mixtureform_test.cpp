// The mixture window offscreen: the refusals, a fit on faithful's waiting
// times with its tables and labels, the failure that keeps the earlier fit,
// redraws with the written-back bins, and the busy state.

#include "common/controls.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "base/platformrandom.h"
#include "model/mixtureform.h"
#include "model/registration.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace mixtureform_test {

using ui::DialogKind;

class MixtureWindow : public testutil::WindowTest {
protected:
    std::string lastError() const { return script.texts(DialogKind::Error).last().toStdString(); }
    testutil::ScriptedDialogs script;
};

TEST_F(MixtureWindow, FaithfulFitTablesAndFailure)
{
    std::vector<double> waiting;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("model/mixture.csv")).rows)
        if (r[0] == 0 && r[1] == 1)
            waiting.push_back(r[3]);
    column(1, "waiting", waiting);
    column(2, "four", std::vector<double>{1, 2, 3, 4});
    column(3, "same", std::vector<double>{5, 5, 5, 5, 5, 5});
    select(1, 2, 10);
    script.expect(DialogKind::Error);
    auto* f = open<TmixtureForm>();
    EXPECT_EQ(lastError(), "One column must be selected");
    select(2, 1, 4);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(lastError(), "More than 4 values must be given");
    EXPECT_FALSE(f->isVisible());

    base::platformRandom().setSeed(5);
    select(1, 1, static_cast<int>(waiting.size()));
    f = choose<TmixtureForm>(model::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Mixture analysis");
    // Until the fit is delivered: nothing of these values.
    EXPECT_EQ(f->fit(), nullptr);
    EXPECT_EQ(f->Grid1->rowCount(), 0);
    ASSERT_TRUE(idle(f));
    ASSERT_NE(f->fit(), nullptr);
    EXPECT_EQ(f->lhoodLabel->text(), "-784.1");
    EXPECT_EQ(f->akaLabel->text(), "1578");
    EXPECT_EQ(f->Grid1->rowCount(), 3);
    EXPECT_EQ(f->Grid1->cellText(2, 0), "Stdev");
    EXPECT_EQ(f->Grid2->rowCount(), 273);
    EXPECT_EQ(f->Grid2->colCount(), 4);
    EXPECT_EQ(f->Grid2->cellText(3, 0), "Max group");
    // The bins written back without a second drawing.
    const int plots = f->plotCount();
    f->binsSpin->setValue(12);
    EXPECT_EQ(f->plotCount(), plots + 1);
    EXPECT_EQ(f->binsSpin->value(), 12);
    // A half-typed edge leaves the plot; leaving it refuses the text in the
    // edge's words and puts back the start drawn.
    const QString drawn = f->startEdit->text();
    f->startEdit->setText("abc");
    EXPECT_EQ(f->plotCount(), plots + 1);
    script.expect(DialogKind::Error);
    emit f->startEdit->editingFinished();
    EXPECT_EQ(lastError(), "Invalid value for Start: enter a number");
    EXPECT_EQ(f->startEdit->text(), drawn);
    EXPECT_EQ(f->plotCount(), plots + 1);
    f->startEdit->setText("40");
    EXPECT_EQ(f->plotCount(), plots + 2);
    EXPECT_EQ(f->startEdit->text(), "40");
    // A start at or above the end is not taken: no histogram upside down.
    f->startEdit->setText("200");
    f->endEdit->setText("5");
    EXPECT_EQ(f->plotCount(), plots + 2);
    f->flipCheck->setChecked(true);
    EXPECT_EQ(f->graph()->xlabeltext, "Frequency");

    // Three groups: a new fit; the model combo and the spin box wait meanwhile.
    f->groupSpin->setValue(3);
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(f->groupSpin->isEnabled());
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->fit()->groups, 3);
    EXPECT_EQ(f->Grid2->colCount(), 5);

    // All values equal under the normal model: the fit fails, and the
    // window keeps the three-group fit of the waiting times with their
    // values, marked as the run before's; a redraw draws those again.
    const auto* shownData = f->data();
    const QString lhood = f->lhoodLabel->text();
    const auto cell = f->Grid1->cellText(1, 1);
    select(3, 1, 6);
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(lastError(), "Mixture analysis failed - distribution is too far from model");
    EXPECT_TRUE(f->isStale());
    EXPECT_EQ(f->data(), shownData);
    ASSERT_NE(f->fit(), nullptr);
    EXPECT_EQ(f->fit()->groups, 3);
    EXPECT_EQ(f->lhoodLabel->text(), lhood);
    EXPECT_FALSE(f->lhoodLabel->isEnabled());
    EXPECT_FALSE(f->akaLabel->isEnabled());
    EXPECT_EQ(f->Grid1->cellText(1, 1), cell);
    f->kdeCheck->setChecked(true);
    EXPECT_EQ(f->data(), shownData);

    // A refit of the held values that fails keeps the mark; one that
    // succeeds takes it away.
    select(1, 1, static_cast<int>(waiting.size()));
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(f->isStale());
    EXPECT_TRUE(f->lhoodLabel->isEnabled());
    EXPECT_NE(f->data(), shownData);
}

} // namespace mixtureform_test
