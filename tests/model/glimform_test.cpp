// The generalized linear model window offscreen: the clotting fit through the
// menu, Binomial and the logit link, refused responses keeping the shown fit,
// and the selection checks.

#include "common/controls.h"
#include "common/windowtest.h"

#include "graph/core/grcontext.h"
#include "model/glimform.h"
#include "model/registration.h"
#include "ui/reportview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include <cmath>

namespace glimform_test {

using ui::DialogKind;
namespace gl = model::glim;

class GlimWindow : public testutil::WindowTest {
protected:
    void clotting()
    {
        std::vector<double> x;
        for (double u : {5, 10, 15, 20, 30, 40, 60, 80, 100})
            x.push_back(std::log(u));
        column(1, "log u", x);
        column(2, "lot1", std::vector<double>{118, 58, 42, 35, 27, 25, 21, 19, 18});
        select(1, 2, 9);
    }
    static std::string text(ui::ReportView* v) { return v->text().toStdString(); }
};

TEST_F(GlimWindow, ClottingFromTheMenu)
{
    clotting();
    TglimForm* f = choose<TglimForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Generalized linear model");
    EXPECT_EQ(f->graph()->title.rfind("y = ", 0), 0u);
    f->distribCombo->setCurrentIndex(gl::Gamma);
    f->linkCombo->setCurrentIndex(gl::Reciprocal);
    EXPECT_EQ(f->graph()->title, "y = 1/(0.015343x-0.016554)");
    EXPECT_NE(text(f->stats_HTMLText).find("Gamma distribution, reciprocal link"), std::string::npos);
    int red = 0;
    for (const auto& o : f->graph()->grobjects)
        red += o.otyp == graph::otype::Polyline && o.Color == 0xFFFF0000;
    EXPECT_EQ(red, 1);
    // Flipped: the axis titles swap, the title stays.
    f->flipCheck->setChecked(true);
    EXPECT_EQ(f->graph()->xlabeltext, "lot1");
    EXPECT_EQ(f->graph()->title, "y = 1/(0.015343x-0.016554)");
}

TEST_F(GlimWindow, BinomialTakesTheLogitLinkWithOneFit)
{
    // A trials value of 0: every Binomial fit is refused with one box, so the
    // boxes count the fits; the other families fit.
    column(1, "x", std::vector<double>{1, 2, 3, 4, 5, 6});
    column(2, "p", std::vector<double>{0.1, 0.2, 0.4, 0.5, 0.7, 0.9});
    column(3, "n", std::vector<double>{5, 5, 0, 5, 5, 5});
    select(1, 3, 6);
    TglimForm* f = open<TglimForm>();
    ASSERT_TRUE(f->isVisible());
    const QString before = f->stats_HTMLText->text();
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    f->distribCombo->setCurrentIndex(gl::Binomial);
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{gl::kBinomialTrials});
    EXPECT_EQ(f->linkCombo->currentIndex(), gl::Logit);
    EXPECT_EQ(f->stats_HTMLText->text(), before);
    // The failed refit: its one box, and the fit before kept under the note.
    EXPECT_TRUE(f->isStale());
    // Another link under Binomial refits once, with logit again.
    script.expect(DialogKind::Error);
    f->linkCombo->setCurrentIndex(gl::Log);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
    EXPECT_EQ(f->linkCombo->currentIndex(), gl::Logit);
    // Other families fit with the link shown, and the user's next change refits.
    f->distribCombo->setCurrentIndex(gl::Normal);
    EXPECT_NE(text(f->stats_HTMLText).find("Normal distribution, logit link"), std::string::npos);
    f->linkCombo->setCurrentIndex(gl::Identity);
    EXPECT_NE(text(f->stats_HTMLText).find("Normal distribution, identity link"), std::string::npos);
}

TEST_F(GlimWindow, RefusedSelections)
{
    column(1, "x", std::vector<double>{1, 2, 3, 4});
    column(2, "y", std::vector<double>{1, 3, 2, 5});
    column(3, "z", std::vector<double>{1, 3, 2, 5});
    column(4, "w", std::vector<double>{1, 3, 2, 5});
    column(5, "same", std::vector<double>{0.7, 0.7, 0.7, 0.7});
    column(6, "y2", std::vector<double>{1, 3, 2, 5});
    column(7, "x2", std::vector<double>{1, 2, 3, 4});
    column(8, "zero", std::vector<double>{1, 0, 2, 3});
    testutil::ScriptedDialogs script;
    TglimForm* f = ui::showform<TglimForm>(owner.get());
    EXPECT_EQ(refusedSelection(f, script, 1, 4, 4), gl::kTwoOrThree);
    EXPECT_EQ(refusedSelection(f, script, 5, 2, 4), "All x values are identical");
    // Gamma with a zero y: the first run keeps the window hidden.
    {
        const QSignalBlocker block(f->distribCombo);
        f->distribCombo->setCurrentIndex(gl::Gamma);
    }
    EXPECT_EQ(refusedSelection(f, script, 7, 2, 4), gl::kGammaPositive);
    EXPECT_FALSE(f->isVisible());
    select(1, 2, 4);
    f->execute();
    EXPECT_TRUE(f->isVisible());
    EXPECT_NE(text(f->stats_HTMLText).find("Gamma distribution, identity link"), std::string::npos);
    f->distribCombo->setCurrentIndex(gl::Normal);
    const std::string normal = f->graph()->title;
    f->distribCombo->setCurrentIndex(gl::Gamma);
    // A new selection whose fit is refused leaves the pairs held: the next
    // refit is of those shown, not of the refused ones.
    EXPECT_EQ(refusedSelection(f, script, 7, 2, 4), gl::kGammaPositive);
    EXPECT_TRUE(f->isStale());
    f->distribCombo->setCurrentIndex(gl::Normal);
    EXPECT_FALSE(f->isStale());
    EXPECT_EQ(f->graph()->title, normal);
}

} // namespace glimform_test
