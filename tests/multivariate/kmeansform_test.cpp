// The k-means window offscreen on iris: the labels, the seed making runs
// repeatable (every run while it is shown), one cluster, "Row labels" redrawing the same bars, and the busy
// state with a refused second command and a clean quit; its refusals; a
// cancelled run on a new selection; the k-medoids window on USArrests with its
// index taking effect at the next count and a failed distance, on the rows
// held or on a new selection, keeping the clusters and rows shown, and
// "Mixed" asked once before the task.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/heldgenerators.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "graph/core/grcontext.h"
#include "multivariate/clusterdistance.h"
#include "multivariate/kmeansform.h"
#include "multivariate/kmedoidsform.h"
#include "multivariate/registration.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"
#include "numlib/mixeddist.h"
#include "numlib/random.h"
#include "ui/resultgrid.h"
#include "ui/mixeddistform.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <vector>

namespace kmeansform_test {

namespace kmeans = multivariate::kmeans;

using testutil::control;

// A window's task that draws from held generators waits until Cancel.
using testutil::HeldGenerators;

class KmeansWindow : public testutil::WindowTest {
protected:
    void putIris()
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
        for (int k = 1; k <= 4; ++k) {
            std::vector<double> v;
            for (const auto& r : t.rows)
                v.push_back(r[static_cast<std::size_t>(k - 1)]);
            column(k, t.columns[static_cast<std::size_t>(k - 1)], v);
        }
        select(1, 4, 150);
    }
    void putUsarrests()
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("multivariate/usarrests.csv"));
        for (int k = 1; k <= 4; ++k) {
            std::vector<double> v;
            for (const auto& r : t.rows)
                v.push_back(r[static_cast<std::size_t>(k - 1)]);
            column(k, t.columns[static_cast<std::size_t>(k - 1)], v);
        }
        select(1, 4, 50);
    }
    static std::string label(const QWidget* form, const char* name)
    {
        return control<QLabel>(form, name)->text().toStdString();
    }
};

TEST_F(KmeansWindow, SeedsClustersLabelsAndBusyState)
{
    putIris();
    auto* form = choose<TkmeansForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(form->windowTitle(), "K-means clustering");
    EXPECT_EQ(control<QSpinBox>(form, "groupSpin")->maximum(), 150);
    EXPECT_TRUE(control<QPushButton>(form, "computeButton")->isEnabled());
    auto* seed = control<QComboBox>(form, "seedCombo");
    ASSERT_EQ(seed->count(), 21);

    // Seed 7, another seed, seed 7: the same clusters; Recompute disabled meanwhile.
    seed->setCurrentIndex(7);
    ASSERT_TRUE(idle(form));
    const TarrayI first = form->result()->c;
    EXPECT_FALSE(control<QPushButton>(form, "computeButton")->isEnabled());
    seed->setCurrentIndex(3);
    ASSERT_TRUE(idle(form));
    seed->setCurrentIndex(7);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->result()->c, first);
    EXPECT_EQ(label(form, "wgssLabel"), numlib::num(form->result()->wgss, 5));
    EXPECT_EQ(label(form, "silLabel"), numlib::num(form->silhouettes()->average, 5));
    EXPECT_EQ(control<ui::ResultGrid>(form, "silhouetteGrid")->rowCount(), 151);

    // "Row labels" redraws the same bars.
    const std::size_t objects = form->graph()->grobjects.size();
    control<QCheckBox>(form, "ylabelsCheck")->setChecked(true);
    EXPECT_EQ(form->graph()->grobjects.size(), objects);
    EXPECT_EQ(form->graph()->ylabelstringlist.size(), 150u);
    EXPECT_EQ(form->result()->c, first);

    // One cluster: "0" and "0", no average width.
    seed->setCurrentIndex(0);
    ASSERT_TRUE(idle(form));
    control<QSpinBox>(form, "groupSpin")->setValue(1);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(label(form, "fLabel"), "0");
    EXPECT_EQ(label(form, "varLabel"), "0");
    EXPECT_EQ(label(form, "silLabel"), "NA");

    // While it runs the controls are disabled and a second command does nothing.
    control<QSpinBox>(form, "groupSpin")->setValue(3);
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(control<QSpinBox>(form, "groupSpin")->isEnabled());
    EXPECT_FALSE(seed->isEnabled());
    {
        testutil::ScriptedDialogs none;
        form->execute();
    }
    quitWhileComputing();
}

TEST_F(KmeansWindow, TheSeedShownStartsEveryRun)
{
    // With seed 7 shown, a new number of clusters and a new selection run
    // from seed 7 too: each gives what choosing seed 7 afresh gives. Eight
    // clusters on iris end in different partitions from different starts.
    putIris();
    auto* form = choose<TkmeansForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    auto* seed = control<QComboBox>(form, "seedCombo");
    auto* spin = control<QSpinBox>(form, "groupSpin");
    seed->setCurrentIndex(7);
    ASSERT_TRUE(idle(form));
    spin->setValue(8);
    ASSERT_TRUE(idle(form));
    const kmeans::Result byCount = *form->result();
    seed->setCurrentIndex(3);
    ASSERT_TRUE(idle(form));
    const kmeans::Result three = *form->result();
    seed->setCurrentIndex(7);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->result()->c, byCount.c);
    EXPECT_EQ(form->result()->wgss, byCount.wgss);
    EXPECT_NE(three.c, byCount.c);

    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->result()->c, byCount.c);
    EXPECT_EQ(form->result()->wgss, byCount.wgss);
}

TEST_F(KmeansWindow, RefusalsAreShownOnceAndKeepTheSelection)
{
    // A column without a value, and fewer different rows than the two
    // clusters asked for: the message once, nothing runs, the clusters, the
    // count's maximum and the selection they came from stay.
    column(1, "a", std::vector<double>{1, 2, 8, 9});
    column(2, "b", std::vector<double>{1, 1, 5, 6});
    select(1, 2, 4);
    auto* form = choose<TkmeansForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    const TarrayI shown = form->result()->c;
    auto* spin = control<QSpinBox>(form, "groupSpin");
    struct Case {
        const char* name;
        std::vector<std::string> a, b;
        QString message;
    };
    const Case cases[] = {
        {"empty column", {"1", "2", "3"}, {"?", "?", "?"}, "No valid data in column b"},
        {"identical rows", {"1", "1", "1"}, {"2", "2", "2"}, "Fewer distinct rows than clusters"},
    };
    for (const Case& c : cases) {
        column(1, "a", c.a);
        column(2, "b", c.b);
        select(1, 2, 3);
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Error);
        form->execute();
        EXPECT_FALSE(form->processing()) << c.name;
        EXPECT_EQ(script.texts(ui::DialogKind::Error), QStringList{c.message}) << c.name;
        EXPECT_TRUE(form->isVisible()) << c.name;
        EXPECT_EQ(form->result()->c, shown) << c.name;
        EXPECT_EQ(spin->maximum(), 4) << c.name;
    }
    // Three clusters run on the four rows still held.
    testutil::ScriptedDialogs none;
    spin->setValue(3);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->result()->c.size(), 5u);
    EXPECT_TRUE(none.texts(ui::DialogKind::Error).isEmpty());
}

TEST_F(KmeansWindow, ACancelledNewSelectionLeavesTheSelectionHeld)
{
    // The run on a new selection is cancelled: the window keeps the
    // selection, the count's maximum and the clusters it showed, and the
    // next run is on the 150 rows again.
    putIris();
    auto* form = choose<TkmeansForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    auto* spin = control<QSpinBox>(form, "groupSpin");
    const TarrayI shown = form->result()->c;
    const std::string table = control<ui::ResultGrid>(form, "kmeansGrid")->toText();
    select(1, 4, 6);
    {
        const HeldGenerators held;
        form->execute();
        ASSERT_TRUE(form->processing());
        form->cancelRun();
        ASSERT_TRUE(idle(form));
    }
    EXPECT_EQ(spin->maximum(), 150);
    EXPECT_EQ(form->result()->c, shown);
    EXPECT_EQ(control<ui::ResultGrid>(form, "kmeansGrid")->toText(), table);
    spin->setValue(3);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->result()->c.size(), 151u);
    EXPECT_EQ(control<ui::ResultGrid>(form, "kmeansGrid")->rowCount(), 151);
}

TEST_F(KmeansWindow, KmedoidsOnUsarrests)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("multivariate/usarrests.csv"));
    for (int k = 1; k <= 4; ++k) {
        std::vector<double> v;
        for (const auto& r : t.rows)
            v.push_back(r[static_cast<std::size_t>(k - 1)]);
        column(k, t.columns[static_cast<std::size_t>(k - 1)], v);
    }
    select(1, 4, 50);
    auto* form = choose<TkmedoidsForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(form->windowTitle(), "K-medoids clustering");
    auto* spin = control<QSpinBox>(form, "groupSpin");
    EXPECT_EQ(spin->maximum(), 50);
    spin->setValue(3);
    ASSERT_TRUE(idle(form));
    std::vector<int> medoids(form->result()->mm.begin() + 1, form->result()->mm.end());
    std::sort(medoids.begin(), medoids.end());
    EXPECT_EQ(medoids, (std::vector<int>{22, 25, 27}));
    EXPECT_EQ(label(form, "wgssLabel"), "1465.5");
    EXPECT_EQ(control<ui::ResultGrid>(form, "silhouetteGrid")->rowCount(), 51);

    // Another index changes nothing until the count changes.
    const std::string shown = label(form, "wgssLabel");
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(3);
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(label(form, "wgssLabel"), shown);
    spin->setValue(2);
    ASSERT_TRUE(idle(form));
    spin->setValue(3);
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(spin->isEnabled());
    ASSERT_TRUE(idle(form));
    EXPECT_NE(label(form, "wgssLabel"), shown);

    // A distance that cannot be formed: its messages once each, and the
    // window keeps the clusters it shows.
    const std::string kept = label(form, "wgssLabel");
    const TarrayI clusters = form->result()->clustering;
    {
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Error).expect(ui::DialogKind::Error);
        control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kUserDistance);
        spin->setValue(4);
        ASSERT_TRUE(idle(form));
        QCoreApplication::processEvents();
        EXPECT_EQ(script.texts(ui::DialogKind::Error),
                  (QStringList{numlib::kUserMatrixTooNarrow, multivariate::clusterdistance::kDistanceFailed}));
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(label(form, "wgssLabel"), kept);
    EXPECT_EQ(form->result()->clustering, clusters);

    // The same failure on a new selection of ten rows: the window keeps the
    // 50 rows with their clusters, marked as the run before's, and the next
    // run is on them.
    select(1, 4, 10);
    {
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Error).expect(ui::DialogKind::Error);
        form->execute();
        ASSERT_TRUE(idle(form));
        QCoreApplication::processEvents();
        EXPECT_EQ(script.texts(ui::DialogKind::Error),
                  (QStringList{numlib::kUserMatrixTooNarrow, multivariate::clusterdistance::kDistanceFailed}));
    }
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(spin->maximum(), 50);
    EXPECT_EQ(label(form, "wgssLabel"), kept);
    EXPECT_EQ(form->result()->clustering, clusters);
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kEuclidean);
    spin->setValue(5);
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(form->result()->clustering.size(), 51u);
    EXPECT_EQ(control<ui::ResultGrid>(form, "kmedoidsGrid")->rowCount(), 51);
}

TEST_F(KmeansWindow, KmedoidsUnderMixedAsksOnceBeforeTheTask)
{
    // Continuous columns only, with "Chord" chosen for them: the clusters of
    // "Chord" itself, the choice asked once on a new selection.
    putUsarrests();
    auto* form = choose<TkmedoidsForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    auto* index = control<QComboBox>(form, "corrCombo");
    index->setCurrentIndex(numlib::kChord);
    control<QSpinBox>(form, "groupSpin")->setValue(3);
    ASSERT_TRUE(idle(form));
    const TarrayI chord = form->result()->clustering;

    int asked = 0;
    const auto previous = ui::setMixedChooser([&asked](const StringList& types, QWidget*) {
        ++asked;
        EXPECT_EQ(types, StringList(4, "-"));
        numlib::MixedChoices choices;
        choices.cont = 1; // Chord
        return choices;
    });
    index->setCurrentIndex(numlib::kMixed);
    form->execute();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(form->result()->clustering, chord);
    ui::setMixedChooser(previous);
}

} // namespace kmeansform_test
