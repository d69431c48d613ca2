/*
 * Builds a plot page and carries its graph through creation, drawing and release. build comes
 * first: it makes the box and, when the layout has a caption, the side page that the panel and
 * button methods add to. A drawing then runs through beginDrawing or plot, the window's own
 * filling of the graph, and draw. The settings button is switched on and off together with the
 * handle m_grc.
 */
#include "graph/ui/plotpage.h"

#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace graph {

PlotPage::~PlotPage() = default;

ImagePlotBox* PlotPage::build(ui::AnalysisForm& form, const PageLayout& layout)
{
    m_form = &form;
    QWidget* parent = layout.parent ? layout.parent : &form;
    // With a scroll area the box starts without a parent, because setWidget below hands it over to
    // the area.
    m_box = ui::named(new ImagePlotBox(layout.scroll ? nullptr : parent), layout.boxName);
    m_box->resizeBitmap(layout.bitmap);
    if (layout.scroll) {
        m_box->resize(layout.bitmap);
        layout.scroll->setWidget(m_box);
    } else if (layout.minimum.isValid()) {
        m_box->setMinimumSize(layout.minimum);
    }
    if (layout.caption.isEmpty())
        return m_box;

    m_side =
        form.addSidePage(layout.caption, layout.scroll ? static_cast<QWidget*>(layout.scroll) : m_box, layout.tabs);
    if (!layout.pageName.isEmpty())
        m_side.page->setObjectName(layout.pageName);
    // The page copies and prints its box, scrolled or not.
    if (layout.scroll)
        form.setPageSource(m_side.page, m_box, m_box);
    return m_box;
}

QVBoxLayout* PlotPage::addPanel(int width)
{
    auto* panel = add(new QWidget(m_side.page));
    panel->setFixedWidth(width);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    return column;
}

QPushButton* PlotPage::addSettingsButton(const QString& name, QBoxLayout* column)
{
    QPushButton* button = addSettingsButton(column ? column->parentWidget() : m_side.page, name);
    if (column)
        column->addWidget(button);
    else
        add(button);
    return button;
}

QPushButton* PlotPage::addSettingsButton(QWidget* parent, const QString& name)
{
    QPushButton* button = ui::pushButton("Graph settings", name, parent);
    useSettingsButton(button);
    return button;
}

void PlotPage::useSettingsButton(QAbstractButton* button)
{
    m_settings = button;
    // A button may be attached after a drawing, so its state is taken from the graph that exists
    // at this moment.
    button->setEnabled(m_grc != nullptr);
    connectGraphSettings(button, m_grc);
}

bool PlotPage::beginDrawing(std::function<void()> replot)
{
    if (!preparegraph(m_grc, m_box, m_form, std::move(replot)))
        return false;
    // m_settings is a QPointer, so it reads as null once the button has been destroyed.
    if (m_settings)
        m_settings->setEnabled(true);
    return true;
}

GraphHandle& PlotPage::plot(std::function<void()> replot)
{
    // Only a newly made graph gets its axes switched on here; a repeated drawing does not force
    // them on again.
    if (beginDrawing(std::move(replot)))
        m_grc->axes = true;
    return *m_grc;
}

GraphHandle& PlotPage::plot(const std::string& xtitle, const std::string& ytitle, std::function<void()> replot)
{
    if (beginDrawing(std::move(replot))) {
        m_grc->axes = true;
        if (!xtitle.empty())
            m_grc->xlabeltext = xtitle;
        if (!ytitle.empty())
            m_grc->ylabeltext = ytitle;
    }
    return *m_grc;
}

void PlotPage::draw()
{
    if (!m_grc)
        return;
    setscale(*m_grc);
    drawgraph(*m_grc);
}

void PlotPage::free()
{
    freegraph(m_grc);
    if (m_settings)
        m_settings->setEnabled(false);
}

void PlotPage::clear()
{
    free();
    if (m_box) {
        // The fill changes only the bitmap; update schedules the repaint that brings it to the
        // screen.
        m_box->bitmap()->fill(Qt::white);
        m_box->update();
    }
}

} // namespace graph
