#include "stratigraphy/stratchartform.h"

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
#include <QClipboard>
#include <QFileInfo>
#include <QFontComboBox>
#include <QImageWriter>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Outside any namespace: the resource initialiser is declared where this is called.
static void loadStratchartResources()
{
    // The icons live in a static library: register them once.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(stratchart);
        return true;
    }();
    (void)loaded;
}

namespace schart = stratigraphy::stratchart;

namespace stratchartform {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// A small button showing only its image.
QPushButton* imageButton(const QString& name, const QString& image, QWidget* parent)
{
    auto* b = ui::pushButton(QString(), name, parent);
    b->setIcon(QIcon(":/stratchart/" + image));
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(25, 25);
    b->setFlat(true);
    return b;
}

QLabel* label(const QString& text, int x, int y, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    return l;
}

template <typename W>
W* placed(W* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}

// The file name with its extension replaced (or added).
QString withExtension(const QString& path, const QString& extension)
{
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const qsizetype dot = path.lastIndexOf('.');
    return (dot > slash ? path.left(dot) : path) + extension;
}

// Clears a flag at the end of a scope.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace stratchartform


// The paint box: the bitmap drawn at the chart's zoom.
class StratPaintBox : public QWidget {
public:
    StratPaintBox(const QImage& image, const double& scale, QWidget* parent)
        : QWidget(parent), m_image(image), m_scale(scale)
    {
        setObjectName("PaintBox1");
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.scale(m_scale, m_scale);
        painter.drawImage(0, 0, m_image);
    }

private:
    const QImage& m_image;
    const double& m_scale;
};

Tspanel::Tspanel(QWidget* parent, const QStringList& columnNames) : QFrame(parent)
{
    loadStratchartResources();
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(kWidth, kHeight);
    deletebutton = stratchartform::imageButton("deletebutton", "delete.png", this);
    deletebutton->move(0, 0);
    leftbutton = stratchartform::imageButton("leftbutton", "arrow_left.png", this);
    leftbutton->move(30, 0);
    rightbutton = stratchartform::imageButton("rightbutton", "arrow_right.png", this);
    rightbutton->move(60, 0);
    const auto edit = [this](const char* name, const QString& text, int x, int y) {
        return stratchartform::placed(ui::lineEdit(name, this, text), x, y, 70, 18);
    };
    const auto combo = [this](QComboBox* box, int x, int y) { return stratchartform::placed(box, x, y, 70, 18); };
    widthLabel = stratchartform::label("Width:", 4, 31, this);
    widthEdit = edit("widthEdit", "100", 70, 30);
    titleLabel = stratchartform::label("Title:", 160, 31, this);
    titleEdit = edit("titleEdit", QString(), 220, 30);
    depthLabel = stratchartform::label("Level:", 4, 56, this);
    depthCombo = combo(ui::named(new QComboBox(this), "depthCombo"), 70, 55);
    dataLabel = stratchartform::label("Data start:", 4, 81, this);
    dataCombo = combo(ui::named(new QComboBox(this), "dataCombo"), 70, 80);
    data2Label = stratchartform::label("Data end:", 4, 106, this);
    data2combo = combo(ui::named(new QComboBox(this), "data2combo"), 70, 105);
    for (QComboBox* box : {depthCombo, dataCombo, data2combo}) {
        box->addItems(columnNames);
        box->setCurrentIndex(columnNames.isEmpty() ? -1 : 0);
    }
    typeLabel = stratchartform::label("Type:", 160, 56, this);
    typecombo = combo(ui::comboBox("typecombo", schart::kTypeNames, this), 220, 55);
    xstartlabel = stratchartform::label("X start:", 160, 81, this);
    xstartEdit = edit("xstartEdit", "100", 220, 80);
    xendlabel = stratchartform::label("X end:", 160, 106, this);
    xendEdit = edit("xendEdit", "100", 220, 105);
    levelsCheck = ui::checkBox("Levels left", "levelsCheck", this);
    levelsCheck->move(4, 132);
    levelsrCheck = ui::checkBox("Levels right", "levelsrCheck", this);
    levelsrCheck->move(160, 132);
}

TstratchartForm::TstratchartForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    loadStratchartResources();
    setObjectName("stratchartForm");
    setWindowTitle("Stratigraphic chart");
    resize(kClientWidth, kClientHeight);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(kTopBarHeight);
    addButton = stratchartform::placed(ui::pushButton("Add panel", "addButton", bar), 8, 8, 80, 25);
    stratchartform::label("Chart height:", 98, 12, bar);
    heightEdit = stratchartform::placed(ui::lineEdit("heightEdit", bar, "375"), 182, 10, 50, 21);
    stratchartform::label("Bottom level:", 244, 12, bar);
    bottomlevelEdit = stratchartform::placed(ui::lineEdit("bottomlevelEdit", bar, "0"), 330, 10, 70, 21);
    stratchartform::label("Top level:", 410, 12, bar);
    toplevelEdit = stratchartform::placed(ui::lineEdit("toplevelEdit", bar, "0"), 476, 10, 66, 21);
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
    copyButton = stratchartform::imageButton("copyButton", "copy.png", bar);
    copyButton->move(566, 44);
    closeButton = stratchartform::imageButton("closeButton", "close.png", bar);
    closeButton->move(594, 44);
    zoominButton = stratchartform::imageButton("zoominButton", "zoom_in.png", bar);
    zoominButton->move(622, 44);
    zoomoutButton = stratchartform::imageButton("zoomoutButton", "zoom_out.png", bar);
    zoomoutButton->move(650, 44);
    copyButton->setToolTip("Copy");
    closeButton->setToolTip("Close");
    zoominButton->setToolTip("Zoom in");
    zoomoutButton->setToolTip("Zoom out");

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

    connect(addButton, &QPushButton::clicked, this, &TstratchartForm::addButtonClick);
    connect(heightEdit, &QLineEdit::editingFinished, this, &TstratchartForm::heightEditChange);
    connect(bottomlevelEdit, &QLineEdit::editingFinished, this, &TstratchartForm::bottomlevelEditChange);
    connect(toplevelEdit, &QLineEdit::editingFinished, this, &TstratchartForm::toplevelEditChange);
    connect(depthCheck, &QCheckBox::toggled, this, &TstratchartForm::depthCheckChange);
    connect(leveltickSpinBox, &QSpinBox::valueChanged, this, [this] { redrawchart(false); });
    connect(FontNamePicker1, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        m_chart.fontName = font.family().toStdString();
        redrawchart(false);
    });
    connect(FontSizePicker1, &QSpinBox::valueChanged, this, [this] { redrawchart(false); });
    connect(expImageButton, &QPushButton::clicked, this, &TstratchartForm::expImageButtonClick);
    connect(copyButton, &QPushButton::clicked, this, &TstratchartForm::copyButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TstratchartForm::closeButtonClick);
    connect(zoominButton, &QPushButton::clicked, this, &TstratchartForm::zoomInClick);
    connect(zoomoutButton, &QPushButton::clicked, this, &TstratchartForm::zoomOutClick);

    if (ui::MainServices* main = ui::mainForm()) {
        try {
            main->document().chartLink = this;
        } catch (const std::logic_error&) {
            // A stand-in main window without a document: no file link.
        }
    }
}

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

void TstratchartForm::execute()
{
    ui::MainServices* main = ui::mainForm();
    if (!main)
        return;
    numlib::TcolumnsP fresh;
    const bool ok = main->getcolumnsSilent(fresh);
    m_columns.reset();
    if (!ok)
        return;
    if (!fresh || fresh->columnlist.empty()) {
        ui::Dialogs::error("No data selected");
        return;
    }
    m_columns = std::move(fresh);
    redrawchart(true);
    show();
    raise();
}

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

bool TstratchartForm::draw(bool resetscale, schart::Output out)
{
    readPanels();
    bool fits = true;
    {
        graph::QtCanvas canvas(m_bitmap);
        schart::Renderer renderer(m_chart, m_columns.get(), canvas, out);
        try {
            fits = renderer.redrawchart(resetscale);
        } catch (...) {
            PaintBox1->update();
            throw;
        }
    }
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        Tspanel& s = *m_graphs[k];
        const schart::Panel& p = m_chart.graphs[k];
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

void TstratchartForm::redrawchart(bool resetscale)
{
    if (!m_columns)
        return;
    try {
        if (!draw(resetscale, {}))
            ui::Dialogs::error(schart::kMismatch);
    } catch (const std::exception& e) {
        ui::Dialogs::error(QString::fromStdString(e.what()));
    }
}

void TstratchartForm::bracketlevels(double& bottoml, double& topl) const
{
    schart::bracketlevels(m_chart, m_columns.get(), bottoml, topl);
}

void TstratchartForm::extendlevels()
{
    schart::extendlevels(m_chart, m_columns.get());
    setLevels(m_chart.bottomlevel, m_chart.toplevel);
}

void TstratchartForm::setLevels(double bottoml, double topl)
{
    const QString bottom = stratchartform::qs(base::formatGeneral(bottoml, 15));
    const QString top = stratchartform::qs(base::formatGeneral(topl, 15));
    const QSignalBlocker b1(bottomlevelEdit);
    const QSignalBlocker b2(toplevelEdit);
    bottomlevelEdit->setText(bottom);
    toplevelEdit->setText(top);
    m_chart.bottomlevel = base::tryParseReal(bottom.toStdString()).value_or(bottoml);
    m_chart.toplevel = base::tryParseReal(top.toStdString()).value_or(topl);
}

void TstratchartForm::resizeBitmap()
{
    m_bitmap = QImage(std::max(1, m_chart.chartwidth), std::max(1, m_chart.chartheight),
                      QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(Qt::white);
    PaintBox1->resize(static_cast<int>(std::lround(m_chart.chartwidth * m_chartscale)),
                      static_cast<int>(std::lround(m_chart.chartheight * m_chartscale)));
    PaintBox1->update();
}

void TstratchartForm::placePanels()
{
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        m_graphs[k]->index = static_cast<int>(k);
        m_graphs[k]->move(Tspanel::kSpacing * static_cast<int>(k), 0);
    }
    m_panelHolder->resize(std::max(1, Tspanel::kSpacing * static_cast<int>(m_graphs.size())), Tspanel::kHeight);
}

void TstratchartForm::addgraph()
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
    panel->show();
    resizeBitmap();

    connect(panel->widthEdit, &QLineEdit::editingFinished, this, [this, panel] { widthEditChange(panel); });
    connect(panel->titleEdit, &QLineEdit::editingFinished, this, [this] { redrawchart(false); });
    connect(panel->depthCombo, &QComboBox::currentIndexChanged, this, [this, panel] { depthComboChange(panel); });
    connect(panel->dataCombo, &QComboBox::currentIndexChanged, this, [this, panel] { dataComboChange(panel); });
    connect(panel->data2combo, &QComboBox::currentIndexChanged, this, [this] { redrawchart(true); });
    connect(panel->typecombo, &QComboBox::currentIndexChanged, this, [this] { redrawchart(true); });
    connect(panel->xstartEdit, &QLineEdit::editingFinished, this,
            [this, panel] { xEditChange(panel, panel->xstartEdit); });
    connect(panel->xendEdit, &QLineEdit::editingFinished, this, [this, panel] { xEditChange(panel, panel->xendEdit); });
    connect(panel->levelsCheck, &QCheckBox::toggled, this, [this] { redrawchart(false); });
    connect(panel->levelsrCheck, &QCheckBox::toggled, this, [this] { redrawchart(false); });
    connect(panel->deletebutton, &QPushButton::clicked, this, [this, panel] { deleteButtonClick(panel); });
    connect(panel->leftbutton, &QPushButton::clicked, this, [this, panel] { leftButtonClick(panel); });
    connect(panel->rightbutton, &QPushButton::clicked, this, [this, panel] { rightButtonClick(panel); });
}

void TstratchartForm::addButtonClick()
{
    if (!m_columns)
        return;
    if (m_chart.chartwidth + 100 > kMaxSide) {
        ui::Dialogs::error("Invalid value for Width");
        return;
    }
    addgraph();
    readPanels();
    if (m_graphs.size() == 1) {
        double bottoml = 0, topl = 0;
        bracketlevels(bottoml, topl);
        setLevels(bottoml, topl);
    } else {
        extendlevels();
    }
    redrawchart(false);
}

void TstratchartForm::heightEditChange()
{
    const QString text = heightEdit->text();
    if (text.isEmpty())
        return;
    const auto h = base::tryParseInteger(text.toStdString());
    if (!h || *h < 1 || *h > kMaxSide) {
        ui::Dialogs::error("Invalid value for Chart height");
        const QSignalBlocker block(heightEdit);
        heightEdit->setText(QString::number(m_chart.chartheight));
        return;
    }
    m_chart.chartheight = *h;
    resizeBitmap();
    redrawchart(false);
}

void TstratchartForm::levelEditChange(QLineEdit* edit, double& level, const QString& name)
{
    const QString text = edit->text();
    if (text.isEmpty())
        return;
    const auto v = base::tryParseReal(text.toStdString());
    if (!v) {
        ui::Dialogs::error("Invalid value for " + name);
        const QSignalBlocker block(edit);
        edit->setText(stratchartform::qs(base::formatGeneral(level, 15)));
        return;
    }
    level = *v;
    redrawchart(false);
}

void TstratchartForm::bottomlevelEditChange()
{
    levelEditChange(bottomlevelEdit, m_chart.bottomlevel, "Bottom level");
}

void TstratchartForm::toplevelEditChange()
{
    levelEditChange(toplevelEdit, m_chart.toplevel, "Top level");
}

void TstratchartForm::depthCheckChange()
{
    m_chart.depth = depthCheck->isChecked();
    readPanels();
    double bottoml = 0, topl = 0;
    bracketlevels(bottoml, topl);
    setLevels(bottoml, topl);
    redrawchart(false);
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

void TstratchartForm::closeButtonClick()
{
    hide();
}

void TstratchartForm::widthEditChange(Tspanel* panel)
{
    const QString text = panel->widthEdit->text();
    if (text.isEmpty())
        return;
    const auto w = base::tryParseInteger(text.toStdString());
    if (!w || *w < 0 || m_chart.chartwidth - panel->graphwidth + static_cast<long long>(*w) > kMaxSide) {
        ui::Dialogs::error("Invalid value for Width");
        const QSignalBlocker block(panel->widthEdit);
        panel->widthEdit->setText(QString::number(panel->graphwidth));
        return;
    }
    m_chart.chartwidth += *w - panel->graphwidth;
    panel->graphwidth = *w;
    resizeBitmap();
    redrawchart(false);
}

void TstratchartForm::depthComboChange(Tspanel*)
{
    readPanels();
    double bottoml = 0, topl = 0;
    bracketlevels(bottoml, topl);
    setLevels(bottoml, topl);
    redrawchart(true);
}

void TstratchartForm::dataComboChange(Tspanel* panel)
{
    {
        const QSignalBlocker block(panel->data2combo);
        panel->data2combo->setCurrentIndex(panel->dataCombo->currentIndex());
    }
    redrawchart(true);
}

void TstratchartForm::xEditChange(Tspanel*, QLineEdit* edit)
{
    std::string text = edit->text().toStdString();
    shell::changecommas(text);
    if (base::tryParseReal(text))
        redrawchart(false);
}

void TstratchartForm::deleteButtonClick(Tspanel* panel)
{
    const auto it = std::find(m_graphs.begin(), m_graphs.end(), panel);
    if (it == m_graphs.end())
        return;
    m_chart.chartwidth -= panel->graphwidth;
    m_chart.graphs.erase(m_chart.graphs.begin() + (it - m_graphs.begin()));
    m_graphs.erase(it);
    panel->hide();
    panel->deleteLater();
    placePanels();
    resizeBitmap();
    readPanels();
    if (!m_graphs.empty()) {
        double bottoml = 0, topl = 0;
        bracketlevels(bottoml, topl);
        setLevels(bottoml, topl);
    }
    redrawchart(false);
}

void TstratchartForm::leftButtonClick(Tspanel* panel)
{
    const int k = panel->index;
    if (k > 0 && k < static_cast<int>(m_graphs.size())) {
        std::swap(m_graphs[static_cast<std::size_t>(k)], m_graphs[static_cast<std::size_t>(k - 1)]);
        placePanels();
    }
    redrawchart(false);
}

void TstratchartForm::rightButtonClick(Tspanel* panel)
{
    const int k = panel->index;
    if (k >= 0 && k + 1 < static_cast<int>(m_graphs.size())) {
        std::swap(m_graphs[static_cast<std::size_t>(k)], m_graphs[static_cast<std::size_t>(k + 1)]);
        placePanels();
    }
    redrawchart(false);
}

void TstratchartForm::expImageButtonClick()
{
    const int format = std::clamp(ComboBox1->currentIndex(), 0, static_cast<int>(schart::kFormatNames.size()) - 1);
    const QString extension = schart::kFormatExtensions[static_cast<std::size_t>(format)];
    const QString name = schart::kFormatNames[static_cast<std::size_t>(format)];
    const auto answer =
        ui::Dialogs::saveFile("Save chart", name + " files (*" + extension + ");;All files (*)", QString());
    if (!answer)
        return;
    const QString path = stratchartform::withExtension(answer->path, extension);
    // The dialog asked about the name it gave; the name written may be another.
    if (path != answer->path && QFileInfo::exists(path) && !ui::Dialogs::confirmReplace(path))
        return;
    if (format <= 1)
        exportDocument(path, format == 1);
    else
        exportBitmap(path);
}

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
        if (!fits)
            ui::Dialogs::error(schart::kMismatch);
    } catch (const std::exception& e) {
        ui::Dialogs::message(QString::fromStdString(e.what()));
    }
}

void TstratchartForm::exportBitmap(const QString& path)
{
    if (QFileInfo(path).suffix().toLower() == "gif") {
        if (const auto error = graph::writeGif(m_bitmap, path))
            ui::Dialogs::message(*error);
        return;
    }
    QImageWriter writer(path);
    if (!writer.write(m_bitmap.convertToFormat(QImage::Format_RGB32)))
        ui::Dialogs::message("Cannot save " + QFileInfo(path).fileName() + ": " + writer.errorString());
}

bool TstratchartForm::holdsColumns() const
{
    return m_columns != nullptr;
}

bool TstratchartForm::applyChart(const shell::StratChartLine& line)
{
    while (!m_graphs.empty()) {
        Tspanel* panel = m_graphs.back();
        m_graphs.pop_back();
        delete panel;
    }
    m_chart.graphs.clear();
    m_chart.chartwidth = 60;
    placePanels();
    resizeBitmap();
    if (line.height) {
        heightEdit->setText(QString::number(*line.height));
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

void TstratchartForm::addPanel(const shell::StratPanelLine& line)
{
    if (!m_columns)
        return;
    addgraph();
    Tspanel* panel = m_graphs.back();
    // The stored fields go in without their handlers, so that the stored
    // levels stay; the value ranges are then reset once from the data and the
    // stored x start replaces the reset one.
    const QSignalBlocker blockers[] = {QSignalBlocker(panel->widthEdit),   QSignalBlocker(panel->titleEdit),
                                       QSignalBlocker(panel->depthCombo),  QSignalBlocker(panel->dataCombo),
                                       QSignalBlocker(panel->data2combo),  QSignalBlocker(panel->typecombo),
                                       QSignalBlocker(panel->levelsCheck), QSignalBlocker(panel->levelsrCheck),
                                       QSignalBlocker(panel->xstartEdit)};
    if (line.width) {
        const auto w = base::tryParseInteger(*line.width);
        if (w && *w >= 0 && m_chart.chartwidth - panel->graphwidth + static_cast<long long>(*w) <= kMaxSide) {
            panel->widthEdit->setText(stratchartform::qs(*line.width));
            m_chart.chartwidth += *w - panel->graphwidth;
            panel->graphwidth = *w;
            resizeBitmap();
        }
    }
    if (line.title)
        panel->titleEdit->setText(stratchartform::qs(*line.title));
    if (line.depth)
        panel->depthCombo->setCurrentIndex(*line.depth);
    if (line.data)
        panel->dataCombo->setCurrentIndex(*line.data);
    if (line.data2)
        panel->data2combo->setCurrentIndex(*line.data2);
    if (line.type)
        panel->typecombo->setCurrentIndex(*line.type);
    if (line.levels)
        panel->levelsCheck->setChecked(*line.levels);
    if (line.levelsr)
        panel->levelsrCheck->setChecked(*line.levelsr);
    try {
        draw(true, {});
    } catch (const std::exception&) {
        // Reported by the redraw below.
    }
    if (line.xstart)
        panel->xstartEdit->setText(stratchartform::qs(*line.xstart));
    redrawchart(false);
}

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
