// The three-dimensional landmark windows offscreen on the document: the
// refusals in order, the PCA of dna against R with the view's targets, the
// one-landmark case, Save, Copy and updates held back while computing.

#include "common/controls.h"
#include "common/tempfiles.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "geometry/landlinreg3dform.h"
#include "geometry/landmark3dCACform.h"
#include "geometry/landpca3dform.h"
#include "geometry/landview3dpage.h"
#include "geometry/registration.h"
#include "ui/view3d.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

using testutil::control;
using ui::DialogKind;

namespace land3dforms_test {

using graph::view3d::Vec3;

// "x1", "y1", "z1", "x2", ... for coordinate j = 1, 2, ...
std::string coordinateName(int j)
{
    char name[16];
    // The remainder picks the axis letter and the division the landmark: j = 5 gives index 4 % 3 =
    // 1, "y", and 7 / 3 = 2, so "y2".
    std::snprintf(name, sizeof name, "%c%d", "xyz"[(j - 1) % 3], (j + 2) / 3);
    return name;
}

// landmarks3d.csv by (case, kind, i, j).
class Reference {
public:
    Reference()
    {
        // The four key columns are stored as doubles and cut to int here; a second row with the
        // same key would overwrite the first.
        for (const auto& r : testutil::readRefTable(testutil::dataPath("geometry/landmarks3d.csv")).rows)
            m_values[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])}] =
                r[4];
    }
    // map::at throws on a key the table lacks, so a mistyped case or kind stops the test instead
    // of comparing with a silent zero.
    double at(int c, int kind, int i, int j) const { return m_values.at({c, kind, i, j}); }

private:
    std::map<std::tuple<int, int, int, int>, double> m_values;
};

class Land3dWindows : public testutil::WindowTest {
protected:
    // A dialog is announced with expect before the action that raises it, since choose or a click
    // runs into the dialog before it returns.
    testutil::ScriptedDialogs script;
    // Set `set` of landmarks3d_data.csv: with `withX` its x column first, then
    // the first `coordinates` coordinates; optionally the group column before.
    int load(int set, bool withX, int coordinates, bool groups = false)
    {
        const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks3d_data.csv"));
        // cols[0] takes the x column and cols[j] coordinate j, hence one more than the
        // coordinates.
        std::vector<std::vector<double>> cols(static_cast<std::size_t>(coordinates) + 1);
        std::vector<std::string> group;
        int n = 0;
        for (const auto& r : t.rows) {
            if (static_cast<int>(r[0]) != set)
                continue;
            ++n;
            group.push_back(static_cast<int>(r[1]) == 1 ? "f" : "m");
            cols[0].push_back(r[2]);
            // A row holds set, group and x before the coordinates, so coordinate j stands at j +
            // 2: the first one at r[3].
            for (int j = 1; j <= coordinates; ++j)
                cols[static_cast<std::size_t>(j)].push_back(r[static_cast<std::size_t>(j) + 2]);
        }
        // c is the next free column and ends one past the last written. With groups, x and 24
        // coordinates, columns 1 to 26 are filled, c ends at 27 and 1 to 26 are selected; columns
        // left by an earlier, wider load stay outside the selection.
        int c = 1;
        if (groups)
            column(c++, "sex", group, "Group");
        if (withX)
            column(c++, set == 2 ? "age" : "size", cols[0]);
        for (int j = 1; j <= coordinates; ++j)
            column(c++, coordinateName(j), cols[static_cast<std::size_t>(j)]);
        select(1, c - 1, n);
        return n;
    }
    template <typename T>
    T* run()
    {
        // Choosing the command may only start the computation, so results are read after idle has
        // waited for it. A null form fails the expectation without reaching idle, and the pointer
        // is returned either way.
        T* form = choose<T>(geometry::registerWindows);
        EXPECT_TRUE(form && idle(form));
        return form;
    }
    static const graph::view3d::Object& sphere(const geometry::Landview3dPage* page, int i)
    {
        // The view's list holds positions in the scene's object list, landmark i at entry i - 1.
        // The result refers to the scene's own object, so a value needed across an update has to
        // be copied first.
        return page->Viewport3D1()->scene().objects()[page->view()->sphere[static_cast<std::size_t>(i - 1)]];
    }
};

TEST_F(Land3dWindows, PcaRefusalsAndTheOneLandmarkCase)
{
    column(1, "x1", std::vector<double>{1, 2, 3});
    column(2, "y1", std::vector<double>{2, 1, 5});
    column(3, "z1", std::vector<double>{0, 1, 1});
    // Three rows are enough but only two of the three columns are selected, so the refusal can
    // come only from the column count.
    select(1, 2, 3);
    script.expect(DialogKind::Error);
    auto* form = choose<Tlandpca3dForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "At least 2 rows and 3 columns required");
    EXPECT_FALSE(form->isVisible());

    // The whole selection now passes the size check, which lets the bad bootstrap text be the next
    // thing refused. The test goes on using the form from the first call: it relies on the window
    // being kept, hidden, between commands.
    select(1, 3, 3);
    control<QLineEdit>(form, "bootEdit")->setText("x");
    script.expect(DialogKind::Error);
    choose<Tlandpca3dForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).last(),
              "Invalid value for Bootstrap N: enter a whole number from 0 to 100000");
    EXPECT_FALSE(form->isVisible());

    // Three columns and two rows: one landmark, one component, one sphere,
    // one stick with its cone, and the axes.
    control<QLineEdit>(form, "bootEdit")->setText("0");
    // Two rows centred on their mean are opposite to each other and span a single direction, so
    // one component is left whatever the three columns hold.
    select(1, 3, 2);
    run<Tlandpca3dForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "3D landmarks PCA");
    EXPECT_EQ(form->helpPage(), "landpca3d.html");
    EXPECT_EQ(form->result().numcomp, 1);
    const auto& scene = form->view3d()->Viewport3D1()->scene();
    // Shape alone does not tell the objects apart: cylinders serve both as sticks, tagged -1, and
    // as axes, tagged 0, so the count needs the tag too.
    const auto kinds = [&scene](graph::view3d::Shape shape, int tag) {
        return std::count_if(scene.objects().begin(), scene.objects().end(),
                             [&](const graph::view3d::Object& o) { return o.shape == shape && o.tag == tag; });
    };
    EXPECT_EQ(kinds(graph::view3d::Shape::Sphere, 1), 1);
    EXPECT_EQ(kinds(graph::view3d::Shape::Cylinder, -1), 1);
    EXPECT_EQ(kinds(graph::view3d::Shape::Cone, -1), 1);
    EXPECT_EQ(kinds(graph::view3d::Shape::Cylinder, 0), 3);
    EXPECT_EQ(scene.objects().size(), 7u) << "three solids, three axes and centerDummy";
}

TEST_F(Land3dWindows, PcaOfDnaAgainstR)
{
    const Reference ref;
    // For this case the reference keeps eigenvalues under kind 1, loadings under 2, target
    // coordinates under 3 and the column sums of the loadings under 4.
    load(1, false, 66);
    auto* form = run<Tlandpca3dForm>();
    ASSERT_TRUE(form && form->isVisible());
    const auto& r = form->result();
    ASSERT_EQ(r.N, 66);
    for (int k = 1; k <= 29; ++k)
        EXPECT_TRUE(testutil::nearRel(r.d[static_cast<std::size_t>(k)], ref.at(1, 1, k, 0), 1e-10)) << k;
    // Loadings after the sign rule; Procrustes data leave every column sum near
    // 0, where the sign follows rounding: then either sign.
    for (int k = 1; k <= 4; ++k) {
        // Both are the largest error over the whole column, so a flip has to hold for all 66
        // loadings together. A loading of 0.2 against a reference of -0.2 adds 0.4 to the first
        // candidate and 0 to the second.
        double same = 0, flipped = 0;
        for (int j = 1; j <= 66; ++j) {
            same = std::max(same, std::fabs(r.V[j][k] - ref.at(1, 2, j, k)));
            flipped = std::max(flipped, std::fabs(r.V[j][k] + ref.at(1, 2, j, k)));
        }
        if (std::fabs(ref.at(1, 4, k, 0)) < 1e-9)
            EXPECT_LT(std::min(same, flipped), 1e-9) << k;
        else
            EXPECT_LT(same, 1e-9) << k;
    }

    // The view's targets at score 0.5 on components 1 and 2, plain and scaled.
    geometry::Landview3dPage* page = form->view3d();
    page->scoreSpin->setValue(0.5);
    // Counted before the controls are touched, for the check after the loop that updates move the
    // existing solids instead of adding new ones.
    const std::size_t objects = page->Viewport3D1()->scene().objects().size();
    for (int k = 1; k <= 2; ++k)
        for (const bool scaled : {false, true}) {
            page->compoCombo->setCurrentIndex(k - 1);
            page->eigenvalCheck->setChecked(scaled);
            const auto& f = page->view()->frame;
            double worst = 0;
            for (int i = 1; i <= 22; ++i) {
                // Reversing a component's sign turns mean + shift into mean - shift, which is
                // twice the mean less the target: a mean of 0.30 and a target of 0.35 give 0.25.
                // Either position is accepted, as the sign of these loadings may follow rounding.
                Vec3 t, mirrored;
                // The pointers let the axis number a address x, y and z in a loop; they must point
                // into the vectors declared in this same round.
                double* tc[3] = {&t.x, &t.y, &t.z};
                double* mc[3] = {&mirrored.x, &mirrored.y, &mirrored.z};
                for (int a = 0; a < 3; ++a) {
                    // Landmark i owns coordinates 3i - 2 to 3i, so landmark 2 reads 4, 5 and 6.
                    const int j = 3 * i - 2 + a;
                    // The targets come in pairs per component, plain then scaled: component 1 uses
                    // columns 1 and 2, component 2 uses 3 and 4.
                    const double target = ref.at(1, 3, j, 2 * k - 1 + (scaled ? 1 : 0));
                    *tc[a] = target;
                    *mc[a] = 2 * r.meanshape[static_cast<std::size_t>(j)] - target;
                }
                const Vec3 at = sphere(page, i).position;
                // The frame maps data into scene units, so the distance is multiplied by its
                // radius to hold the tolerance in the units of the data.
                worst = std::max(worst, std::min(length(at - f.map(t)), length(at - f.map(mirrored))) * f.radius);
            }
            EXPECT_LT(worst, 1e-12) << k << scaled;
        }
    EXPECT_EQ(page->Viewport3D1()->scene().objects().size(), objects) << "updates add nothing";

    // Save and Copy on the "Deformations" tab.
    form->resize(700, 520);
    // The page has to be the current tab, and its pending layout events handled, before the
    // picture sizes are compared with the viewport's.
    form->TabControl1()->setCurrentWidget(page);
    QCoreApplication::processEvents();
    testutil::TempDir dir("orvo_land3d");
    for (const auto& [name, format] : {std::pair{"view.jpg", "jpeg"}, std::pair{"view.png", "png"}}) {
        const QString path = QString::fromStdString(dir.file(name));
        script.expect(DialogKind::SaveFile, true, path);
        control<QPushButton>(page, "savejpgButton")->click();
        QImageReader reader(path);
        // Without this the reader would go by the file extension, and a PNG saved under a .jpg
        // name could pass; it has to be set before format is asked.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(format));
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), page->Viewport3D1()->size());
        // A pixel darker than gray 200 counts as drawn. Pure blue has a qGray of 5 * 255 / 32 = 39
        // and white 255, so a blank white picture would count none.
        int inked = 0;
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                inked += qGray(back.pixel(x, y)) < 200;
        EXPECT_GT(inked, 200);
    }
    // Emptied first, so that an image left from before cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    form->copyButton()->click();
    // QImage equality also looks at the pixel format, so both sides are brought to one format and
    // only the pixels decide.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              page->Viewport3D1()->renderImage().convertToFormat(QImage::Format_RGB32));

    // While a computation runs, the view's controls move nothing.
    control<QLineEdit>(form, "bootEdit")->setText("3000");
    form->recompute();
    // The 3000 replicates are there to keep the computation going through the next checks; had it
    // already ended, the sphere would be free to move and the comparison would prove nothing.
    ASSERT_TRUE(form->processing());
    const Vec3 before = sphere(page, 5).position;
    page->scoreSpin->setValue(-3);
    EXPECT_EQ(sphere(page, 5).position, before);
    // The computation has to end before the score is read, since the point is that finishing does
    // not reset it.
    ASSERT_TRUE(idle(form));
    EXPECT_DOUBLE_EQ(page->scoreSpin->value(), -3) << "a computation keeps the score";
}

TEST_F(Land3dWindows, RegressionOfBrainsOnAgeAgainstR)
{
    column(1, "x", std::vector<double>{1, 2, 3, 4});
    column(2, "x1", std::vector<double>{1, 3, 2, 5});
    column(3, "y1", std::vector<double>{2, 1, 2, 3});
    // x and two coordinates: the rows suffice, but the smallest regression needs x and one whole
    // landmark, four columns.
    select(1, 3, 4);
    script.expect(DialogKind::Error);
    auto* form = choose<Tlandlinreg3dForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "At least 3 rows and 4 columns required");
    EXPECT_FALSE(form->isVisible());

    const Reference ref;
    load(2, true, 18);
    run<Tlandlinreg3dForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->helpPage(), "landlinreg3d.html");
    QStringList tabs;
    for (int i = 0; i < form->TabControl1()->count(); ++i)
        tabs << form->TabControl1()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Plot", "Statistics", "Numbers", "Deformations"}));
    const auto* r = form->result();
    ASSERT_TRUE(r);
    for (int j = 1; j <= 18; ++j) {
        // The fits count from 0 and the reference from 1. Its columns 1, 2, 5 and 6 are slope,
        // standard error, r and p; column 3, used further down, is the intercept.
        const auto& f = r->reg.fits[static_cast<std::size_t>(j - 1)];
        EXPECT_TRUE(testutil::nearRel(f.slope, ref.at(2, 1, j, 1), 1e-9)) << j;
        EXPECT_TRUE(testutil::nearRel(f.errslope, ref.at(2, 1, j, 2), 1e-9)) << j;
        EXPECT_TRUE(testutil::nearRel(f.r, ref.at(2, 1, j, 5), 1e-9)) << j;
        EXPECT_NEAR(f.p, ref.at(2, 1, j, 6), 1e-6) << j;
    }
    const auto& m = r->reg.manova;
    ASSERT_TRUE(m.ok);
    EXPECT_TRUE(testutil::nearRel(m.lambda, ref.at(2, 2, 1, 0), 1e-9));
    EXPECT_TRUE(testutil::nearRel(m.F, ref.at(2, 2, 2, 0), 1e-9));
    EXPECT_EQ(m.df1, 18);
    EXPECT_EQ(m.df2, static_cast<int>(ref.at(2, 2, 4, 0)));
    EXPECT_NEAR(m.p, ref.at(2, 2, 5, 0), 1e-6);

    // At the midrange every sphere sits on its reference point, the vectors hidden.
    geometry::Landview3dPage* page = form->view3d();
    ASSERT_TRUE(page->view());
    EXPECT_EQ(page->view()->sphere.size(), 6u);
    const auto& scene = page->Viewport3D1()->scene();
    for (int i = 1; i <= 6; ++i) {
        const auto& view = *page->view();
        EXPECT_LT(length(sphere(page, i).position - view.frame.map(view.reference[static_cast<std::size_t>(i - 1)])),
                  1e-12);
        // A sphere on its reference point leaves a vector of no length, which is hidden rather
        // than drawn.
        EXPECT_FALSE(scene.objects()[view.vector[static_cast<std::size_t>(i - 1)]].visible);
        // The spheres take the vectors' blue material.
        EXPECT_EQ(sphere(page, i).material->diffuse, 0xFF0000FFu);
    }
    // At the oldest age the spheres move to the prediction there.
    page->scoreSpin->setValue(59);
    const auto& view = *page->view();
    for (int i = 1; i <= 6; ++i) {
        // p is each coordinate's fitted line at 59, intercept plus 59 times slope, taken from the
        // reference and not from the window's own result.
        Vec3 p;
        double* c[3] = {&p.x, &p.y, &p.z};
        for (int a = 0; a < 3; ++a) {
            const int j = 3 * i - 2 + a;
            *c[a] = ref.at(2, 1, j, 3) + 59 * ref.at(2, 1, j, 1);
        }
        EXPECT_LT(length(sphere(page, i).position - view.frame.map(p)) * view.frame.radius, 1e-9) << i;
        EXPECT_TRUE(scene.objects()[view.vector[static_cast<std::size_t>(i - 1)]].visible);
    }

    // Twenty coordinates: six landmarks in the view, nothing read past the data.
    load(2, true, 20);
    run<Tlandlinreg3dForm>();
    EXPECT_EQ(form->result()->N, 21);
    // 20 / 3 leaves six whole landmarks; coordinates 19 and 20, x7 and y7, lack their z7 and get
    // no sphere.
    EXPECT_EQ(page->view()->sphere.size(), 6u);
}

TEST_F(Land3dWindows, CommonAllometricComponentOfBrainsAgainstR)
{
    // The refusals in their order.
    const std::vector<double> sizes{1, 2, 3, 4, 5, 6, 7}, zero{0, 2, 3, 4, 5, 6, 7};
    struct Case {
        int columns;
        bool zeroSize;
        const char* message;
    };
    // Each case passes the checks before its own: 6 columns are too few; 8 are enough but leave 7
    // coordinates, no multiple of 3; 7 fit, so only the zero size is left to refuse.
    const Case cases[] = {{6, false, "At least 2 rows and 7 columns required"},
                          {8, false, "Incorrect number of columns (require size plus x-y-z landmarks)"},
                          {7, true, "Size values (column 1) must be non-zero, positive"}};
    Tlandmark3dCACForm* form = nullptr;
    for (const Case& c : cases) {
        column(1, "size", c.zeroSize ? zero : sizes);
        for (int j = 2; j <= 8; ++j) {
            // The sines give each column a spread that is the same on every run, so no refusal but
            // the expected one is provoked by constant data.
            std::vector<double> v;
            for (int i = 0; i < 7; ++i)
                v.push_back(std::sin(i * j + 0.3 * j));
            column(j, "c" + std::to_string(j), v);
        }
        select(1, c.columns, 7);
        script.expect(DialogKind::Error);
        form = choose<Tlandmark3dCACForm>(geometry::registerWindows);
        EXPECT_EQ(script.texts(DialogKind::Error).last(), c.message);
        EXPECT_FALSE(form->isVisible());
    }
    // A missing cell, then sizes without spread.
    column(1, "size", sizes);
    // The empty string makes the missing cell. The sizes were put back first, or the zero from the
    // last case could be refused instead.
    column(3, "c3", std::vector<std::string>{"1", "", "2", "3", "4", "5", "6"});
    select(1, 7, 7);
    script.expect(DialogKind::Error);
    choose<Tlandmark3dCACForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Missing values not supported");
    // The gap is filled before the sizes are made constant; otherwise the missing cell would still
    // be what is refused.
    column(3, "c3", std::vector<double>{1, 0.5, 2, 3, 4, 5, 6});
    column(1, "size", std::vector<double>{2, 2, 2, 2, 2, 2, 2});
    script.expect(DialogKind::Error);
    choose<Tlandmark3dCACForm>(geometry::registerWindows);
    // This refusal comes out of the computation, not out of the checks on opening, so the test
    // waits before reading the last message.
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Zero variance on X");
    EXPECT_FALSE(form->isVisible());

    // Seven columns and seven specimens: one component, no variance left.
    column(1, "size", sizes);
    // Six coordinates remain beside the size, and by the N - 5 rule checked at the end that is 6 -
    // 5 = 1 component.
    select(1, 7, 7);
    script.expect(DialogKind::Error);
    choose<Tlandmark3dCACForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Total variance is zero");

    // The fixture holds the log centroid sizes already.
    const Reference ref;
    // Switched off before the data are run, or the logarithm would be taken a second time.
    control<QCheckBox>(form, "logCheck")->setChecked(false);
    load(3, true, 72, true);
    run<Tlandmark3dCACForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->helpPage(), "land3dcac.html");
    QStringList tabs;
    for (int i = 0; i < form->TabControl1()->count(); ++i)
        tabs << form->TabControl1()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Summary", "Scatter plot", "Scores", "Deformations", "Loadings", "Scree plot"}));
    const auto& r = form->result();
    EXPECT_EQ(r.numcomp, 57) << "M - 1 below N";
    for (int j = 1; j <= 72; ++j)
        EXPECT_NEAR(r.dec.a[static_cast<std::size_t>(j)], ref.at(3, 1, j, 0), 1e-9) << j;
    // 58 specimens in two groups less the CAC leave 55 RSCs with variance; the
    // rest are zero up to rounding on both sides.
    for (int k = 1; k <= 56; ++k) {
        // A value that is only rounding noise has no useful relative error, so the 56th is
        // measured against the largest instead.
        if (k <= 55)
            EXPECT_TRUE(testutil::nearRel(r.dec.d[static_cast<std::size_t>(k)], ref.at(3, 2, k, 0), 1e-9)) << k;
        else
            EXPECT_LT(std::fabs(r.dec.d[static_cast<std::size_t>(k)]), 1e-12 * r.dec.d[1]) << k;
    }
    for (int k = 1; k <= 3; ++k) {
        double same = 0, flipped = 0, sum = 0;
        for (int j = 1; j <= 72; ++j) {
            same = std::max(same, std::fabs(r.dec.V[j][k] - ref.at(3, 3, j, k)));
            flipped = std::max(flipped, std::fabs(r.dec.V[j][k] + ref.at(3, 3, j, k)));
            sum += ref.at(3, 3, j, k);
        }
        // The sum of the reference loadings decides: near 0 either sign will do, otherwise only
        // the sign as it stands.
        EXPECT_LT(std::fabs(sum) < 1e-9 ? std::min(same, flipped) : same, 1e-9) << k;
    }
    // The view: the mean shape moved along the CAC at the score kept (0.1).
    geometry::Landview3dPage* page = form->view3d();
    ASSERT_TRUE(page->view());
    EXPECT_EQ(page->view()->sphere.size(), 24u);
    EXPECT_EQ(page->compoCombo->currentText(), "CAC");
    const auto& view = *page->view();
    page->eigenvalCheck->setChecked(true); // the CAC is never scaled
    for (int i = 1; i <= 24; ++i) {
        Vec3 t;
        double* c[3] = {&t.x, &t.y, &t.z};
        for (int a = 0; a < 3; ++a) {
            // The shift is the score 0.1 times the reference coefficient, added to the window's
            // own mean shape. No mirrored position is allowed here, because the coefficients were
            // compared above without a change of sign.
            const int j = 3 * i - 2 + a;
            *c[a] = r.dec.meanshape[static_cast<std::size_t>(j)] + 0.1 * ref.at(3, 1, j, 0);
        }
        EXPECT_LT(length(sphere(page, i).position - view.frame.map(t)) * view.frame.radius, 1e-9) << i;
    }

    // Eight landmarks: numcomp = N - 5.
    load(3, true, 24, true);
    run<Tlandmark3dCACForm>();
    // 24 - 5 = 19, now well under the 57 that the number of specimens allows.
    EXPECT_EQ(form->result().numcomp, 19);
}

} // namespace land3dforms_test
