/*
 * Runs the chart window, from the settings boxes to the bitmap on screen. execute takes the
 * selected columns; until then redrawChart does nothing. Before each drawing readPanels copies the
 * panels' boxes into m_chart, a Renderer paints m_bitmap from it, and the value ranges found go
 * back to the panels. m_graphs holds the panel widgets from left to right, and m_chart.graphs
 * follows it by position. The chart width is kept as a running sum, so code that changes it must
 * call resizeBitmap before it redraws.
 */
#include "stratigraphy/stratchartform.h"

#include "stratigraphy/stratchartpanel.h"

#include "base/format.h"
#include "base/invalidvalue.h"
#include "graph/core/output.h"
#include "graph/render/gifwriter.h"
#include "graph/render/qtcanvas.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/strictnumbers.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/helpform.h"
#include "ui/mainservices.h"
#include "ui/refusals.h"
#include "ui/run.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontComboBox>
#include <QImageWriter>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace schart = stratigraphy::stratchart;

// The paint box: the bitmap drawn at the chart's zoom.
class StratPaintBox : public QWidget {
public:
    // Keeps references to the form's bitmap and zoom, so a replaced image or a new factor shows at
    // the next paint without being passed on. The form still has to resize the widget itself.
    StratPaintBox(const QImage& image, const double& scale, QWidget* parent)
        : QWidget(parent), m_image(image), m_scale(scale)
    {
        setObjectName("PaintBox1");
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Only the painter is scaled, never the image, so export and clipboard get the chart's own
        // pixels at every zoom.
        painter.scale(m_scale, m_scale);
        painter.drawImage(0, 0, m_image);
    }

private:
    const QImage& m_image;
    const double& m_scale;
};

// Builds the top bar, the scrolled picture and the scrolled row of panels, then connects the
// handlers and enters the window in the document as its chart.
TstratchartForm::TstratchartForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    loadStratchartResources();
    setObjectName("stratchartForm");
    ui::describe(*this, description);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(kTopBarHeight);
    addButton = stratchartform::placed(ui::pushButton("Add panel", "addButton", bar), 8, 8, 80, 25);
    stratchartform::label("Chart height:", 98, 12, bar);
    heightEdit = stratchartform::placed(
        m_options.whole(ui::lineEdit("heightEdit", bar), &schart::Chart::chartheight, schart::kChartHeight), 182, 10,
        50, 21);
    stratchartform::label("Bottom level:", 244, 12, bar);
    bottomlevelEdit = stratchartform::placed(
        m_options.real(ui::lineEdit("bottomlevelEdit", bar), &schart::Chart::bottomlevel, schart::kBottomLevel), 330,
        10, 70, 21);
    stratchartform::label("Top level:", 410, 12, bar);
    toplevelEdit = stratchartform::placed(
        m_options.real(ui::lineEdit("toplevelEdit", bar), &schart::Chart::toplevel, schart::kTopLevel), 476, 10, 66,
        21);
    depthCheck = ui::checkBox("Levels are depths", "depthCheck", bar);
    depthCheck->move(554, 12);
    stratchartform::label("Level tick marks", 8, 50, bar);
    leveltickSpinBox = stratchartform::placed(ui::spinBox("leveltickSpinBox", 1, 25, 11, bar), 106, 46, 50, 22);
    stratchartform::label("Font", 168, 50, bar);
    FontNamePicker1 = stratchartform::placed(ui::named(new QFontComboBox(bar), "FontNamePicker1"), 198, 46, 150, 22);
    // The chart keeps the name picked (m_chart.fontName), drawn by Qt's
    // fallback where the font is absent.
    FontNamePicker1->setCurrentFont(QFont("Segoe UI"));
    FontSizePicker1 = stratchartform::placed(ui::spinBox("FontSizePicker1", 1, 96, 9, bar), 352, 46, 48, 22);
    expImageButton = stratchartform::placed(ui::pushButton("Save as...", "expImageButton", bar), 410, 44, 75, 25);
    ComboBox1 = stratchartform::placed(ui::comboBox("ComboBox1", schart::kFormatNames, bar), 490, 46, 60, 22);
    copyButton = stratchartform::imageButton("copyButton", "copy.png", bar, 556, 44);
    closeButton = stratchartform::imageButton("closeButton", "close.png", bar, 584, 44);
    zoominButton = stratchartform::imageButton("zoominButton", "zoom_in.png", bar, 612, 44);
    zoomoutButton = stratchartform::imageButton("zoomoutButton", "zoom_out.png", bar, 640, 44);
    helpButton = stratchartform::placed(ui::pushButton("Help", "helpButton", bar), 670, 44, 38, 25);
    copyButton->setToolTip("Copy");
    closeButton->setToolTip("Close");
    zoominButton->setToolTip("Zoom in");
    zoomoutButton->setToolTip("Zoom out");

    // The size comes from the chart's defaults, 60 x 375, as there is no panel yet.
    m_bitmap = QImage(m_chart.chartwidth, m_chart.chartheight, QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(Qt::white);
    ScrollBox1 = ui::named(new QScrollArea(this), "ScrollBox1");
    ScrollBox1->setBackgroundRole(QPalette::Base);
    PaintBox1 = new StratPaintBox(m_bitmap, m_chartscale, ScrollBox1);
    PaintBox1->resize(m_chart.chartwidth, m_chart.chartheight);
    ScrollBox1->setWidget(PaintBox1);
    ScrollBox2 = ui::named(new QScrollArea(this), "ScrollBox2");
    ScrollBox2->setFixedHeight(kPanelBoxHeight);
    m_panelHolder = new QWidget(ScrollBox2);
    m_panelHolder->resize(0, Tspanel::kHeight);
    ScrollBox2->setWidget(m_panelHolder);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(ScrollBox2);

    // Connected after the boxes have their first values, so that filling them runs no handler;
    // setting the font picker, for one, would otherwise write its font into m_chart.fontName.
    connect(addButton, &QPushButton::clicked, this, &TstratchartForm::addButtonClick);
    connect(heightEdit, &QLineEdit::editingFinished, this, &TstratchartForm::heightEditChange);
    connect(bottomlevelEdit, &QLineEdit::editingFinished, this, &TstratchartForm::bottomlevelEditChange);
    connect(toplevelEdit, &QLineEdit::editingFinished, this, &TstratchartForm::toplevelEditChange);
    connect(depthCheck, &QCheckBox::toggled, this, &TstratchartForm::depthCheckChange);
    // The value itself is not stored here, because readPanels fetches it at the start of the
    // redraw. The same holds for the font size, but not for the font name, which its handler must
    // store.
    connect(leveltickSpinBox, &QSpinBox::valueChanged, this, [this] { redrawChart(false); });
    connect(FontNamePicker1, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        m_chart.fontName = font.family().toStdString();
        redrawChart(false);
    });
    connect(FontSizePicker1, &QSpinBox::valueChanged, this, [this] { redrawChart(false); });
    connect(expImageButton, &QPushButton::clicked, this, &TstratchartForm::expImageButtonClick);
    connect(copyButton, &QPushButton::clicked, this, &TstratchartForm::copyButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TstratchartForm::closeButtonClick);
    connect(zoominButton, &QPushButton::clicked, this, &TstratchartForm::zoomInClick);
    connect(zoomoutButton, &QPushButton::clicked, this, &TstratchartForm::zoomOutClick);
    connect(helpButton, &QPushButton::clicked, this, &TstratchartForm::helpButtonClick);

    if (ui::MainServices* main = ui::mainForm()) {
        try {
            main->document().chartLink = this;
        } catch (const std::logic_error&) {
            // A stand-in main window without a document: no file link.
        }
    }
}

// Takes the window out of the document, so that no pointer to a destroyed form stays behind. The
// link is cleared only if it still points here, as a window made later may have replaced it.
TstratchartForm::~TstratchartForm()
{
    if (ui::MainServices* main = ui::mainForm()) {
        try {
            shell::Document& doc = main->document();
            if (doc.chartLink == this)
                doc.chartLink = nullptr;
        } catch (const std::logic_error&) {
        }
    }
}

// Takes the current selection as the chart's data, redraws with fresh value ranges and brings the
// window up. Panels already present keep their column indexes, which now refer to the new
// selection; an index that no longer fits leads to the mismatch message.
void TstratchartForm::execute()
{
    // A refused selection leaves the chart drawing the columns it has.
    numlib::TcolumnsP fresh = ui::readSelection(ui::fetch::columnsSilent, [](const numlib::Tcolumns& columns) {
        return std::string(columns.columnlist.empty() ? base::kNoDataSelected : "");
    });
    if (!fresh)
        return;
    // Has to happen before any drawing: the level and the value of a point are paired by element
    // number, which only works if equal numbers mean equal sheet rows.
    schart::alignRows(*fresh);
    m_columns = std::move(fresh);
    redrawChart(true);
    show();
    raise();
}

// Copies the panel widgets into m_chart.graphs by position. After panels were added, removed or
// swapped in m_graphs, this call brings the chart's list back in step. Chart height, levels, the
// depth flag and the font name are not read here; their handlers store them.
void TstratchartForm::readPanels()
{
    m_chart.graphs.resize(m_graphs.size());
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        const Tspanel& s = *m_graphs[k];
        schart::Panel& p = m_chart.graphs[k];
        p.graphwidth = s.graphwidth;
        p.title = s.titleEdit->text().toStdString();
        p.depth = s.depthCombo->currentIndex();
        p.data = s.dataCombo->currentIndex();
        p.data2 = s.data2combo->currentIndex();
        // The type serves as an index into the drawers, so a combo without a choice (-1) becomes
        // 0, Line.
        p.type = std::max(0, s.typecombo->currentIndex());
        p.levels = s.levelsCheck->isChecked();
        p.levelsr = s.levelsrCheck->isChecked();
        p.xstartText = s.xstartEdit->text().toStdString();
        p.xendText = s.xendEdit->text().toStdString();
        p.xstart = s.xstart;
        p.xend = s.xend;
    }
    m_chart.leveltick = leveltickSpinBox->value();
    m_chart.fontSizePicked = FontSizePicker1->value();
}

// The one place where a Renderer is run, for the screen as well as for documents. Returns false
// when a panel's columns did not fit the selection, and passes exceptions on to the caller.
bool TstratchartForm::draw(bool resetscale, schart::Output out)
{
    readPanels();
    bool fits = true;
    {
        // The inner block ends the canvas's life before the bitmap is handed to the paint box.
        graph::QtCanvas canvas(m_bitmap);
        schart::Renderer renderer(m_chart, m_columns.get(), canvas, out);
        try {
            fits = renderer.redrawchart(resetscale);
        } catch (...) {
            // The bitmap may be partly painted by now, so the screen is refreshed before the
            // exception goes on. The panels then keep their former ranges and x texts.
            PaintBox1->update();
            throw;
        }
    }
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        Tspanel& s = *m_graphs[k];
        const schart::Panel& p = m_chart.graphs[k];
        // Written back even without a reset, because the next readPanels copies these numbers from
        // the panel again. The texts change only with a reset; otherwise they are the user's input
        // and stay as typed.
        s.xstart = p.xstart;
        s.xend = p.xend;
        if (resetscale) {
            const QSignalBlocker b1(s.xstartEdit);
            const QSignalBlocker b2(s.xendEdit);
            s.xstartEdit->setText(stratchartform::qs(p.xstartText));
            s.xendEdit->setText(stratchartform::qs(p.xendText));
        }
    }
    PaintBox1->update();
    return fits;
}

// Redraws the screen picture and reports failures, such as an x text that is not a number, in a
// message instead of passing them to the event loop.
void TstratchartForm::redrawChart(bool resetscale)
{
    if (!m_columns)
        return;
    try {
        if (!draw(resetscale, {}))
            ui::Dialogs::error(schart::kMismatch);
    } catch (const std::exception& e) {
        ui::showError(e.what());
    }
}

void TstratchartForm::bracketLevels(double& bottoml, double& topl) const
{
    schart::bracketlevels(m_chart, m_columns.get(), bottoml, topl);
}

// Widens the levels instead of replacing them, so a range typed by the user is kept when another
// panel is added.
void TstratchartForm::extendLevels()
{
    schart::extendlevels(m_chart, m_columns.get());
    setLevels(m_chart.bottomlevel, m_chart.toplevel);
}

// Puts a level range into the boxes and reads it back, so that the chart draws exactly the numbers
// shown. With 15 digits, 0.1 + 0.2 is shown as 0.3, and 0.3 is what the chart then uses.
void TstratchartForm::setLevels(double bottoml, double topl)
{
    const QString bottom = stratchartform::qs(base::formatGeneral(bottoml, 15));
    const QString top = stratchartform::qs(base::formatGeneral(topl, 15));
    const QSignalBlocker b1(bottomlevelEdit);
    const QSignalBlocker b2(toplevelEdit);
    m_options.put(bottomlevelEdit, bottom);
    m_options.put(toplevelEdit, top);
    // The levels as shown: what the boxes give back.
    const schart::Chart shown = m_options.current(m_chart);
    m_chart.bottomlevel = shown.bottomlevel;
    m_chart.toplevel = shown.toplevel;
}

// Makes a new white bitmap of the chart's size. The old drawing is lost, so a redraw has to
// follow. The paint box gets the zoomed size: at a zoom of 1.25, 160 x 375 becomes 200 x 469,
// rounded from 468.75.
void TstratchartForm::resizeBitmap()
{
    // At least one pixel each way, because a QImage with a zero side is a null image that cannot
    // be painted on.
    m_bitmap =
        QImage(std::max(1, m_chart.chartwidth), std::max(1, m_chart.chartheight), QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(Qt::white);
    PaintBox1->resize(static_cast<int>(std::lround(m_chart.chartwidth * m_chartscale)),
                      static_cast<int>(std::lround(m_chart.chartheight * m_chartscale)));
    PaintBox1->update();
}

// Gives each panel its position as index and moves it there. The left and right buttons rely on
// that index, so this must run after every change to the order or number of panels.
void TstratchartForm::placePanels()
{
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        m_graphs[k]->index = static_cast<int>(k);
        m_graphs[k]->move(Tspanel::kSpacing * static_cast<int>(k), 0);
    }
    m_panelHolder->resize(std::max(1, Tspanel::kSpacing * static_cast<int>(m_graphs.size())), Tspanel::kHeight);
}

// Appends a panel 100 pixels wide, enlarges the chart by as much and connects the panel's boxes.
// It neither sets levels nor redraws; that is left to the caller. The combos list the columns held
// at this moment.
void TstratchartForm::addGraph()
{
    if (!m_columns)
        return;
    QStringList names;
    for (const auto& c : m_columns->columnlist)
        names << stratchartform::qs(c->name);
    auto* panel = new Tspanel(m_panelHolder, names);
    panel->index = static_cast<int>(m_graphs.size());
    panel->graphwidth = 100;
    m_graphs.push_back(panel);
    m_chart.graphs.emplace_back();
    m_chart.chartwidth += panel->graphwidth;
    placePanels();
    // A child widget added to a parent that is already visible stays hidden until it is shown.
    panel->show();
    resizeBitmap();

    connect(panel->widthEdit, &QLineEdit::editingFinished, this, [this, panel] { widthEditChange(panel); });
    connect(panel->titleEdit, &QLineEdit::editingFinished, this, [this] { redrawChart(false); });
    connect(panel->depthCombo, &QComboBox::currentIndexChanged, this, [this, panel] { depthComboChange(panel); });
    connect(panel->dataCombo, &QComboBox::currentIndexChanged, this, [this, panel] { dataComboChange(panel); });
    connect(panel->data2combo, &QComboBox::currentIndexChanged, this, [this] { redrawChart(true); });
    connect(panel->typecombo, &QComboBox::currentIndexChanged, this, [this] { redrawChart(true); });
    connect(panel->xstartEdit, &QLineEdit::editingFinished, this,
            [this, panel] { xEditChange(panel, panel->xstartEdit); });
    connect(panel->xendEdit, &QLineEdit::editingFinished, this, [this, panel] { xEditChange(panel, panel->xendEdit); });
    connect(panel->levelsCheck, &QCheckBox::toggled, this, [this] { redrawChart(false); });
    connect(panel->levelsrCheck, &QCheckBox::toggled, this, [this] { redrawChart(false); });
    connect(panel->deletebutton, &QPushButton::clicked, this, [this, panel] { deleteButtonClick(panel); });
    connect(panel->leftbutton, &QPushButton::clicked, this, [this, panel] { leftButtonClick(panel); });
    connect(panel->rightbutton, &QPushButton::clicked, this, [this, panel] { rightButtonClick(panel); });
}

void TstratchartForm::addButtonClick()
{
    if (!m_columns)
        return;
    // The limit itself is allowed: with 32767, a chart 32667 wide still takes a panel and one of
    // 32668 does not.
    if (m_chart.chartwidth + 100 > kMaxSide) {
        ui::Dialogs::error(stratchartform::qs(base::invalidValue(
            "Width", "narrower widths first (the chart may be at most " + std::to_string(kMaxSide) + " pixels wide)")));
        return;
    }
    addGraph();
    // The search for levels goes through m_chart.graphs, so the new panel's level column must be
    // copied there first.
    readPanels();
    // The first panel sets the level range from its data; later ones only extend it.
    if (m_graphs.size() == 1) {
        double bottoml = 0, topl = 0;
        bracketLevels(bottoml, topl);
        setLevels(bottoml, topl);
    } else {
        extendLevels();
    }
    redrawChart(false);
}

// Takes only the height from the boxes. If they do not read, bitmap and chart stay unchanged.
void TstratchartForm::heightEditChange()
{
    const std::optional<schart::Chart> typed = m_options.read(m_chart);
    if (!typed)
        return;
    m_chart.chartheight = typed->chartheight;
    resizeBitmap();
    redrawChart(false);
}

void TstratchartForm::levelEditChange()
{
    const std::optional<schart::Chart> typed = m_options.read(m_chart);
    if (!typed)
        return;
    m_chart.bottomlevel = typed->bottomlevel;
    m_chart.toplevel = typed->toplevel;
    redrawChart(false);
}

void TstratchartForm::bottomlevelEditChange()
{
    levelEditChange();
}

void TstratchartForm::toplevelEditChange()
{
    levelEditChange();
}

void TstratchartForm::depthCheckChange()
{
    // Set before the levels are sought, since it decides which end is the bottom: levels from 10
    // to 50 give bottom 50 and top 10 as depths, bottom 10 and top 50 as heights. Levels typed
    // before are replaced.
    m_chart.depth = depthCheck->isChecked();
    readPanels();
    double bottoml = 0, topl = 0;
    bracketLevels(bottoml, topl);
    setLevels(bottoml, topl);
    redrawChart(false);
}

void TstratchartForm::zoom(double factor)
{
    m_chartscale *= factor;
    PaintBox1->resize(static_cast<int>(std::lround(m_chart.chartwidth * m_chartscale)),
                      static_cast<int>(std::lround(m_chart.chartheight * m_chartscale)));
    PaintBox1->update();
}

void TstratchartForm::zoomInClick()
{
    // Tested before the step, so the zoom can pass 50 once and ends at 62.5 at most; zooming out
    // likewise ends no lower than 0.02 / 1.25 = 0.016.
    if (m_chartscale > 50)
        return;
    zoom(1.25);
}

void TstratchartForm::zoomOutClick()
{
    if (m_chartscale < 0.02)
        return;
    zoom(1 / 1.25);
}

void TstratchartForm::copyButtonClick()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setImage(m_bitmap);
}

void TstratchartForm::helpButtonClick()
{
    auto* help = new ui::ThelpForm(this);
    help->execute(QString::fromUtf8(description.helpPage));
}

void TstratchartForm::closeButtonClick()
{
    // Only hides the window: panels, columns and settings stay, and execute shows it again.
    hide();
}

void TstratchartForm::widthEditChange(Tspanel* panel)
{
    // The limit depends on the room the other panels leave, so it is worked out anew for each
    // entry. A refused text is replaced by the width in force.
    const auto option = schart::columnWidth(m_chart, panel->graphwidth);
    const auto w = option.parse(panel->widthEdit->text().toStdString());
    if (!w) {
        ui::Dialogs::error(stratchartform::qs(base::invalidValue(option.name, option.expected())));
        const QSignalBlocker block(panel->widthEdit);
        panel->widthEdit->setText(QString::number(panel->graphwidth));
        return;
    }
    // Only the difference is added: widening a panel from 100 to 150 takes a chart of 160 to 210.
    m_chart.chartwidth += *w - panel->graphwidth;
    panel->graphwidth = *w;
    resizeBitmap();
    redrawChart(false);
}

// The level axis is shared, so a new level column in one panel means finding the range again over
// all panels.
void TstratchartForm::depthComboChange(Tspanel*)
{
    readPanels();
    double bottoml = 0, topl = 0;
    bracketLevels(bottoml, topl);
    setLevels(bottoml, topl);
    redrawChart(true);
}

void TstratchartForm::dataComboChange(Tspanel* panel)
{
    {
        // A new first column also becomes the last one, so the panel starts with a single column.
        // The signal is blocked because data2combo's own handler would cause a second redraw.
        const QSignalBlocker block(panel->data2combo);
        panel->data2combo->setCurrentIndex(panel->dataCombo->currentIndex());
    }
    redrawChart(true);
}

void TstratchartForm::xEditChange(Tspanel*, QLineEdit* edit)
{
    std::string text = edit->text().toStdString();
    shell::changecommas(text);
    // A text that is not a number yet is left alone without a message; the next redraw from
    // another box reads it again and reports it.
    if (base::tryParseReal(text))
        redrawChart(false);
}

void TstratchartForm::deleteButtonClick(Tspanel* panel)
{
    const auto it = std::find(m_graphs.begin(), m_graphs.end(), panel);
    if (it == m_graphs.end())
        return;
    m_chart.chartwidth -= panel->graphwidth;
    // Uses the iterator's position, so it must come before the erase from m_graphs, which
    // invalidates the iterator.
    m_chart.graphs.erase(m_chart.graphs.begin() + (it - m_graphs.begin()));
    m_graphs.erase(it);
    panel->hide();
    // The click comes from a button inside this panel, so deleting it at once would destroy the
    // sender during its own signal. It is hidden now and deleted from the event loop.
    panel->deleteLater();
    placePanels();
    resizeBitmap();
    readPanels();
    // With no panel left there are no levels to find, and the boxes keep the last range.
    if (!m_graphs.empty()) {
        double bottoml = 0, topl = 0;
        bracketLevels(bottoml, topl);
        setLevels(bottoml, topl);
    }
    redrawChart(false);
}

void TstratchartForm::leftButtonClick(Tspanel* panel)
{
    const int k = panel->index;
    if (k > 0 && k < static_cast<int>(m_graphs.size())) {
        // Only the widgets are swapped; the redraw rebuilds m_chart.graphs in the new order. The
        // total width stays the same, so the bitmap needs no resizing. The leftmost panel has no
        // neighbour and stays.
        std::swap(m_graphs[static_cast<std::size_t>(k)], m_graphs[static_cast<std::size_t>(k - 1)]);
        placePanels();
    }
    redrawChart(false);
}

void TstratchartForm::rightButtonClick(Tspanel* panel)
{
    const int k = panel->index;
    if (k >= 0 && k + 1 < static_cast<int>(m_graphs.size())) {
        std::swap(m_graphs[static_cast<std::size_t>(k)], m_graphs[static_cast<std::size_t>(k + 1)]);
        placePanels();
    }
    redrawChart(false);
}
