// The stratigraphic chart's files: the chart exported as SVG, PDF or a
// bitmap, and the chart record the native data file saves and restores.

#include "stratigraphy/stratchartform.h"

#include "stratigraphy/stratchartpanel.h"

#include "base/format.h"
#include "graph/core/output.h"
#include "graph/render/gifwriter.h"
#include "graph/render/qtcanvas.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/strictnumbers.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace schart = stratigraphy::stratchart;

// Asks for a path, then writes by the format's index: 0 and 1 redraw the chart into an SVG or PDF
// document, the higher ones save the bitmap as it stands. Cancelling the dialog writes nothing.
void TstratchartForm::expImageButtonClick()
{
    // No choice in the combo (-1) counts as 0, SVG, so the index fits both format arrays.
    const int format = std::clamp(ComboBox1->currentIndex(), 0, static_cast<int>(schart::kFormatNames.size()) - 1);
    const QString extension = schart::kFormatExtensions[static_cast<std::size_t>(format)];
    const QString name = schart::kFormatNames[static_cast<std::size_t>(format)];
    // The question names the file written, whose extension may differ from the name given.
    auto written = [&extension](const ui::SaveFileAnswer& a) {
        return QStringList{stratchartform::withExtension(a.path, extension)};
    };
    const auto answer = ui::Dialogs::saveFile("Save chart", name + " files (*" + extension + ");;All files (*)",
                                              QString(), {}, {}, written);
    if (!answer)
        return;
    const QString path = stratchartform::withExtension(answer->path, extension);
    if (format <= 1)
        exportDocument(path, format == 1);
    else
        exportBitmap(path);
}
// Redraws the chart with a writer attached, so the document comes from the same drawing steps as
// the picture. The x texts keep their values.
void TstratchartForm::exportDocument(const QString& path, bool pdf)
{
    stratchartform::FlagGuard flag(pdf ? m_pdfwrite : m_svgwrite);
    try {
        bool fits = true;
        if (pdf) {
            graph::PdfWriter writer(path.toStdString());
            fits = draw(false, {nullptr, &writer});
            writer.close();
        } else {
            graph::SvgWriter writer(path.toStdString());
            fits = draw(false, {&writer, nullptr});
            writer.close();
        }
        // Told after the document is closed: it is finished by then, with the panel that did not
        // fit drawn up to its level axes.
        if (!fits)
            ui::Dialogs::error(schart::kMismatch);
    } catch (const std::exception& e) {
        ui::Dialogs::message(QString::fromStdString(e.what()));
    }
}
// Saves m_bitmap without a redraw and at the chart's own pixel size, because the zoom applies only
// when the paint box paints. The path's extension picks the writer.
void TstratchartForm::exportBitmap(const QString& path)
{
    if (QFileInfo(path).suffix().toLower() == "gif") {
        if (const auto error = graph::writeGif(m_bitmap, path))
            ui::Dialogs::message(*error);
        return;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (const auto reason = graph::writeBitmap(m_bitmap, path, suffix.toLatin1().constData()))
        ui::Dialogs::message("Cannot save " + QFileInfo(path).fileName() + ": " + *reason);
}
bool TstratchartForm::holdsColumns() const
{
    return m_columns != nullptr;
}
// Restores the chart-wide fields of a saved chart in place of the present panels; fields the line
// lacks stay as they are. It ends by taking the whole sheet as data, which addPanel needs for the
// panels that follow.
bool TstratchartForm::applyChart(const shell::StratChartLine& line)
{
    while (!m_graphs.empty()) {
        Tspanel* panel = m_graphs.back();
        m_graphs.pop_back();
        delete panel;
    }
    m_chart.graphs.clear();
    // 60 is the left margin of 50 plus the right margin of 10, the width of a chart without
    // panels.
    m_chart.chartwidth = 60;
    placePanels();
    resizeBitmap();
    if (line.height) {
        heightEdit->setText(QString::number(*line.height));
        // setText does not emit editingFinished, so the handler is called by hand, here and for
        // the two levels.
        heightEditChange();
    }
    if (line.bottomlevel) {
        bottomlevelEdit->setText(stratchartform::qs(base::formatGeneral(*line.bottomlevel, 15)));
        bottomlevelEditChange();
    }
    if (line.toplevel) {
        toplevelEdit->setText(stratchartform::qs(base::formatGeneral(*line.toplevel, 15)));
        toplevelEditChange();
    }
    if (line.depth) {
        // depthCheckChange would take the levels from the data; with the panels gone it finds none
        // and would replace the levels just restored by the search's start values.
        const QSignalBlocker block(depthCheck);
        depthCheck->setChecked(*line.depth);
        m_chart.depth = *line.depth;
    }
    {
        const QSignalBlocker b1(FontNamePicker1);
        const QSignalBlocker b2(FontSizePicker1);
        const QSignalBlocker b3(leveltickSpinBox);
        if (line.fontName) {
            FontNamePicker1->setCurrentFont(QFont(stratchartform::qs(*line.fontName)));
            // The picker's handler is blocked, so the name is stored here. Size and tick count
            // need no such line, as readPanels takes them from their boxes.
            m_chart.fontName = *line.fontName;
        }
        if (line.fontSize)
            FontSizePicker1->setValue(static_cast<int>(std::lround(*line.fontSize)));
        if (line.leveltick)
            leveltickSpinBox->setValue(*line.leveltick);
    }
    if (ui::MainServices* main = ui::mainForm()) {
        shell::Document& doc = main->document();
        doc.selection.selectCells(1, 1, doc.sheet.colCount() - 1, doc.sheet.rowCount() - 1);
        execute();
    }
    return holdsColumns();
}
// Restores one saved panel as the rightmost one. Fields missing from the line keep what addGraph
// gave them; without columns the line is dropped.
void TstratchartForm::addPanel(const shell::StratPanelLine& line)
{
    if (!m_columns)
        return;
    addGraph();
    Tspanel* panel = m_graphs.back();
    // The stored fields go in without their handlers, so that the stored
    // levels stay; the value ranges are then reset once from the data and the
    // stored x start replaces the reset one.
    const QSignalBlocker blockers[] = {
        QSignalBlocker(panel->widthEdit),   QSignalBlocker(panel->titleEdit),    QSignalBlocker(panel->depthCombo),
        QSignalBlocker(panel->dataCombo),   QSignalBlocker(panel->data2combo),   QSignalBlocker(panel->typecombo),
        QSignalBlocker(panel->levelsCheck), QSignalBlocker(panel->levelsrCheck), QSignalBlocker(panel->xstartEdit)};
    if (line.width) {
        const auto w = base::tryParseInteger(*line.width);
        // The new panel's 100 pixels come off before the stored width goes on: a chart of 260 with
        // a stored 250 becomes 260 - 100 + 250 = 410. The sum is a long long because a huge stored
        // width would overflow int. A refused width leaves 100.
        if (w && *w >= 0 && m_chart.chartwidth - panel->graphwidth + static_cast<long long>(*w) <= kMaxSide) {
            panel->widthEdit->setText(stratchartform::qs(*line.width));
            m_chart.chartwidth += *w - panel->graphwidth;
            panel->graphwidth = *w;
            resizeBitmap();
        }
    }
    if (line.title)
        panel->titleEdit->setText(stratchartform::qs(*line.title));
    const std::pair<const std::optional<int>&, QComboBox*> combos[] = {{line.depth, panel->depthCombo},
                                                                       {line.data, panel->dataCombo},
                                                                       {line.data2, panel->data2combo},
                                                                       {line.type, panel->typecombo}};
    for (const auto& [index, combo] : combos)
        if (index)
            combo->setCurrentIndex(*index);
    const std::pair<const std::optional<bool>&, QCheckBox*> checks[] = {{line.levels, panel->levelsCheck},
                                                                        {line.levelsr, panel->levelsrCheck}};
    for (const auto& [on, check] : checks)
        if (on)
            check->setChecked(*on);
    try {
        // Must run before the stored x start goes in, because a reset writes both x texts. The x
        // end found here stays.
        draw(true, {});
    } catch (const std::exception&) {
        // Reported by the redraw below.
    }
    if (line.xstart)
        panel->xstartEdit->setText(stratchartform::qs(*line.xstart));
    redrawChart(false);
}
// Collects the chart for the data file, panels from left to right. The x end is not filled in,
// matching addPanel, which takes it from the data. Size and tick count come from their boxes,
// since m_chart gets them only when readPanels runs.
shell::StratChartRecord TstratchartForm::current() const
{
    shell::StratChartRecord r;
    r.chartheight = m_chart.chartheight;
    r.bottomlevel = m_chart.bottomlevel;
    r.toplevel = m_chart.toplevel;
    r.depth = depthCheck->isChecked();
    r.fontName = m_chart.fontName;
    r.fontSize = FontSizePicker1->value();
    r.leveltick = leveltickSpinBox->value();
    for (const Tspanel* s : m_graphs) {
        shell::StratPanelRecord p;
        p.width = s->widthEdit->text().toStdString();
        p.title = s->titleEdit->text().toStdString();
        p.depth = s->depthCombo->currentIndex();
        p.data = s->dataCombo->currentIndex();
        p.data2 = s->data2combo->currentIndex();
        p.type = s->typecombo->currentIndex();
        p.levels = s->levelsCheck->isChecked();
        p.levelsr = s->levelsrCheck->isChecked();
        p.xstart = s->xstartEdit->text().toStdString();
        r.panels.push_back(std::move(p));
    }
    return r;
}
