// The ARMA window offscreen: the LakeHuron AR(2) labels, the default range
// without an intervention, an intervention after the first 28 values of
// Nile, the refusals, and the busy state.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "seriesdata.h"

#include "timeseries/armaform.h"
#include "timeseries/registration.h"
#include "ui/resultgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>
#include <string>
#include <vector>

namespace armaform_test {

using testutil::control;
using ui::DialogKind;

class ArmaWindow : public testutil::WindowTest {
protected:
    void setEdit(QWidget* form, const char* name, const QString& text)
    {
        auto* edit = control<QLineEdit>(form, name);
        edit->setText(text);
        emit edit->editingFinished();
    }
    std::string label(QWidget* form, const char* name) { return control<QLabel>(form, name)->text().toStdString(); }
};

TEST_F(ArmaWindow, LakeHuronLabelsAndDefaultRange)
{
    column(1, "LakeHuron", tstest::rTestSeries(3));
    select(1, 1, 98);
    auto* form = choose<TarmaForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->processing());
    for (const char* name : {"pSpin", "qSpin", "firstNedit", "lastNEdit", "RadioButton1", "RadioButton2"})
        EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->windowTitle(), "ARMA models");
    EXPECT_EQ(form->helpPage(), "arma.html");
    EXPECT_EQ(label(form, "lhoodLabel"), "-103.6");
    EXPECT_EQ(label(form, "akaLabel"), "211.3");
    for (const char* name : {"magLabel", "errLabel", "deltaLabel"})
        EXPECT_EQ(label(form, name), "-") << name;
    const auto* opt = control<ui::ResultGrid>(form, "Grid3");
    EXPECT_EQ(opt->rowCount(), 1002);
    EXPECT_EQ(opt->cellText(0, 500), "0");
    const auto* coef = control<ui::ResultGrid>(form, "Grid2");
    EXPECT_EQ(coef->rowCount(), 3);
    EXPECT_EQ(coef->cellText(1, 1), "");
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->rowCount(), 99);
    EXPECT_TRUE(form->graph()->grid);
}

TEST_F(ArmaWindow, NileInterventionAndRefusals)
{
    testutil::ScriptedDialogs script;
    std::vector<double> nile = tstest::rTestSeries(1);
    column(1, "Nile", nile);
    std::vector<std::string> gapped = {"1", "2", "", "4", "5", "6", "7", "", ""};
    column(2, "gap", gapped);
    select(2, 1, 9);
    script.expect(DialogKind::Error);
    auto* form = choose<TarmaForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    select(1, 1, 100);
    form->execute();
    ASSERT_TRUE(idle(form));
    setEdit(form, "lastNEdit", "28");
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->lastSample(), 28);
    const auto* a = form->analysis();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->intervention);
    // The step starts at 29: the Nile's drop after 1898 is negative.
    EXPECT_LT(a->magnitude, 0.0);
    EXPECT_NE(label(form, "magLabel"), "-");
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid3")->rowCount(), 1002);
    EXPECT_NEAR(a->indicator[29] / a->magnitude, 1.0, 1e-12);
    EXPECT_EQ(a->indicator[28], 0.0);

    // Refusals before a fit starts change nothing shown: First N above
    // Last N - 3, a range in the middle of the series, p = q = 0; the
    // controls go back to the fit shown.
    const auto shown = [this, form] {
        QStringList texts;
        for (const char* name : {"lhoodLabel", "akaLabel", "magLabel", "errLabel", "deltaLabel"})
            texts << QString::fromStdString(label(form, name));
        for (const char* name : {"Grid1", "Grid2", "Grid3"})
            texts << QString::fromStdString(control<ui::ResultGrid>(form, name)->cellText(1, 1));
        return texts;
    };
    const QStringList before = shown();
    const auto* fit = form->analysis();
    for (const auto& [edit, text] :
         std::vector<std::pair<const char*, const char*>>{{"firstNedit", "26"}, {"firstNedit", "10"}}) {
        script.expect(DialogKind::Error);
        setEdit(form, edit, text);
        EXPECT_FALSE(form->processing());
        EXPECT_EQ(control<QLineEdit>(form, edit)->text(), "1");
        EXPECT_EQ(form->firstSample(), 1);
        EXPECT_EQ(form->analysis(), fit);
        EXPECT_EQ(shown(), before);
    }
    control<QSpinBox>(form, "qSpin")->setValue(1);
    ASSERT_TRUE(idle(form));
    control<QSpinBox>(form, "pSpin")->setValue(0);
    ASSERT_TRUE(idle(form));
    const QStringList maOnly = shown();
    script.expect(DialogKind::Error);
    control<QSpinBox>(form, "qSpin")->setValue(0);
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(control<QSpinBox>(form, "qSpin")->value(), 1);
    EXPECT_EQ(shown(), maOnly);
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Missing values not supported", "Invalid value", "Analyzed range must include one end point",
                           "p and q can not both be zero"}));

    // A box that loses the keyboard to the refusal's message (Tab from First N
    // to Last N, then the message) starts no second run and no second
    // message: the boxes show the fit again before the message comes.
    int messages = 0;
    script.onUnexpected = [&](const QString&) {
        if (++messages == 1)
            Q_EMIT control<QLineEdit>(form, "lastNEdit")->editingFinished();
    };
    setEdit(form, "firstNedit", "10");
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(control<QLineEdit>(form, "firstNedit")->text(), "1");

    // A text that is no whole number from 1 up is named with that range and
    // put back.
    script.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    for (const char* text : {"abc", "0"}) {
        script.expect(DialogKind::Error);
        setEdit(form, "firstNedit", text);
        EXPECT_FALSE(form->processing());
        EXPECT_EQ(control<QLineEdit>(form, "firstNedit")->text(), "1");
        EXPECT_EQ(script.texts(DialogKind::Error).back(),
                  "Invalid value for First N: enter a whole number of at least 1");
    }
}

} // namespace armaform_test

namespace armaform_test {

TEST_F(ArmaWindow, QuittingWhileComputingEndsCleanly)
{
    std::vector<double> x(20000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.05 * static_cast<double>(i)) + 0.3 * std::sin(2.7 * static_cast<double>(i * i));
    column(1, "x", x);
    select(1, 1, 20000);
    auto* form = choose<TarmaForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->processing());
    quitWhileComputing();
}

} // namespace armaform_test
