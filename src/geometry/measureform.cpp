/*
 * Shows a picture in a scrolling viewer beside a table of the points measured on it. The viewer
 * knows nothing of points: it passes mouse positions to callbacks and lets another callback paint
 * over the picture. The form converts the positions, changes m_points, then rewrites the table and
 * repaints. Painting and clicks both go through viewer(), which keeps marks and mouse in step at
 * each scale and scroll position. The selected row exists in the grid and in m_points, so handlers
 * copy it from the grid before a change that depends on it.
 */
#include "geometry/measureform.h"

#include "graph/core/scaling.h"
#include "numlib/numcore.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/imagefile.h"
#include "ui/resultgrid.h"
#include "ui/run.h"
#include "numlib/windowtext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ms = geometry::measure;

namespace geometry {

ImageCanvas::ImageCanvas(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Bars that are always shown keep the viewport's size independent of the scale; otherwise a
    // bar appearing would change the ranges just computed.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A line is drawn between two clicks with no button held, and without tracking no move events
    // would arrive then.
    viewport()->setMouseTracking(true);
}

void ImageCanvas::setImage(const QImage& image)
{
    m_image = image;
    updateBars();
    viewport()->update();
}

// At either limit a further step changes nothing: 64 times 2 is limited to 64 again.
void ImageCanvas::setScale(double scale)
{
    m_scale = std::clamp(scale, ms::kMinScale, ms::kMaxScale);
    updateBars();
    viewport()->update();
}

ms::Viewer ImageCanvas::viewer() const
{
    // The values are matched by position, so their order must follow the members of Viewer.
    return {m_scale,
            static_cast<double>(m_image.width()),
            static_cast<double>(m_image.height()),
            static_cast<double>(viewport()->width()),
            static_cast<double>(viewport()->height()),
            static_cast<double>(horizontalScrollBar()->value()),
            static_cast<double>(verticalScrollBar()->value())};
}

void ImageCanvas::updateBars()
{
    // Rounded up so that a last partial pixel can be scrolled into view: 801 pixels at scale 0.5
    // need 401, which in a viewport 300 wide gives the range 0 to 101. A picture that fits gets
    // the range 0 to 0.
    const int w = static_cast<int>(std::ceil(m_scale * m_image.width())),
              h = static_cast<int>(std::ceil(m_scale * m_image.height()));
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

void ImageCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().window());
    if (m_image.isNull())
        return;
    const ms::Viewer v = viewer();
    double x0 = 0, y0 = 0;
    // The picture's corner falls at the margin when it is centred and at minus the scroll position
    // when it is larger, so one call serves both cases.
    ms::canvasCoords(v, 0, 0, x0, y0);
    painter.drawImage(QRectF(x0, y0, m_scale * v.W, m_scale * v.H), m_image);
    if (overlay)
        overlay(painter);
}

void ImageCanvas::mousePressEvent(QMouseEvent* event)
{
    if (pressed)
        pressed(event->position().x(), event->position().y());
}

void ImageCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (moved)
        moved(event->position().x(), event->position().y());
}

void ImageCanvas::wheelEvent(QWheelEvent* event)
{
    // Ignoring the event keeps the wheel from scrolling the picture and offers the event to the
    // parent widget.
    event->ignore();
}

void ImageCanvas::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the viewport's size as well as on the picture and the scale.
    updateBars();
}

} // namespace geometry

TmeasureForm::TmeasureForm(QWidget* owner) : ui::ToolWindow(owner)
{
    describe(description);
    auto* layout = new QVBoxLayout(this);
    ToolBar1 = ui::named(new QToolBar(this), "ToolBar1");
    ToolBarOpen = ToolBar1->addAction("Open");
    ToolBarOpen->setObjectName("ToolBarOpen");
    ToolBarZoomin = ToolBar1->addAction("Zoom in");
    ToolBarZoomin->setObjectName("ToolBarZoomin");
    ToolBarZoomout = ToolBar1->addAction("Zoom out");
    ToolBarZoomout->setObjectName("ToolBarZoomout");
    ToolBarColorPicker = ToolBar1->addAction("Colour");
    ToolBarColorPicker->setObjectName("ToolBarColorPicker");
    ToolBarHelp = ToolBar1->addAction("Help");
    ToolBarHelp->setObjectName("ToolBarHelp");
    layout->addWidget(ToolBar1);
    auto* body = new QHBoxLayout;
    ImageViewer1 = ui::named(new geometry::ImageCanvas(this), "ImageViewer1");
    body->addWidget(ImageViewer1, 1);
    auto* side = new QVBoxLayout;
    Grid1 = ui::named(new ui::ResultGrid(this), "Grid1");
    Grid1->setFixedColumn(false);
    Grid1->setDefaultColWidth(42);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for the five columns of 42 and 20 pixels more, 230 in all.
    Grid1->setMinimumWidth(5 * 42 + 20);
    side->addWidget(Grid1, 1);
    copyButton = ui::pushButton("Copy all", "copyButton", this);
    side->addWidget(copyButton);
    linesCheck = ui::checkBox("Lines", "linesCheck", this, true);
    side->addWidget(linesCheck);
    clearpointButton = ui::pushButton("Delete point", "clearpointButton", this);
    insertpointButton = ui::pushButton("Insert", "insertpointButton", this);
    clearButton = ui::pushButton("Clear all", "clearButton", this);
    for (QPushButton* b : {clearpointButton, insertpointButton, clearButton})
        side->addWidget(b);
    body->addLayout(side);
    layout->addLayout(body, 1);
    layout->addWidget(bottomPanel());

    ImageViewer1->overlay = [this](QPainter& p) { paintMarks(p); };
    ImageViewer1->pressed = [this](double x, double y) { click(x, y); };
    ImageViewer1->moved = [this](double x, double y) {
        const ms::Viewer v = ImageViewer1->viewer();
        // While a button is held, moves are reported from beyond the viewport too; the line then
        // stays at its last position inside.
        if (!m_points.moving || x < 0 || x > v.CW || y < 0 || y > v.CH)
            return;
        double bx = 0, by = 0;
        ms::bitmapCoords(v, x, y, bx, by);
        m_points.move(bx, by);
        ImageViewer1->viewport()->update();
    };
    connect(ToolBarOpen, &QAction::triggered, this, [this] {
        if (const auto file = ui::Dialogs::openFile("Open", {}))
            openImage(*file);
    });
    connect(ToolBarZoomin, &QAction::triggered, this, [this] { zoom(2); });
    connect(ToolBarZoomout, &QAction::triggered, this, [this] { zoom(0.5); });
    connect(ToolBarColorPicker, &QAction::triggered, this, [this] {
        const QColor c = QColorDialog::getColor(m_colour, this);
        // The colour is invalid when the dialog was cancelled, and the old one stays.
        if (c.isValid()) {
            m_colour = c;
            ImageViewer1->viewport()->update();
        }
    });
    connect(ToolBarHelp, &QAction::triggered, this, [this] { helpButtonClick(); });
    connect(copyButton, &QPushButton::clicked, this, [this] {
        // The text is made from the points rather than the grid's cells, and so includes the
        // header row.
        QGuiApplication::clipboard()->setText(QString::fromStdString(numlib::gridtotext(m_points.table())));
    });
    connect(clearpointButton, &QPushButton::clicked, this, [this] {
        // The user may have picked another row in the grid since the last click, so the grid's row
        // is taken first.
        m_points.selected = selectedRow();
        m_points.removeSelected();
        updateGrid();
    });
    connect(insertpointButton, &QPushButton::clicked, this, [this] {
        m_points.selected = selectedRow();
        m_points.insertSelected();
        updateGrid();
        selectRow(m_points.selected);
    });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        m_points.clear();
        updateGrid();
    });
}

void TmeasureForm::execute()
{
    // With no selection, or one of fewer than two columns, the points already there are kept.
    const numlib::TmyarrayP fetched = ui::readSelection(ui::fetch::array);
    if (fetched && fetched->numcolumns >= 2)
        m_points.take(fetched->arr, fetched->numrows, fetched->numcolumns);
    updateGrid();
    // The empty last row is selected so that the first click adds a point instead of replacing
    // one.
    selectRow(m_points.count() + 1);
    show();
}

// A refused file leaves the current picture in place. A new picture keeps the points, which stay
// at the same pixel positions counted from its bottom edge.
bool TmeasureForm::openImage(const QString& file)
{
    QImage image;
    if (const QString refusal = ui::openImageFile(file, image); !refusal.isEmpty()) {
        ui::Dialogs::error(refusal);
        return false;
    }
    hasimage = true;
    ImageViewer1->setImage(image);
    return true;
}

void TmeasureForm::zoom(double factor)
{
    ImageViewer1->setScale(ImageViewer1->scale() * factor);
}

// Grid rows count from 0 and table rows from 1. The result 0 stands for no selection, which
// Points::click treats like the empty last row.
int TmeasureForm::selectedRow() const
{
    const QModelIndexList rows = Grid1->selectionModel() ? Grid1->selectionModel()->selectedRows() : QModelIndexList{};
    return rows.isEmpty() ? 0 : rows.front().row() + 1;
}

void TmeasureForm::selectRow(int row)
{
    if (row >= 1)
        Grid1->selectRow(row - 1);
    else
        Grid1->clearSelection();
}

void TmeasureForm::updateGrid()
{
    // Rewriting the cells drops the table's selection: the row selected
    // before is selected again, so that the next click goes where it did.
    const int kept = selectedRow();
    Grid1->setCells(m_points.table());
    if (m_points.count() == 0)
        selectRow(1);
    else
        selectRow(std::min(kept, m_points.count() + 1));
    ImageViewer1->viewport()->update();
}

void TmeasureForm::click(double xcan, double ycan)
{
    if (!hasimage)
        return;
    const ms::Viewer v = ImageViewer1->viewer();
    double bx = 0, by = 0;
    ms::bitmapCoords(v, xcan, ycan, bx, by);
    // Has to be read before m_points.click, which changes moving.
    const bool wasMoving = m_points.moving;
    // A click that ends a line belongs to moverow, whatever row is selected, so the selection is
    // left alone. With one point and row 2 selected, the first click stores point 2 and moves on
    // to row 3; the second completes point 2 and row 3 stays selected.
    if (!wasMoving)
        m_points.selected = selectedRow();
    if (!m_points.click(bx, by, v.W, v.H, linesCheck->isChecked()))
        return;
    updateGrid();
    if (!wasMoving)
        selectRow(m_points.selected);
}

// Runs as the viewer's overlay, after the picture, and works in viewport pixels, so dots, numbers
// and pen width stay the same size at each scale.
void TmeasureForm::paintMarks(QPainter& painter)
{
    const ms::Viewer v = ImageViewer1->viewer();
    painter.setPen(QPen(m_colour, 1));
    painter.setBrush(m_colour);
    for (int i = 1; i <= m_points.count(); ++i) {
        const ms::Point& p = m_points.points[static_cast<std::size_t>(i - 1)];
        double cx = 0, cy = 0;
        // Stored points count y from the bottom, while canvasCoords expects it from the top.
        ms::canvasCoords(v, p.x, v.H - p.y, cx, cy);
        if (cx >= 0 && cx <= v.CW && cy >= 0 && cy <= v.CH) {
            painter.drawEllipse(QRectF(cx - 2, cy - 2, 4, 4));
            const QString text = QString::number(i);
            const QRectF box = painter.fontMetrics().boundingRect(text);
            painter.drawText(QRectF(cx - box.width() / 2, cy - 10 - box.height() / 2, box.width(), box.height()),
                             Qt::AlignCenter, text);
        }
        // Outside the test for the dot, because a line may cross the viewport although its point
        // is scrolled out of it.
        if (numlib::present(p.length) && numlib::present(p.angle) && p.length != 0) {
            const double a = p.angle * std::numbers::pi / 180;
            double ex = 0, ey = 0;
            // The end is found with y upwards and flipped afterwards: from (10, 20) with length 10
            // at 90 degrees it is (10, 30), or 70 from the top when H is 100.
            ms::canvasCoords(v, p.x + p.length * std::cos(a), v.H - (p.y + p.length * std::sin(a)), ex, ey);
            double x1 = cx, y1 = cy;
            if (graph::clipline(x1, y1, ex, ey, 2, v.CW, 2, v.CH))
                painter.drawLine(QPointF(x1, y1), QPointF(ex, ey));
        }
    }
    if (m_points.moving) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // These positions already count y from the top, so they are not flipped.
        ms::canvasCoords(v, m_points.downx, m_points.downy, x1, y1);
        ms::canvasCoords(v, m_points.movex, m_points.movey, x2, y2);
        painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
}

void TmeasureForm::closeEvent(QCloseEvent* event)
{
    // Up to three points are given up without asking. With more, an answer other than Yes keeps
    // the window open.
    if (m_points.count() > 3 && ui::Dialogs::question("Do you really want to close and delete all points?",
                                                      {ui::DialogButton::Yes, ui::DialogButton::No},
                                                      ui::DialogButton::Yes) != ui::DialogButton::Yes) {
        event->ignore();
        return;
    }
    ui::ToolWindow::closeEvent(event);
}
