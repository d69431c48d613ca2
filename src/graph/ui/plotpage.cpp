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

ImagePlotBox* PlotPage::build(ui::AnalysisForm& form, const QString& caption, const QString& pageName, QSize bitmap,
                              const QString& boxName, QSize minimum)
{
    makeBox(form, &form, bitmap, boxName, minimum);
    addTab(caption, pageName);
    return m_box;
}

ImagePlotBox* PlotPage::makeBox(ui::AnalysisForm& form, QWidget* parent, QSize bitmap, const QString& boxName,
                                QSize minimum)
{
    m_form = &form;
    m_box = ui::named(new ImagePlotBox(parent), boxName);
    m_box->resizeBitmap(bitmap);
    if (minimum.isValid())
        m_box->setMinimumSize(minimum);
    return m_box;
}

ImagePlotBox* PlotPage::makeScrolledBox(ui::AnalysisForm& form, QScrollArea* scroll, QSize bitmap,
                                        const QString& boxName)
{
    makeBox(form, nullptr, bitmap, boxName, QSize());
    m_box->resize(bitmap);
    scroll->setWidget(m_box);
    return m_box;
}

const ui::SidePage& PlotPage::addTab(const QString& caption, const QString& pageName)
{
    m_side = m_form->addSidePage(caption, m_box);
    if (!pageName.isEmpty())
        m_side.page->setObjectName(pageName);
    return m_side;
}

ImagePlotBox* PlotPage::build(ui::AnalysisForm& form, QTabWidget* tabs, const QString& caption, QSize bitmap,
                              const QString& boxName)
{
    m_form = &form;
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(makeBox(form, page, bitmap, boxName), 1);
    auto* column = new QVBoxLayout;
    column->addStretch(1);
    row->addLayout(column);
    tabs->addTab(page, caption);
    form.setPageSource(page, m_box, m_box);
    m_side = ui::SidePage{page, column};
    return m_box;
}

void PlotPage::attach(ui::AnalysisForm& form, ImagePlotBox* box)
{
    m_form = &form;
    m_box = box;
}

void PlotPage::attach(ui::AnalysisForm& form, ImagePlotBox* box, const ui::SidePage& side)
{
    attach(form, box);
    m_side = side;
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
    button->setEnabled(m_grc != nullptr);
    connectGraphSettings(button, m_grc);
}

bool PlotPage::beginDrawing(std::function<void()> replot)
{
    if (!preparegraph(m_grc, m_box, m_form, std::move(replot)))
        return false;
    if (m_settings)
        m_settings->setEnabled(true);
    return true;
}

GraphHandle& PlotPage::plot(std::function<void()> replot)
{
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
        m_box->bitmap()->fill(Qt::white);
        m_box->update();
    }
}

} // namespace graph
