/*
 * Takes pairs of column values as points, computes their kernel density on request and shows it as
 * a picture and a table of numbers. execute stores the points with their names, groups and
 * colours; computeButtonClick derives the grid from them and the panel's settings. Two flags guard
 * the order: m_taken must be set before a computation, m_computed before a drawing. The check
 * boxes only redraw the stored grid, while kernel, radius and grid size take effect at the next
 * Compute.
 */
#include "geometry/kerneldens2dform.h"

#include "base/format.h"
#include "geometry/buttonlists.h"
#include "geometry/columndata.h"
#include "geometry/selectcolumns.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/rotations.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace kd = geometry::kerneldens2d;

Tkerneldens2dForm::Tkerneldens2dForm(QWidget* owner) : geometry::PlotColumnKit(owner, QSize(360, 380))
{
    describe(description);

    // The entries stand in the order of the kd::Kernel enumerators; a kernel added to one list
    // needs the same place in the other.
    functionCombo = m_options.choice(
        addLabelled("Kernel function",
                    ui::comboBox("functionCombo", {"Gaussian", "Paraboloid", "Triangular", "Uniform"}, m_panel)),
        &kd::Options::kernel);
    auto* sizes = new QGridLayout;
    sizes->addWidget(new QLabel("Rows:", m_panel), 0, 0);
    // The lower bound of 10 here and for the columns keeps the divisions by M - 1 and N - 1 in
    // kerneldens and the plot away from zero.
    rowNumberBox = ui::spinBox("rowNumberBox", 10, 1000, 100, m_panel);
    sizes->addWidget(rowNumberBox, 0, 1);
    sizes->addWidget(new QLabel("Columns:", m_panel), 1, 0);
    columnNumberBox = ui::spinBox("columnNumberBox", 10, 1000, 100, m_panel);
    sizes->addWidget(columnNumberBox, 1, 1);
    sizes->addWidget(new QLabel("Radius:", m_panel), 2, 0);
    radiusEdit = m_options.real(ui::lineEdit("radiusEdit", m_panel), &kd::Options::radius, kd::kRadius);
    sizes->addWidget(radiusEdit, 2, 1);
    m_column->addLayout(sizes);
    computeButton = ui::added(m_column, ui::pushButton("Compute", "computeButton", m_panel));
    // This call fills the five check box pointers, so it has to come before the loop below that
    // connects them.
    geometry::addCheckBoxes(m_column, m_panel,
                            {{"Data points", "dataCheck", &dataCheck},
                             {"Labels", "labelsCheck", &labelsCheck},
                             {"Convex hulls", "convexhullCheck", &convexhullCheck},
                             {"Contours", "contourCheck", &contourCheck},
                             {"Crop to points", "cropCheck", &cropCheck}});
    addSettingsButton(m_column);

    addNumbersPage();
    Grid1->setFixedRow(false);

    registerComputeControl(computeButton);
    connect(computeButton, &QPushButton::clicked, this, [this] { computeButtonClick(); });
    for (QCheckBox* box : {dataCheck, labelsCheck, convexhullCheck, contourCheck, cropCheck})
        connect(box, &QCheckBox::toggled, this, whenIdle([this] { columnsPlot(); }));
}

void Tkerneldens2dForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [](numlib::TcolumnsP& fetched) { return geometry::selectcolumns::takePairs(fetched); }),
        [](const geometry::selectcolumns::TakenPairs& taken) {
            Points p;
            const numlib::Tcolumns* fetched = taken.columns.get();
            geometry::columndata::Pairs pairs = taken.pairs;
            const numlib::Tcolumn& first = *fetched->columnlist[0];
            kd::Input in;
            in.arrx = std::move(pairs.vec1);
            in.arry = std::move(pairs.vec2);
            in.arrM = pairs.N;
            kd::boundgridding(in.arrx, in.arry, in.arrM, in.region.minx, in.region.maxx, in.region.miny,
                              in.region.maxy);
            in.radius = kd::defaultradius(in.arrx, in.arrM);
            // Each point's row name, group and colour.
            kd::Look look;
            look.groups.assign(in.arrM + 1, 0);
            look.colours.assign(in.arrM + 1, 0xFF000000);
            look.ngroups = fetched->numgroups1;
            // Positions count within the first column, while names, groups and colours follow the
            // fetched rows. If the column starts at row 5 and the fetched range at row 3, offset
            // is 2 and position 4 becomes row 6.
            const int offset = first.firstrow - fetched->firstrow;
            for (int j = 1; j <= in.arrM; ++j) {
                const int row = offset + pairs.position[j];
                // rownames starts at entry 0, so row 6 reads rownames[5] and a row equal to the
                // size is still valid. The groups and colours below are indexed by row directly,
                // hence their stricter bound. A row out of range keeps an empty name, group 0 and
                // the default colour.
                look.rownames.push_back(row >= 1 && row <= static_cast<int>(fetched->rownames.size())
                                            ? fetched->rownames[row - 1]
                                            : std::string());
                if (row >= 1 && row < static_cast<int>(fetched->group1nums.size()))
                    look.groups[j] = fetched->group1nums[row];
                if (row >= 1 && row < static_cast<int>(fetched->rowcolors.size()))
                    look.colours[j] = fetched->rowcolors[row];
            }
            numlib::convexhull(in.arrx, in.arry, look.hullx, look.hully);
            p.input = std::move(in);
            p.look = std::move(look);
            return p;
        },
        [this](Points p) {
            // New points: the map and numbers of the earlier ones go.
            m_taken = true;
            m_input = std::move(p.input);
            m_look = std::move(p.look);
            m_grid.clear();
            // Until the next Compute, draw returns at once, so toggling a check box cannot combine
            // the new points with an old grid.
            m_computed = false;
            grc.clear();
            Grid1->clearCells();
            Grid1->setSize(0, 0);
            m_options.put(radiusEdit, QString::fromStdString(base::formatGeneral(m_input.radius, 4)));
        });
}

bool Tkerneldens2dForm::computeButtonClick()
{
    if (!m_taken)
        return false;
    return run(
        ui::asked([this]() -> std::optional<Job> {
            const std::optional<kd::Options> o = m_options.read();
            if (!o)
                return std::nullopt;
            // The job gets its own Input, so m_input keeps the earlier radius and region until a
            // result arrives.
            Job job{m_input, rowNumberBox->value(), columnNumberBox->value()};
            job.in.radius = o->radius;
            job.in.kernel = o->kernel;
            // Must follow the radius assignment, because the square for coinciding points is sized
            // from the radius.
            kd::openRegion(job.in);
            return job;
        }),
        [](const Job& job, const base::ProgressCallback& progress) {
            Map map{job.in, {}};
            kd::kerneldens(map.grid, job.M, job.N, job.in, progress);
            return map;
        },
        [this](Map map) {
            // The Input comes back with the grid because openRegion may have changed its region,
            // and the plot must place the nodes where they were computed.
            m_input = std::move(map.in);
            m_grid = std::move(map.grid);
            // Set before draw, which would otherwise return without drawing.
            m_computed = true;
            draw();
            fillTable();
        },
        {.progress = true});
}

void Tkerneldens2dForm::columnsPlot()
{
    draw();
}

void Tkerneldens2dForm::draw()
{
    if (!m_computed)
        return;
    if (grc.beginDrawing(whenIdle([this] { columnsPlot(); }))) {
        grc->axes = true;
    }
    graph::setscale(*grc);
    grc->xlabels = false;
    kd::PlotOptions o;
    o.data = dataCheck->isChecked();
    o.labels = labelsCheck->isChecked();
    o.hulls = convexhullCheck->isChecked();
    o.contours = contourCheck->isChecked();
    o.crop = cropCheck->isChecked();
    kd::columnsPlot(*grc, m_grid, m_input, m_look, o);
    // Scaled again because kd::columnsPlot has just set the axis ranges to the region.
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}

void Tkerneldens2dForm::fillTable()
{
    const int M = static_cast<int>(m_grid.length()) - 1;
    const int N = static_cast<int>(m_grid.rowlength()) - 1;
    // The lambda holds its own grid rather than a reference to the member, and formats a cell's
    // text when called, which matters with up to 1000 by 1000 cells.
    Grid1->setCellSource(N, M, [grid = m_grid](int c, int r) { return kd::cell(grid, c, r); });
}
