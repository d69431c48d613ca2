// The simple smoothers window offscreen: refusals, the proposed Points limit
// and lambda, the enabled controls per filter, an unparsable lambda, missing
// cells in the table, and the busy state.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "base/format.h"
#include "timeseries/registration.h"
#include "timeseries/smoothform.h"
#include "ui/resultgrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>
#include <string>
#include <vector>

namespace smoothform_test {

using testutil::control;
using ui::DialogKind;

class SmoothWindow : public testutil::WindowTest {};

TEST_F(SmoothWindow, RefusalsProposalsAndTable)
{
    testutil::ScriptedDialogs script;
    std::vector<std::string> cells;
    for (int i = 0; i < 1200; ++i)
        cells.push_back(i % 100 == 50 ? "" : base::formatGeneral(10 + 5 * std::sin(0.05 * i) + (i % 3), 15));
    column(1, "long", cells);
    column(2, "two", std::vector<double>{1, 2});
    column(3, "four", std::vector<double>{3, 3, 3, 3});
    select(1, 2, 2);
    script.expect(DialogKind::Error);
    auto* form = choose<TsmoothForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    select(2, 1, 2);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"One column must be selected", "At least 3 values must be given"}));

    select(1, 1, 1200);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Simple smoothers");
    EXPECT_EQ(form->helpPage(), "smooth.html");
    auto* points = control<QSpinBox>(form, "avnSpin");
    EXPECT_EQ(points->maximum(), 500);
    EXPECT_EQ(points->value(), 3);
    // The range of the values is 10 + 5 sin + 0..2, so about 12: lambda 1.2.
    EXPECT_EQ(control<QLineEdit>(form, "lambdaEdit")->text().toStdString().substr(0, 2), "1.");
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->rowCount(), 1200);
    EXPECT_EQ(grid->colCount(), 1);
    EXPECT_EQ(grid->cellText(0, 50), "?");
    EXPECT_EQ(grid->cellText(0, 10), base::formatGeneral(form->smoothed()[11], 5));

    // Controls per filter: Points, Search, Alpha, Lambda.
    const std::vector<std::array<bool, 4>> enabled = {{true, false, false, false}, {true, false, false, false},
                                                      {true, false, false, false}, {false, false, true, false},
                                                      {true, false, false, false}, {true, false, false, false},
                                                      {true, true, false, true}};
    auto* type = control<QComboBox>(form, "filtertypeCombo");
    for (int item = 0; item < 7; ++item) {
        type->setCurrentIndex(item);
        ASSERT_TRUE(idle(form));
        const char* names[4][2] = {{"avnSpin", "avnLabel"},
                                   {"searchSpin", "searchLabel"},
                                   {"alphaSpin", "alphaLabel"},
                                   {"lambdaEdit", "lambdaLabel"}};
        for (int k = 0; k < 4; ++k)
            for (const char* name : names[k])
                EXPECT_EQ(control<QWidget>(form, name)->isEnabled(), enabled[item][k]) << item << " " << name;
    }

    // An unparsable lambda, once committed, recomputes nothing: it is named
    // with what Lambda takes and the box gets back the last valid one.
    const TarrayE before = form->smoothed();
    const double lambda = form->lambda();
    auto* lambdaEdit = control<QLineEdit>(form, "lambdaEdit");
    const QString lambdaShown = lambdaEdit->text();
    script.expect(DialogKind::Error);
    lambdaEdit->setText("x1");
    lambdaEdit->setModified(true);
    emit lambdaEdit->editingFinished();
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->smoothed(), before);
    EXPECT_EQ(form->lambda(), lambda);
    EXPECT_EQ(lambdaEdit->text(), lambdaShown);
    EXPECT_EQ(script.texts(DialogKind::Error).back(), "Invalid value for Lambda: enter a number");

    // A valid lambda, committed, smooths again with it.
    lambdaEdit->setText("0.5");
    lambdaEdit->setModified(true);
    emit lambdaEdit->editingFinished();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->lambda(), 0.5);
    EXPECT_NE(form->smoothed(), before);

    // A change starts a task that disables the compute controls.
    const TarrayE nlm = form->smoothed();
    points->setValue(25);
    EXPECT_TRUE(form->processing());
    for (const char* name : {"filtertypeCombo", "avnSpin", "searchSpin", "lambdaEdit"})
        EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(control<QWidget>(form, "searchSpin")->isEnabled());
    EXPECT_FALSE(control<QWidget>(form, "alphaSpin")->isEnabled());
    EXPECT_NE(form->smoothed(), nlm);

    // A refused selection keeps the column, the boxes and the smoothed values.
    const TarrayE shown = form->smoothed();
    const QString lambdaText = control<QLineEdit>(form, "lambdaEdit")->text();
    select(2, 1, 2);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->smoothed(), shown);
    EXPECT_EQ(points->maximum(), 500);
    EXPECT_EQ(points->value(), 25);
    EXPECT_EQ(control<QLineEdit>(form, "lambdaEdit")->text(), lambdaText);
    EXPECT_EQ(grid->rowCount(), 1200);

    // Four cells: Points still allows 3; a constant column proposes lambda 0.
    select(3, 1, 4);
    auto* small = open<TsmoothForm>();
    ASSERT_TRUE(small && idle(small));
    EXPECT_EQ(control<QSpinBox>(small, "avnSpin")->maximum(), 3);
    EXPECT_EQ(control<QLineEdit>(small, "lambdaEdit")->text(), "0");
}

} // namespace smoothform_test
