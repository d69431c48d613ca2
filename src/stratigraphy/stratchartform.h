#pragma once
// "Stratigraphic chart": data columns of the selection drawn side by side
// against one shared level axis, one settings box per panel along the bottom,
// the chart in a zoomable paint box, saved as SVG, PDF or a bitmap. A start-up
// window: it lives for the whole run and Close only hides it. It links itself
// to the document so that the native data file restores and saves the chart.

#include "numlib/records.h"
#include "shell/document/chartrecord.h"
#include "stratigraphy/stratchart.h"
#include "stratigraphy/stratchartpanel.h"
#include "ui/description.h"
#include "ui/options.h"
#include "ui/widgetsfwd.h"

#include <QFrame>
#include <QImage>
#include <QWidget>

#include <vector>

class TstratchartForm : public QWidget, public shell::StratChartLink {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Stratigraphic chart", "stratchart.html", {711, 640}};
    explicit TstratchartForm(QWidget* parent = nullptr);
    ~TstratchartForm() override;

    static constexpr int kTopBarHeight = 81;
    static constexpr int kPanelBoxHeight = 174;
    // The largest bitmap side.
    static constexpr int kMaxSide = stratigraphy::stratchart::kMaxSide;

    // Takes the selection (invalid cells as missing values), redraws with the
    // value ranges reset and shows the window; "No data selected" without a
    // column. Existing panels stay.
    Q_INVOKABLE void execute();
    // One panel more, with the default settings; draws nothing.
    void addGraph();
    // The whole chart: value ranges from the data (resetscale) or from the x
    // boxes; a failure's message shown. Nothing without a selection.
    void redrawChart(bool resetscale);
    void bracketLevels(double& bottoml, double& topl) const;
    void extendLevels();

    // Top bar handlers.
    void addButtonClick();
    void heightEditChange();
    void bottomlevelEditChange();
    void toplevelEditChange();
    void depthCheckChange();
    void zoomInClick();
    void zoomOutClick();
    void copyButtonClick();
    void closeButtonClick();
    // Opens the chart's help page.
    void helpButtonClick();
    void expImageButtonClick();
    // Panel handlers.
    void widthEditChange(Tspanel* panel);
    void depthComboChange(Tspanel* panel);
    void dataComboChange(Tspanel* panel);
    void xEditChange(Tspanel* panel, QLineEdit* edit);
    void deleteButtonClick(Tspanel* panel);
    void leftButtonClick(Tspanel* panel);
    void rightButtonClick(Tspanel* panel);

    // The native data file's side.
    bool applyChart(const shell::StratChartLine& line) override;
    bool holdsColumns() const override;
    void addPanel(const shell::StratPanelLine& line) override;
    shell::StratChartRecord current() const override;

    const std::vector<Tspanel*>& graphs() const { return m_graphs; }
    const stratigraphy::stratchart::Chart& chart() const { return m_chart; }
    int chartWidth() const { return m_chart.chartwidth; }
    int chartHeight() const { return m_chart.chartheight; }
    double chartScale() const { return m_chartscale; }
    const QImage& bitmap() const { return m_bitmap; }
    const numlib::Tcolumns* columns() const { return m_columns.get(); }
    bool svgWrite() const { return m_svgwrite; }
    bool pdfWrite() const { return m_pdfwrite; }

    QPushButton* addButton = nullptr; // "Add panel"
    QLineEdit* heightEdit = nullptr;
    QLineEdit* bottomlevelEdit = nullptr;
    QLineEdit* toplevelEdit = nullptr;
    QCheckBox* depthCheck = nullptr;
    QSpinBox* leveltickSpinBox = nullptr;
    QFontComboBox* FontNamePicker1 = nullptr;
    QSpinBox* FontSizePicker1 = nullptr;
    QPushButton* expImageButton = nullptr; // "Save as..."
    QComboBox* ComboBox1 = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* zoominButton = nullptr;
    QPushButton* zoomoutButton = nullptr;
    QPushButton* helpButton = nullptr;
    QScrollArea* ScrollBox1 = nullptr; // the chart
    QWidget* PaintBox1 = nullptr;      // the bitmap at chartscale
    QScrollArea* ScrollBox2 = nullptr; // the panels' boxes

private:
    // Copies the settings boxes into the chart's panels.
    void readPanels();
    // One redraw onto the bitmap and the attached document; throws on a
    // conversion error. False on a column mismatch.
    bool draw(bool resetscale, stratigraphy::stratchart::Output out);
    // A level edit's text read into the level; the kit's message when it does not read.
    void levelEditChange();
    // Writes both level edits and reads them back as their handlers would.
    void setLevels(double bottoml, double topl);
    void resizeBitmap();
    void placePanels();
    void zoom(double factor);
    // The SVG or PDF document; false when its writing failed (message shown).
    void exportDocument(const QString& path, bool pdf);
    void exportBitmap(const QString& path);

    stratigraphy::stratchart::Chart m_chart;
    // The height and level boxes, bound to the chart's settings.
    ui::BoundOptions<stratigraphy::stratchart::Chart> m_options{this};
    std::vector<Tspanel*> m_graphs;
    numlib::TcolumnsP m_columns;
    QImage m_bitmap;
    double m_chartscale = 1;
    bool m_svgwrite = false;
    bool m_pdfwrite = false;
    QWidget* m_panelHolder = nullptr;
};
