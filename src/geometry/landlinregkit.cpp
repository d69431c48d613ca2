/*
 * Runs the landmark regression on the selection and keeps the window's pages in step with one
 * stored result. execute checks and computes in a task; showResult then swaps in selection and
 * result together, resets the value control and redraws everything. After that the controls redraw
 * their own page from m_shown, which the drawing methods test first because the controls exist
 * before there is a result. Both the flat and the 3-D display show the midrange shape moved along
 * the slopes by m_value less the midrange.
 */
#include "geometry/landlinregkit.h"

#include "geometry/landview3dpage.h"
#include "geometry/shapepcaviews.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <tuple>

namespace llr = geometry::landlinreg;
namespace lpl = geometry::landplots;
namespace views = geometry::shapepcaviews;
namespace regviews = model::linmultivarviews;

geometry::LandmarkRegressionKit::LandmarkRegressionKit(QWidget* owner, const ui::Description& description, bool threeD)
    : graph::PlotWindow(owner), m_threeD(threeD)
{
    describe(description);

    m_page = regviews::addVariatePage(*this, grc, views::kBitmap);
    PaintBox1 = grc.box();
    connect(m_page.varCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    connect(m_page.labelsCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });

    stat_HTMLText = addReportPage("Statistics", "stat_HTMLText");
    std::tie(Grid1, gridCombo) = regviews::addNumbersPage(this);
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] { fillTable(); });

    if (threeD) {
        // The box may hold a rounded number while m_value holds the exact midrange. If the
        // callback runs without the box having changed, the comparison keeps the exact value: a
        // midrange of 1.23456 shown as 1.235 stays 1.23456 until the box reads something else.
        m_view3d = Landview3dPage::addTo(this, Landview3dPage::Kind::Value, whenIdle([this] {
                                             // A new value in the box replaces the exact one a computation set.
                                             if (scoreSpin->value() != m_spinValue)
                                                 m_value = m_spinValue = scoreSpin->value();
                                             update3d();
                                         }));
        indvarLabel = m_view3d->indvarLabel;
        scoreSpin = m_view3d->scoreSpin;
    } else {
        PaintBox2 = views::buildPage(grc2, *this, "Deformations", "PaintBox2");
        const ui::SidePage& deform = grc2.side();
        m_grid = views::addGridControls(deform, [this] { columnsPlot2(); });
        indvarLabel = deform.add(ui::named(new QLabel(deform.page), "indvarLabel"));
        scoreSpin = deform.add(ui::named(new QDoubleSpinBox(deform.page), "scoreSpin"));
        scoreSpin->setDecimals(3);
        graphsetButton2 = grc2.addSettingsButton("graphsetButton2");
        connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
            m_value = v;
            columnsPlot2();
        });
    }

    TabControl1()->setCurrentIndex(0);
}

void geometry::LandmarkRegressionKit::execute()
{
    // The task reads the selection it was started on; the window takes it
    // over only with the result.
    struct Checked {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::array,
                      [this](numlib::TmyarrayP& fetched) {
                          const numlib::Tmyarray& a = *fetched;
                          // The flat window needs an odd column count of at least 3. The 3-D one
                          // asks for 4, one variable and one x-y-z triple, and does not refuse a
                          // count that leaves an incomplete triple.
                          std::string refusal = !m_threeD ? llr::check(a.numrows, a.numcolumns)
                                                : a.numrows < 3 || a.numcolumns < 4
                                                    ? "At least 3 rows and 4 columns required"
                                                    : "";
                          if (!refusal.empty())
                              return Checked{nullptr, std::move(refusal)};
                          return Checked{std::move(fetched), {}};
                      }),
        [](const Checked& in, const base::ProgressCallback&) {
            return llr::compute(in.arr->arr, in.arr->numrows, in.arr->numcolumns);
        },
        [this](llr::Result result, const Checked& in) {
            auto shown = std::make_unique<Shown>();
            // The checked input is const here and cannot be moved from, so the window takes its
            // own copy.
            shown->orgarr = std::make_unique<numlib::Tmyarray>(*in.arr);
            shown->result = std::move(result);
            showResult(std::move(shown));
        });
}

void geometry::LandmarkRegressionKit::showResult(std::unique_ptr<Shown> shown)
{
    // Replaced first, because r refers into it and the redraws below, including any set off by
    // filling the combo, read it.
    m_shown = std::move(shown);
    const llr::Result& r = m_shown->result;
    regviews::fillVariates(m_page, *m_shown->orgarr);
    indvarLabel->setText(QString::fromStdString(m_shown->orgarr->colnames[0]));
    stat_HTMLText->setText(model::linmultivar::report(r.reg));
    {
        // The new range only after the new reference shape exists.
        const QSignalBlocker block(scoreSpin);
        // setRange may clamp the old value and setValue rounds to the box's decimals. Unblocked,
        // either could emit valueChanged, and the flat window would store the box's value and draw
        // too early.
        scoreSpin->setRange(r.range.minimum, r.range.maximum);
        scoreSpin->setSingleStep(r.range.step);
        scoreSpin->setValue(r.range.value);
    }
    // The exact midrange, so the first drawing has a displacement of exactly 0; m_spinValue
    // records what the box made of it.
    m_value = r.range.value;
    m_spinValue = scoreSpin->value();
    // Drops the frame of the previous result, which would otherwise be passed on to the drawing of
    // the new one.
    m_frame = {};
    columnsPlot();
    if (m_threeD) {
        // The view reads whole landmarks only: coordinates left over stay out.
        m_reference = geometry::landview3d::landmarks(r.meanshape, (r.N - 1) / 3);
        // targets3d reads m_reference and m_value, so both must be set by now.
        m_view3d->rebuild(m_reference, targets3d(), true);
    } else {
        columnsPlot2();
    }
    fillTable();
}

void geometry::LandmarkRegressionKit::columnsPlot()
{
    // An empty combo has index -1, which would give k = 0 and an index before the first fit.
    if (!m_shown || m_page.varCombo->currentIndex() < 0)
        return;
    const int k = m_page.varCombo->currentIndex() + 1;
    const auto& f = m_shown->result.reg.fits[static_cast<std::size_t>(k - 1)];
    grc.plot([this] { columnsPlot(); });
    graph::setscale(*grc);
    regviews::showFit(m_page, f);
    regviews::plotVariate(*grc, *m_shown->orgarr, m_shown->result.arr, f, k, m_page.labelsCheck->isChecked());
    graph::drawgraph(*grc);
}

std::vector<geometry::landview3d::Vec3> geometry::LandmarkRegressionKit::targets3d() const
{
    const llr::Result& r = m_shown->result;
    TarrayE slopes(static_cast<std::size_t>(r.N), 0.0);
    for (int j = 1; j <= r.N - 1; ++j)
        slopes[static_cast<std::size_t>(j)] = r.reg.fits[static_cast<std::size_t>(j - 1)].slope;
    // The reference already contains the intercepts, so the slopes alone move it: at midrange 4,
    // value 6 and slope 0.5 a coordinate shifts by 1, the same as evaluating its line at 6.
    return geometry::landview3d::displaced(m_reference, slopes, m_value - r.range.value);
}

void geometry::LandmarkRegressionKit::update3d()
{
    // The view's controls reach here only while no computation runs (whenIdle).
    if (!m_shown)
        return;
    m_view3d->move(targets3d());
}

void geometry::LandmarkRegressionKit::columnsPlot2()
{
    if (m_threeD) {
        update3d();
        return;
    }
    if (!m_shown)
        return;
    const llr::Result& r = m_shown->result;
    grc2.beginDrawing([this] { columnsPlot2(); });
    graph::setscale(*grc2);
    // The predicted shape at v is the reference moved by (v - midrange) slopes.
    TarrayE slopes(static_cast<std::size_t>(r.N), 0.0);
    for (int j = 1; j <= r.N - 1; ++j)
        slopes[static_cast<std::size_t>(j)] = r.reg.fits[static_cast<std::size_t>(j - 1)].slope;
    lpl::DeformOptions o;
    views::readGridControls(m_grid, o);
    // An offset from the midrange, not the value itself: value 6 at midrange 4 gives 2.
    o.score = m_value - r.range.value;
    o.vectorColour = 0xFF808080u;
    o.vectorWidth = 3;
    // Without a main window the shape is drawn with no links.
    const auto links = ui::mainForm() ? ui::mainForm()->landmarkpolygons() : std::vector<std::vector<int>>{};
    lpl::columnsPlot2(*grc2, r.meanshape, slopes, r.N - 1, links, o, m_frame);
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
}

void geometry::LandmarkRegressionKit::fillTable()
{
    if (!m_shown)
        return;
    Grid1->setCells(regviews::numbersTable(*m_shown->orgarr, m_shown->result.arr, m_shown->result.reg.fits,
                                           gridCombo->currentIndex()));
}
