/*
 * The preferences window of one graph: its controls write straight into the graph and redraw it,
 * with no separate apply step. init goes the other way and fills the controls from the graph, for
 * the most part with their signals blocked so that showing a value does not count as an edit.
 * registerGraphWindows installs the factory that newgraph calls, so it has to run before the first
 * graph is made; a graph made earlier has no such window. The factory also sets the scale hook,
 * through which the range fields follow the graph. Exporting and the basket work on the same live
 * graph.
 */
#include "graph/ui/graphprefform.h"

#include "base/format.h"
#include "base/textcodec.h"
#include "graph/core/ellipses.h"
#include "graph/render/gifwriter.h"
#include "graph/ui/basketform.h"
#include "graph/ui/graphhandle.h"
#include "graph/ui/plotbox.h"
#include "ui/controls.h"
#include "ui/screenarea.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace graph {

namespace {

// The position of a name is the number stored in the graph's colorscheme, so reordering the list
// would change what a stored number shows.
constexpr std::array<const char*, 6> kColorSchemeNames = {"Cold-hot", "Grayscale",   "Flame",
                                                          "Autumn",   "Correlation", "Blue-yellow"};
// Positions are stored in discretecolorscheme in the same way.
constexpr std::array<const char*, 4> kDiscreteSchemeNames = {"Blue-yellow", "Pastels", "Primaries", "Grays"};
// Runs parallel to kExportExtensions. expImageButtonClick also relies on SVG being at 0 and PDF at
// 1.
constexpr std::array<const char*, 7> kExportNames = {"SVG", "PDF", "JPG", "TIF", "GIF", "PNG", "BMP"};
constexpr std::array<const char*, 7> kExportExtensions = {"svg", "pdf", "jpg", "tif", "gif", "png", "bmp"};

// The position in kExportExtensions of the format a lower-case file
// extension names ("jpeg" and "tiff" too), -1 for none.
int exportFormatOf(const QString& suffix)
{
    // For example "tiff" becomes "tif" and gives 3, while "txt" or an empty suffix gives -1.
    // Upper-case letters would not match, so the caller lowers them first.
    const QString name = suffix == "jpeg" ? QString("jpg") : suffix == "tiff" ? QString("tif") : suffix;
    for (std::size_t k = 0; k < kExportExtensions.size(); ++k)
        if (name == QLatin1String(kExportExtensions[k]))
            return static_cast<int>(k);
    return -1;
}

// With a null parent the layout is free to be nested in another layout; such callers then set
// margins of their own.
QFormLayout* form(QWidget* parent)
{
    auto* f = new QFormLayout(parent);
    f->setContentsMargins(6, 4, 6, 4);
    f->setVerticalSpacing(3);
    f->setLabelAlignment(Qt::AlignLeft);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return f;
}

// A column of check boxes and rows in a group box: margins 8, 4, 8, 6 and
// 4 pixels between rows.
QVBoxLayout* groupColumn(QGroupBox* box)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 4, 8, 6);
    column->setSpacing(4);
    return column;
}

// Check boxes of `parent`, each made into *box with its caption and name.
struct CheckItem {
    // Points to the window's member that receives the new check box.
    QCheckBox** box;
    const char* caption;
    const char* name;
};
void makeChecks(QWidget* parent, std::initializer_list<CheckItem> items)
{
    for (const CheckItem& item : items)
        *item.box = ui::checkBox(item.caption, item.name, parent);
}

QString rangeText(double v)
{
    return QString::fromStdString(base::formatGeneral(v, 15));
}

// Writes a range into its edit unless the edit already says the same number
// (a text being typed such as "1e3" stays as the user wrote it).
void showrange(QLineEdit* e, double v)
{
    // If the field shows "2.50" and the value is 2.5, the text and the cursor stay put. An empty
    // or unreadable text does not parse and is replaced.
    const auto shown = base::tryParseReal(e->text().toStdString(), base::decimalSeparator());
    if (shown && *shown == v)
        return;
    // Otherwise the new text would reach rangeEdited, which would write it back to the graph and
    // draw once more.
    const QSignalBlocker block(e);
    e->setText(rangeText(v));
}

} // namespace

void registerGraphWindows()
{
    // newgraph keeps the returned window in prefForm, and the handle's destructor deletes it. That
    // is why the plain pointer mygrc can refer to the graph for as long as the window lives.
    setPrefFormFactory([](GraphHandle& g, QWidget* owner) -> QWidget* {
        auto* form = new TgraphprefForm(owner);
        form->mygrc = &g;
        // Opens beside its plot's window, inside the screen, like every window.
        ui::keepOnScreen(form);
        // The owner window may delete the form before the graph goes. The hook stays in the graph,
        // so it holds a guarded pointer and does nothing once the form is gone.
        QPointer<TgraphprefForm> guard(form);
        g.scalehook = [guard](grcontext& gc) {
            if (guard)
                guard->showranges(gc);
        };
        return form;
    });
}

void opengraphsettings(GraphHandle& graph)
{
    // Gives null when the graph has no preferences window, or one of another class; nothing opens
    // then.
    auto* form = qobject_cast<TgraphprefForm*>(graph.prefForm.data());
    if (!form)
        return;
    // The graph may have changed since the window was last open, so the controls are filled again
    // before it appears.
    form->init();
    form->show();
    form->raise();
    form->activateWindow();
}

TgraphprefForm::TgraphprefForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName("graphprefForm");
    build();
    ui::describe(*this, description);
    // Connected after build, so the starting values set there run no handlers. Nor does the export
    // list report its first entry, which is why the extension is set separately below.
    connectControls();
    // The export dialog proposes SVG until another format is chosen.
    m_defaultExt = "svg";
}

TgraphprefForm::~TgraphprefForm() = default;

void TgraphprefForm::build()
{
    // Three columns: appearance; viewport and axes; size, colours and export.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The outer columns span both rows; the middle one is split between viewport and axes.
    grid->addWidget(buildAppearance(), 0, 0, 2, 1);
    grid->addWidget(buildViewport(), 0, 1);
    grid->addWidget(buildAxes(), 1, 1);
    grid->addLayout(buildOutputColumn(), 0, 2, 2, 1);
    // Widths in the proportion of what the columns hold.
    grid->setColumnStretch(0, 32);
    grid->setColumnStretch(1, 38);
    grid->setColumnStretch(2, 30);

    // The fields give up width before the window grows past its size.
    for (QWidget* w : std::initializer_list<QWidget*>{xstartEdit, xendEdit, ystartEdit, yendEdit, xlabelEdit,
                                                      ylabelEdit, colorminEdit, colormaxEdit})
        w->setMinimumWidth(40);
    // Ignored stops long entries, such as font names, from setting the column's width; the minimum
    // widths below keep the boxes usable. The cast gives all items of the list one type, as the
    // font picker is of a derived class.
    for (QComboBox* c : {static_cast<QComboBox*>(FontNamePicker1), colorCombo, schemeCombo, ComboBox1})
        c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    FontNamePicker1->setMinimumWidth(60);
    for (QComboBox* c : {colorCombo, schemeCombo})
        c->setMinimumWidth(60);
    ComboBox1->setMinimumWidth(52);
}

// The left column: the drawing's flags, symbol size, rotation, ellipse level and font.
QGroupBox* TgraphprefForm::buildAppearance()
{
    auto* appearance = ui::groupBox("Appearance", "appearanceGroup", this);
    auto* av = groupColumn(appearance);
    makeChecks(appearance, {{&colorsCheck, "Colors", "colorsCheck"},
                            {&thickCheck, "Thick lines", "thickCheck"},
                            {&filledregionsCheck, "Filled regions", "filledregionsCheck"},
                            {&frameCheck, "Frame", "frameCheck"},
                            {&pointCheck, "Point symbols", "pointCheck"}});
    for (QCheckBox* c : {colorsCheck, thickCheck, filledregionsCheck, frameCheck, pointCheck})
        av->addWidget(c);
    auto* af = form(nullptr);
    af->setContentsMargins(0, 6, 0, 0);
    symbolsizeSpin = ui::named(new QDoubleSpinBox(appearance), "symbolsizeSpin");
    // The spin box shows twice the graph's symbolsize, so 0 to 15 here means 0 to 7.5 in the
    // graph.
    symbolsizeSpin->setRange(0, 15);
    symbolsizeSpin->setDecimals(1);
    symbolsizeSpin->setSingleStep(0.5);
    symbolsizeSpin->setValue(3);
    af->addRow("Symbol size:", symbolsizeSpin);
    rotationSpin = ui::spinBox("rotationSpin", 0, 90, 90, appearance);
    af->addRow("Font rotation:", rotationSpin);
    ellipseSpin = ui::spinBox("ellipseSpin", 1, 99, 95, appearance);
    af->addRow("Conc. ellipse %:", ellipseSpin);
    av->addLayout(af);
    auto* fontLabel = new QLabel("Font", appearance);
    av->addSpacing(6);
    av->addWidget(fontLabel);
    FontNamePicker1 = ui::named(new QFontComboBox(appearance), "FontNamePicker1");
    FontNamePicker1->setMinimumContentsLength(8);
    FontNamePicker1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontLabel->setBuddy(FontNamePicker1);
    av->addWidget(FontNamePicker1);
    FontSizePicker1 = ui::named(new QComboBox(appearance), "FontSizePicker1");
    // Each size is also stored as a double beside its text. setFontSizeItem searches by that
    // number and the change handler reads it back.
    for (int size : QFontDatabase::standardSizes())
        FontSizePicker1->addItem(QString::number(size), double(size));
    av->addWidget(FontSizePicker1, 0, Qt::AlignLeft);
    av->addStretch(1);
    return appearance;
}

// The middle column's top: the ranges shown.
QGroupBox* TgraphprefForm::buildViewport()
{
    auto* viewport = ui::groupBox("Viewport", "viewportGroup", this);
    auto* vf = form(viewport);
    xstartEdit = ui::lineEdit("xstartEdit", viewport);
    xendEdit = ui::lineEdit("xendEdit", viewport);
    ystartEdit = ui::lineEdit("ystartEdit", viewport);
    yendEdit = ui::lineEdit("yendEdit", viewport);
    vf->addRow("X start:", xstartEdit);
    vf->addRow("X end:", xendEdit);
    vf->addRow("Y start:", ystartEdit);
    vf->addRow("Y end:", yendEdit);
    equalButton = ui::pushButton("Equal axes", "equalButton", viewport);
    vf->addRow(equalButton);
    return viewport;
}

// The middle column's foot: axes, ticks and labels.
QGroupBox* TgraphprefForm::buildAxes()
{
    auto* axes = ui::groupBox("Axes", "axesGroup", this);
    auto* xv = groupColumn(axes);
    makeChecks(axes, {{&axesCheck, "Axes", "axesCheck"},
                      {&centerAxCheck, "Centered axes", "centerAxCheck"},
                      {&gridCheck, "Grid", "gridCheck"},
                      {&logxCheck, "Log x", "logxCheck"},
                      {&logyCheck, "Log y", "logyCheck"}});
    auto* checks = new QGridLayout;
    checks->setContentsMargins(0, 0, 0, 0);
    checks->setVerticalSpacing(4);
    checks->addWidget(axesCheck, 0, 0);
    checks->addWidget(centerAxCheck, 0, 1);
    checks->addWidget(gridCheck, 1, 0);
    checks->addWidget(logxCheck, 2, 0);
    checks->addWidget(logyCheck, 2, 1);
    xv->addLayout(checks);
    auto* ticks = form(nullptr);
    ticks->setContentsMargins(0, 4, 0, 0);
    // The x box goes with mintick and the y box with mintick2.
    xtickSpinBox = ui::spinBox("xtickSpinBox", 1, 25, 11, axes);
    ytickSpinBox = ui::spinBox("ytickSpinBox", 1, 25, 11, axes);
    ticks->addRow("Minimal tick marks x:", xtickSpinBox);
    ticks->addRow("Minimal tick marks y:", ytickSpinBox);
    xv->addLayout(ticks);
    auto* labels = form(nullptr);
    labels->setContentsMargins(0, 0, 0, 0);
    xlabelEdit = ui::lineEdit("xlabelEdit", axes);
    ylabelEdit = ui::lineEdit("ylabelEdit", axes);
    labels->addRow("X label:", xlabelEdit);
    labels->addRow("Y label:", ylabelEdit);
    xv->addLayout(labels);
    xv->addStretch(1);
    return axes;
}

// The right column: size, colour gradient, colour scheme, export and Close.
QVBoxLayout* TgraphprefForm::buildOutputColumn()
{
    auto* size = ui::groupBox("Size (pixels)", "sizeGroup", this);
    auto* sf = form(size);
    // setValue clamps to these limits, so a bitmap 100 pixels high is shown as 150. init blocks
    // the signals, so showing the clamped number does not resize anything.
    widthNumberBox = ui::spinBox("widthNumberBox", 1, 2000, 150, size);
    heightNumberBox = ui::spinBox("heightNumberBox", 150, 8000, 150, size);
    sf->addRow("Width:", widthNumberBox);
    sf->addRow("Height:", heightNumberBox);

    auto* gradient = ui::groupBox("Color gradient", "gradientGroup", this);
    auto* gf = form(gradient);
    // The entries keep the order of the array, so the current index is the scheme number.
    colorCombo = ui::comboBox("colorCombo", kColorSchemeNames, gradient);
    gf->addRow(colorCombo);
    colorminEdit = ui::lineEdit("colorminEdit", gradient);
    colormaxEdit = ui::lineEdit("colormaxEdit", gradient);
    gf->addRow("Min:", colorminEdit);
    gf->addRow("Max:", colormaxEdit);

    auto* scheme = ui::groupBox("Color scheme", "schemeGroup", this);
    auto* cf = form(scheme);
    schemeCombo = ui::comboBox("schemeCombo", kDiscreteSchemeNames, scheme);
    cf->addRow(schemeCombo);

    auto* exportBox = ui::groupBox("Export", "exportGroup", this);
    auto* ef = new QGridLayout(exportBox);
    ef->setContentsMargins(8, 4, 8, 6);
    ef->setSpacing(4);
    ComboBox1 = ui::comboBox("ComboBox1", kExportNames, exportBox);
    expImageButton = ui::pushButton("Save as...", "expImageButton", exportBox);
    basketButton = ui::pushButton("Put in basket", "basketButton", exportBox);
    expEllipsButton = ui::pushButton("Save ellipses", "expEllipsButton", exportBox);
    ef->addWidget(ComboBox1, 0, 0);
    ef->addWidget(expImageButton, 0, 1);
    ef->addWidget(basketButton, 1, 0, 1, 2);
    ef->addWidget(expEllipsButton, 2, 0, 1, 2);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(size);
    right->addWidget(gradient);
    right->addWidget(scheme);
    right->addWidget(exportBox);
    right->addStretch(1);
    closeButton = ui::pushButton("Close", "closeButton", this);
    right->addWidget(closeButton, 0, Qt::AlignRight);
    return right;
}

void TgraphprefForm::connectControls()
{
    // A handler of a control's signal: with a graph, `change` writes the
    // signal's value into it, and the graph is redrawn.
    const auto edits = [this](auto change) {
        // The variadic call lets one wrapper serve signals that carry a bool, a number, a font or
        // a text. `change` may take a grcontext or a GraphHandle, as the handle derives from the
        // context.
        return [this, change](auto... value) {
            if (!mygrc)
                return;
            change(*mygrc, value...);
            redraw();
        };
    };
    // A check box that writes one flag of the graph.
    auto flag = [this, edits](QCheckBox* c, bool grcontext::*field) {
        // The member pointer names the flag to write, so one lambda serves all the plain check
        // boxes.
        connect(c, &QCheckBox::toggled, this, edits([field](grcontext& g, bool on) { g.*field = on; }));
    };
    flag(colorsCheck, &grcontext::colors);
    flag(filledregionsCheck, &grcontext::filledpoly);
    flag(frameCheck, &grcontext::frame);
    flag(pointCheck, &grcontext::pointsymbols);
    flag(axesCheck, &grcontext::axes);
    flag(centerAxCheck, &grcontext::centerAx);
    flag(gridCheck, &grcontext::grid);
    // init ticks the box for any width other than 1. A graph with width 3 thus keeps it until the
    // box is toggled, after which the width is 1 or 2.
    connect(thickCheck, &QCheckBox::toggled, this, edits([](grcontext& g, bool on) { g.penwidth = on ? 2 : 1; }));
    // Log axes: the ranges are recomputed; only x is rounded to nice values.
    auto logaxis = [this, edits](QCheckBox* c, bool grcontext::*field) {
        // Takes the GraphHandle, not the context, so that the overload of autoscale that updates
        // the bitmap size first is called. The flag must be set before it, as the new ranges
        // depend on it.
        connect(c, &QCheckBox::toggled, this, edits([field](GraphHandle& g, bool on) {
                    g.*field = on;
                    autoscale(g, true, false);
                }));
    };
    logaxis(logxCheck, &grcontext::logx);
    logaxis(logyCheck, &grcontext::logy);

    // The inverse of init, which shows 2 * symbolsize: 5 in the box is stored as 2.5.
    connect(symbolsizeSpin, &QDoubleSpinBox::valueChanged, this,
            edits([](grcontext& g, double v) { g.symbolsize = v / 2; }));
    auto intspin = [this, edits](QSpinBox* s, std::int32_t grcontext::*field) {
        connect(s, &QSpinBox::valueChanged, this, edits([field](grcontext& g, int v) { g.*field = v; }));
    };
    intspin(rotationSpin, &grcontext::vertfontrotation);
    intspin(xtickSpinBox, &grcontext::mintick);
    intspin(ytickSpinBox, &grcontext::mintick2);
    // Not done through intspin because ellipselevel is not an integer field. A level of 95.4 shows
    // as 95 and stays 95.4 until the box is changed.
    connect(ellipseSpin, &QSpinBox::valueChanged, this, edits([](grcontext& g, int v) { g.ellipselevel = v; }));
    connect(FontNamePicker1, &QFontComboBox::currentFontChanged, this,
            edits([](grcontext& g, const QFont& f) { g.font = f.family().toStdString(); }));
    // The index alone says nothing about the size, so the number is read from the item's data. An
    // index of -1 means no current item and is skipped.
    connect(FontSizePicker1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!mygrc || index < 0)
            return;
        mygrc->fontsize = static_cast<float>(FontSizePicker1->itemData(index).toDouble());
        redraw();
    });
    // Runs on each change of the text, not just on Enter; numberFromEdit holds back what is not
    // yet a number.
    connect(xstartEdit, &QLineEdit::textChanged, this, [this] { rangeEdited(xstartEdit, &grcontext::xscalestart); });
    connect(xendEdit, &QLineEdit::textChanged, this, [this] { rangeEdited(xendEdit, &grcontext::xscaleend); });
    connect(ystartEdit, &QLineEdit::textChanged, this, [this] { rangeEdited(ystartEdit, &grcontext::yscalestart); });
    connect(yendEdit, &QLineEdit::textChanged, this, [this] { rangeEdited(yendEdit, &grcontext::yscaleend); });
    connect(colorminEdit, &QLineEdit::textChanged, this,
            [this] { colorEdited(colorminEdit, &grcontext::colorscalemin); });
    connect(colormaxEdit, &QLineEdit::textChanged, this,
            [this] { colorEdited(colormaxEdit, &grcontext::colorscalemax); });
    connect(xlabelEdit, &QLineEdit::textChanged, this,
            edits([](grcontext& g, const QString& t) { g.xlabeltext = t.toStdString(); }));
    connect(ylabelEdit, &QLineEdit::textChanged, this,
            edits([](grcontext& g, const QString& t) { g.ylabeltext = t.toStdString(); }));
    // Typing, arrows and the wheel track; Enter and leaving the box commit.
    connect(widthNumberBox, &QSpinBox::valueChanged, this, [this] { sizeChanged(true, false); });
    // editingFinished also comes when the box loses focus with nothing changed. sizeChanged then
    // usually finds no difference and leaves the window alone.
    connect(widthNumberBox, &QSpinBox::editingFinished, this, [this] { sizeChanged(true, true); });
    connect(heightNumberBox, &QSpinBox::valueChanged, this, [this] { sizeChanged(false, false); });
    connect(heightNumberBox, &QSpinBox::editingFinished, this, [this] { sizeChanged(false, true); });
    connect(colorCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!mygrc || index < 0)
            return;
        mygrc->colorscheme = index;
        redraw();
    });
    // Only the plotting window can give the groups their new colours.
    connect(schemeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!mygrc || index < 0)
            return;
        // No redraw here: the plotting window's routine rebuilds the graph. Without such a
        // routine, as in the merged basket window, the number is stored and the picture stays as
        // it is.
        mygrc->discretecolorscheme = index;
        if (mygrc->plotcallback)
            mygrc->plotcallback();
    });
    // Keeps the proposed extension in step with the list. It concerns the dialog alone, so no
    // graph is needed.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(kExportExtensions.size()))
            m_defaultExt = kExportExtensions[static_cast<std::size_t>(index)];
    });
    connect(equalButton, &QPushButton::clicked, this, &TgraphprefForm::equalButtonClick);
    connect(expImageButton, &QPushButton::clicked, this, &TgraphprefForm::expImageButtonClick);
    connect(expEllipsButton, &QPushButton::clicked, this, &TgraphprefForm::expEllipsButtonClick);
    connect(basketButton, &QPushButton::clicked, this, &TgraphprefForm::basketButtonClick);
    // Closing hides the window, so opengraphsettings can show the same one again.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
}

void TgraphprefForm::setFontSizeItem(double size)
{
    // Searches by the stored number, not by the text of the item.
    int index = FontSizePicker1->findData(size);
    if (index < 0) {
        // A size outside the standard list gets an item of its own, in order.
        index = 0;
        // Finds the first item that is not smaller, which relies on the list being in ascending
        // order. With 12 and 14 in the list, 13 lands between them; a size above all others goes
        // to the end.
        while (index < FontSizePicker1->count() && FontSizePicker1->itemData(index).toDouble() < size)
            ++index;
        // Inserting above the current item shifts its index, and the signal for that would write
        // the old size into the graph.
        const QSignalBlocker block(FontSizePicker1);
        FontSizePicker1->insertItem(index, QString::fromStdString(base::formatGeneral(size, 6)), size);
    }
    // Signals are not blocked here: when the index changes, the handler stores the size in the
    // graph and redraws.
    FontSizePicker1->setCurrentIndex(index);
}

void TgraphprefForm::init()
{
    if (!mygrc)
        return;
    GraphHandle& g = *mygrc;
    {
        // Without the blockers each changed box would redraw the graph, and the log boxes would
        // also rescale it and lose the user's ranges. The blockers end with their scope, so each
        // group is live again afterwards.
        const QSignalBlocker b1(gridCheck), b2(axesCheck), b3(centerAxCheck), b4(logxCheck), b5(logyCheck);
        gridCheck->setChecked(g.grid);
        axesCheck->setChecked(g.axes);
        centerAxCheck->setChecked(g.centerAx);
        logxCheck->setChecked(g.logx);
        logyCheck->setChecked(g.logy);
    }
    {
        // Tick counts outside 1 to 25 are clamped for display; with the signals blocked, the graph
        // keeps its own numbers.
        const QSignalBlocker b1(xtickSpinBox), b2(ytickSpinBox), b3(xlabelEdit), b4(ylabelEdit);
        xtickSpinBox->setValue(g.mintick);
        ytickSpinBox->setValue(g.mintick2);
        xlabelEdit->setText(QString::fromStdString(g.xlabeltext));
        ylabelEdit->setText(QString::fromStdString(g.ylabeltext));
    }
    {
        const QSignalBlocker b1(colorsCheck), b2(thickCheck), b3(filledregionsCheck), b4(frameCheck);
        colorsCheck->setChecked(g.colors);
        // The box has two states, so every width other than 1 counts as thick.
        thickCheck->setChecked(g.penwidth != 1);
        filledregionsCheck->setChecked(g.filledpoly);
        frameCheck->setChecked(g.frame);
    }
    {
        const QSignalBlocker b1(symbolsizeSpin), b2(pointCheck), b3(rotationSpin), b4(ellipseSpin);
        // A symbolsize of 1.5 shows as 3.0.
        symbolsizeSpin->setValue(2 * g.symbolsize);
        pointCheck->setChecked(g.pointsymbols);
        rotationSpin->setValue(g.vertfontrotation);
        ellipseSpin->setValue(static_cast<int>(std::lround(g.ellipselevel)));
    }
    {
        const QSignalBlocker b1(widthNumberBox), b2(heightNumberBox);
        // Without a bitmap the size is -1 by -1, which the boxes clamp to 1 and 150.
        const QSize size = g.bitmap != nullptr ? g.bitmap->size() : QSize();
        // Blocked because the handler would resize the plotting window merely by opening this one.
        widthNumberBox->setValue(size.width());
        heightNumberBox->setValue(size.height());
    }
    // The last group runs its handlers when the shown value changes.
    const QString family = QString::fromStdString(g.font);
    // A family the picker does not list is left unselected: the graph keeps its font and the
    // picker goes on showing another.
    if (FontNamePicker1->currentFont().family() != family && FontNamePicker1->findText(family) >= 0)
        FontNamePicker1->setCurrentFont(QFont(family));
    setFontSizeItem(g.fontsize);
    // These texts reach colorEdited when they change, so the number shown is read back into the
    // graph and the graph redrawn. Equal texts are left alone.
    const QString cmin = QString::fromStdString(base::formatGeneral(g.colorscalemin, 15));
    const QString cmax = QString::fromStdString(base::formatGeneral(g.colorscalemax, 15));
    if (colorminEdit->text() != cmin)
        colorminEdit->setText(cmin);
    if (colormaxEdit->text() != cmax)
        colormaxEdit->setText(cmax);
    // A number past the end of the list selects the last entry: 9 becomes 5 with six names. If
    // that moves the selection, the handler writes the clamped number into the graph.
    colorCombo->setCurrentIndex(std::clamp(g.colorscheme, 0, colorCombo->count() - 1));
    // A changed selection here runs the window's re-plot routine, not just a redraw.
    schemeCombo->setCurrentIndex(std::clamp(g.discretecolorscheme, 0, schemeCombo->count() - 1));
    // Comes last so that the fields show the ranges as they stand after any re-plot set off above.
    showranges(g);
}

// Called by init and by the graph's scale hook. It takes the bare context because that is what the
// hook passes.
void TgraphprefForm::showranges(const grcontext& g)
{
    showrange(xstartEdit, g.xscalestart);
    showrange(xendEdit, g.xscaleend);
    showrange(ystartEdit, g.yscalestart);
    showrange(yendEdit, g.yscaleend);
}

void TgraphprefForm::redraw()
{
    if (!mygrc)
        return;
    // drawgraph schedules a repaint itself, except when it returns early for want of a bitmap. The
    // update below covers that case; otherwise Qt merges the two requests into one paint.
    drawgraph(*mygrc);
    if (mygrc->paintbox)
        mygrc->paintbox->update();
}

// Returns false and leaves value untouched when the text is empty, unfinished or not a finite
// number, so the callers keep the graph's last good value while the user types.
bool TgraphprefForm::numberFromEdit(const QLineEdit* e, double& value)
{
    const QString text = e->text();
    if (text.isEmpty())
        return false;
    // A number not yet finished.
    for (QChar c : {text.front(), text.back()})
        if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            return false;
    // The decimal separator is the program's setting, so "1,5" may or may not be a number. A
    // separator at either end has already been turned away: "1." waits for its next digit.
    const auto v = base::tryParseReal(text.toStdString(), base::decimalSeparator());
    if (!v || !std::isfinite(*v))
        return false;
    value = *v;
    return true;
}

void TgraphprefForm::rangeEdited(QLineEdit* e, double grcontext::*field)
{
    double v = 0;
    if (!mygrc || !numberFromEdit(e, v))
        return;
    // The new limit must be in the graph before setscale works out the scale from it, and the
    // scale must be ready before the drawing.
    mygrc->*field = v;
    setscale(*mygrc);
    redraw();
}

void TgraphprefForm::colorEdited(QLineEdit* e, double grcontext::*field)
{
    double v = 0;
    if (!mygrc || !numberFromEdit(e, v))
        return;
    // The colour limits do not touch the axes, so unlike rangeEdited this needs no setscale.
    mygrc->*field = v;
    redraw();
}

// Makes one unit equally long on both axes by widening one range about its centre. The other range
// stays, so nothing that was in view is cut off.
void TgraphprefForm::equalButtonClick()
{
    if (!mygrc || !mygrc->paintbox)
        return;
    GraphHandle& g = *mygrc;
    const double dx = g.xscaleend - g.xscalestart;
    const double dy = g.yscaleend - g.yscalestart;
    // The plot area is taken as the paint box less 120 pixels in width and less the top and bottom
    // margins in height. A box 720 wide gives pw = 600.
    const double pw = g.paintbox->width() - 120.0;
    const double ph = g.paintbox->height() - static_cast<double>(g.topMargin + g.bottomMargin);
    // An empty range or a box without a plot area has no aspect to match.
    if (!(dx != 0 && dy != 0 && std::isfinite(dx) && std::isfinite(dy) && pw > 0 && ph > 0))
        return;
    const double a = pw / ph;
    const double ratio = dx / dy;
    // The plot area is wider than the data's shape, so x is widened. With 600 by 400 pixels and
    // both ranges 0 to 10, a = 1.5 and ratio = 1; half = 7.5, and x becomes -2.5 to 12.5. Both
    // axes then have 0.025 units per pixel.
    if (a > ratio) {
        const double half = (a / ratio) * dx / 2;
        const double c = (g.xscalestart + g.xscaleend) / 2;
        g.xscalestart = c - half;
        g.xscaleend = c + half;
    } else {
        // The opposite case widens y. With the same 600 by 400 pixels, x from 0 to 30 and y from 0
        // to 10, ratio = 3 and half = 10, so y becomes -5 to 15, and both axes have 0.05 units per
        // pixel.
        const double half = (ratio / a) * dy / 2;
        const double c = (g.yscalestart + g.yscaleend) / 2;
        g.yscalestart = c - half;
        g.yscaleend = c + half;
    }
    // The ranges were changed directly, so the scale has to be recomputed before the drawing.
    setscale(g);
    redraw();
}

// Changes the plot's size by resizing the window around it, on the understanding that the paint
// box takes up the difference. `width` selects the dimension and `committed` what the wanted size
// is compared with. A graph in a scroll box is left alone.
void TgraphprefForm::sizeChanged(bool width, bool committed)
{
    if (!mygrc || mygrc->scrollbox)
        return;
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    GraphHandle& g = *mygrc;
    const int value = width ? widthNumberBox->value() : heightNumberBox->value();
    // While the value is changing it is compared with the bitmap; once committed, with the paint
    // box as it stands on screen. A committed value without a paint box falls back to the bitmap.
    int current = 0;
    if (committed && g.paintbox)
        current = width ? g.paintbox->width() : g.paintbox->height();
    else if (g.bitmap != nullptr)
        current = width ? g.bitmap->width() : g.bitmap->height();
    else
        return;
    if (width) {
        // The parts of the window around the plot keep their width. With 700 for the window, 450
        // for the plot and 500 wanted, w = 500 + 700 - 450 = 750.
        const int w = value + owner->width() - current;
        if (w == owner->width())
            return;
        // Painting is held back during the resize and resumes, with one repaint, when updates are
        // enabled again.
        owner->setUpdatesEnabled(false);
        owner->resize(w, owner->height());
        owner->setUpdatesEnabled(true);
    } else {
        const int h = value + owner->height() - current;
        if (h != owner->height())
            owner->resize(owner->width(), h);
    }
}

// Saves the graph in the format given by the typed extension or, failing that, by the list. SVG
// and PDF are drawn anew through exportgraph; the other formats store the present bitmap. A
// cancelled dialog changes nothing.
void TgraphprefForm::expImageButtonClick()
{
    if (!mygrc)
        return;
    int format = ComboBox1->currentIndex();
    const QString name = ComboBox1->currentText();
    // With PNG chosen the filter reads "PNG files (*.png)", and the same extension is passed as
    // the default one.
    const auto answer = ui::Dialogs::saveFile("Save graph", name + " files (*." + m_defaultExt + ");;All files (*)",
                                              QString(), QString(), m_defaultExt);
    if (!answer)
        return;
    const QString path = answer->path;
    // A name whose extension is one of the formats' is written in that
    // format, whatever the list says; any other name in the format chosen.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // With PNG in the list and "plot.pdf" typed, typed is 1 and a PDF is written. For "plot.jpeg"
    // it is 2, the place of JPG. The list itself is not changed.
    if (const int typed = exportFormatOf(suffix); typed >= 0)
        format = typed;
    // Positions 0 and 1 of kExportNames are the vector formats, which need the graph's objects and
    // not just its pixels.
    if (format == 0 || format == 1) {
        const auto error = exportgraph(*mygrc, path.toStdString(), format == 0 ? ExportFormat::Svg : ExportFormat::Pdf);
        if (error)
            ui::Dialogs::message(QString::fromStdString(*error));
        return;
    }
    // A bitmap: the writer follows the file name's extension.
    if (!mygrc->bitmap || mygrc->bitmap->isNull())
        return;
    // GIF has a writer of its own; other suffixes are handed to writeBitmap as the format name.
    if (suffix == "gif") {
        if (const auto error = writeGif(*mygrc->bitmap, path))
            ui::Dialogs::message(*error);
        return;
    }
    if (const auto reason = writeBitmap(*mygrc->bitmap, path, suffix.toLatin1().constData()))
        ui::Dialogs::message("Cannot save " + QFileInfo(path).fileName() + ": " + *reason);
}

// Writes one line per ellipse, five numbers separated by spaces: x1, y1, the two values from
// ellipseaxes, and r. The ellipses follow the order of the graph's objects.
void TgraphprefForm::expEllipsButtonClick()
{
    if (!mygrc)
        return;
    const auto answer = ui::Dialogs::saveFile("Save ellipses", "Text files (*.txt);;All files (*)", QString());
    if (!answer)
        return;
    const GraphHandle& g = *mygrc;
    std::string text;
    for (const grobject& o : g.grobjects) {
        // Written as !(a1 > 0) so that a NaN is skipped along with zero and negative values.
        if (o.otyp != otype::Ellipse || !(o.a1 > 0))
            continue;
        double A = 0, B = 0;
        // Two points give no ellipse (its size is not finite): no line.
        if (!ellipseaxes(g, o, A, B))
            continue;
        // Positions and r are written with 15 digits, the computed A and B with 6.
        text += base::formatGeneral(o.x1, 15) + ' ' + base::formatGeneral(o.y1, 15) + ' ' + base::formatGeneral(A, 6) +
                ' ' + base::formatGeneral(B, 6) + ' ' + base::formatGeneral(o.r, 15) + '\n';
    }
    // Without ellipses the text is empty, and the file is written all the same.
    const std::string bytes = base::encodeForFile(text);
    if (const auto failure = writeFileBytes(answer->path, bytes))
        ui::Dialogs::message(*failure);
}

void TgraphprefForm::basketButtonClick()
{
    if (!mygrc)
        return;
    // Proposes the graph's present name. Cancelling leaves both the name and the basket as they
    // were.
    const auto name = ui::Dialogs::inputText("Add to basket", "Name of graphic:", QString::fromStdString(mygrc->name));
    if (!name)
        return;
    // The name goes into the graph first because add takes the caption and the copy from it. The
    // thumbnail is the one from the last complete drawing.
    mygrc->name = name->toStdString();
    // Without a basket window nothing is added, but the graph keeps its new name.
    if (TbasketForm* basket = basketForm())
        basket->add(*mygrc);
}

} // namespace graph
