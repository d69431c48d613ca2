/*
 * Ties the two combo boxes and the selected columns to the fit and shows the outcome as a report
 * and a plot. execute sets up the run: pairs are extracted, fitted with the chosen family and
 * link, and delivered to a callback that fills m_shown. Redrawing reads m_shown, so it needs no
 * new fit.
 */
#include "model/glimform.h"

#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

namespace gl = model::glim;

TglimForm::TglimForm(QWidget* owner) : model::CurveFitKit(owner, QSize(381, 345))
{
    const ui::SidePage plot = addPlotSide();
    plot.add(new QLabel("Distribution", plot.page));
    // The items stand in enum order, because execute passes the index to fit as the family; the
    // link box works the same way.
    distribCombo = plot.add(ui::comboBox("distribCombo", gl::kFamilies, plot.page));
    plot.add(new QLabel("Link function", plot.page));
    linkCombo = plot.add(ui::comboBox("linkCombo", gl::kLinks, plot.page));
    addLabelsAndFlip(plot);
    addSettingsButton();
    stats_HTMLText = addReportPage("Statistics", "stats_HTMLText");
    stats_HTMLText->parentWidget()->setObjectName("TabItemStats");
    TabControl1()->setCurrentIndex(0);
    describe(description);

    // Binomial is fitted with the logit link; the window's own change of the
    // link starts no computation.
    const auto refit = [this] {
        if (distribCombo->currentIndex() == gl::Binomial && linkCombo->currentIndex() != gl::Logit) {
            const QSignalBlocker block(linkCombo);
            linkCombo->setCurrentIndex(gl::Logit);
        }
        compute();
    };
    // Connected after the boxes are filled, so building the window cannot call refit.
    connect(distribCombo, &QComboBox::currentIndexChanged, this, refit);
    connect(linkCombo, &QComboBox::currentIndexChanged, this, refit);
}

void TglimForm::execute()
{
    const auto pairs = [](numlib::TcolumnsP& fetched) {
        gl::Selection s = gl::glimpairs(std::move(fetched));
        return Input{std::make_shared<const model::curvefit::Columns>(std::move(s.plot)),
                     std::make_shared<const gl::Data>(std::move(s.data)), std::move(s.error)};
    };
    const auto fit = [this] {
        // Read here and captured by value, so the returned function touches no widget.
        const std::int32_t family = distribCombo->currentIndex(), link = linkCombo->currentIndex();
        return [family, link](const Input& in) { return gl::fit(*in.data, family, link); };
    };
    run(ui::selection(ui::fetch::columns, pairs), ui::fresh(fit), [this](gl::Fit f, const Input& in) {
        // The order matters: the report reads f before it is moved from, and columnsPlot draws
        // from the m_shown just stored.
        stats_HTMLText->setText(gl::report(f));
        m_shown = std::make_unique<Shown>(Shown{in.plot, in.data, std::move(f)});
        columnsPlot();
    });
}

bool TglimForm::compute()
{
    return rerun();
}

void TglimForm::columnsPlot()
{
    // There is nothing to draw until a fit has been delivered.
    if (!m_shown)
        return;
    TarrayE x, y;
    gl::meancurve(m_shown->fit, *m_shown->data, x, y);
    drawCurve(*m_shown->plot, {.t = x,
                               .curve = y,
                               .title = gl::equationtitle(m_shown->fit),
                               .labels = labelsCheck->isChecked(),
                               .flip = flipCheck->isChecked()});
}
