// The graph preferences window: its controls, what each change writes and
// redraws, init, the number edits, Equal axes, Log y, the window size, the
// exports with scripted dialogs and the ellipse file.

#include "base/format.h"
#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "common/tolerance.h"
#include "graph/core/ellipses.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "graph/render/pictures.h"
#include "graphwindows_test.h"
#include "samplegraph.h"
#include "ui/screenarea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace graph;
using graphtest::PlotWindow;
using ui::DialogKind;

namespace {

// Opaque magenta floods the bitmap of a drawn graph before a control of the settings window is
// operated; if the colour is gone afterwards, a redraw took place. Tests on the fixture work in
// that order: mark, act on a widget, read the graph's field, then ask redrawn. A missing redraw is
// tested the same way, so mark must come right before the action.
constexpr QRgb kMarker = 0xFFFF00FFu;

// Paints the bitmap in a marker colour, so that a redraw shows as its absence.
void mark(QImage& bitmap)
{
    bitmap.fill(kMarker);
}

// Samples a single pixel near the corner, outside the plot area, so it relies on a redraw
// repainting the background too. The bitmap must be at least 2 x 2.
bool redrawn(const QImage& bitmap)
{
    return bitmap.pixel(1, 1) != kMarker;
}

// The caption next to a control in its form, or its own text.
QString caption(QWidget* form, QWidget* control)
{
    // The link is the label's buddy, not its position, so a label placed beside a control but not
    // tied to it is not found.
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label->text();
    // Covers push buttons and check boxes, which carry their own text. Other controls without a
    // buddy label give an empty string and fail the comparison.
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        return b->text();
    return {};
}

QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int k = 0; k < c->count(); ++k)
        out << c->itemText(k);
    return out;
}

// A plot of points on 0..10 by 0..10 in a 520 x 340 box, drawn.
struct PrefFixture : ::testing::Test {
    // Declared first because the two members below are taken from it, and members are initialised
    // in order of declaration.
    PlotWindow w{520, 340};
    TgraphprefForm* form = w.pref();
    GraphHandle& g = *w.grc;

    void SetUp() override
    {
        ASSERT_NE(form, nullptr);
        // The exact size matters: the Equal axes test derives its numbers from a 520 x 340 box.
        ASSERT_EQ(w.box->size(), QSize(520, 340));
        // Eleven points on the falling diagonal from (0, 10) to (10, 0). The last one has y = 0,
        // which has no logarithm.
        for (int k = 0; k <= 10; ++k)
            addcircle(g, k, 10 - k, 1, 0xFF0000FFu);
        g.xscaleend = 10;
        g.yscaleend = 10;
        // The scale factors follow from the ranges, so this comes after the range ends are set and
        // before the drawing that uses them.
        setscale(g);
        drawgraph(g);
        // Copies the graph into the controls. Without it they could already show a value that a
        // test sets later, and Qt sends no change signal for an unchanged value.
        form->init();
    }
};

} // namespace

TEST_F(PrefFixture, EveryControlWithItsCaptionRangeAndDefault)
{
    // A second form on which init is not called, so the controls show their built-in defaults
    // instead of the fixture graph's values.
    TgraphprefForm fresh(nullptr);
    EXPECT_EQ(fresh.windowTitle(), "Graph preferences");
    // Everything fits the window's size.
    fresh.show();
    // Lets the shown window take its final size before it is measured.
    QApplication::processEvents();
    EXPECT_EQ(fresh.size(), QSize(577, 495));
    EXPECT_LE(fresh.minimumSizeHint().width(), 577);
    EXPECT_LE(fresh.minimumSizeHint().height(), 495);
    QStringList groups;
    for (QGroupBox* b : fresh.findChildren<QGroupBox*>())
        groups << b->title();
    // Lists are compared in order, so the sequence in which the group boxes become children of the
    // form counts too.
    EXPECT_EQ(groups, (QStringList{"Appearance", "Viewport", "Axes", "Size (pixels)", "Color gradient", "Color scheme",
                                   "Export"}));

    struct Check {
        const char* name;
        const char* caption;
    };
    for (const Check& c : {Check{"colorsCheck", "Colors"},
                           {"thickCheck", "Thick lines"},
                           {"filledregionsCheck", "Filled regions"},
                           {"frameCheck", "Frame"},
                           {"pointCheck", "Point symbols"},
                           {"axesCheck", "Axes"},
                           {"centerAxCheck", "Centered axes"},
                           {"gridCheck", "Grid"},
                           {"logxCheck", "Log x"},
                           {"logyCheck", "Log y"},
                           {"equalButton", "Equal axes"},
                           {"expImageButton", "Save as..."},
                           {"basketButton", "Put in basket"},
                           {"expEllipsButton", "Save ellipses"},
                           {"closeButton", "Close"},
                           {"xstartEdit", "X start:"},
                           {"xendEdit", "X end:"},
                           {"ystartEdit", "Y start:"},
                           {"yendEdit", "Y end:"},
                           {"xlabelEdit", "X label:"},
                           {"ylabelEdit", "Y label:"},
                           {"colorminEdit", "Min:"},
                           {"colormaxEdit", "Max:"},
                           {"FontNamePicker1", "Font"}}) {
        auto* control = testutil::control<QWidget>(fresh, c.name);
        EXPECT_EQ(caption(&fresh, control), c.caption) << c.name;
    }
    struct Spin {
        const char* name;
        const char* caption;
        int lo, hi, value;
    };
    // These limits bind the other tests as well: setValue clamps to the range, so a value outside
    // it would arrive changed.
    for (const Spin& s : {Spin{"rotationSpin", "Font rotation:", 0, 90, 90},
                          {"ellipseSpin", "Conc. ellipse %:", 1, 99, 95},
                          {"xtickSpinBox", "Minimal tick marks x:", 1, 25, 11},
                          {"ytickSpinBox", "Minimal tick marks y:", 1, 25, 11},
                          {"widthNumberBox", "Width:", 1, 2000, 150},
                          {"heightNumberBox", "Height:", 150, 8000, 150}}) {
        auto* spin = testutil::control<QSpinBox>(fresh, s.name);
        EXPECT_EQ(caption(&fresh, spin), s.caption);
        EXPECT_EQ(spin->minimum(), s.lo) << s.name;
        EXPECT_EQ(spin->maximum(), s.hi) << s.name;
        EXPECT_EQ(spin->value(), s.value) << s.name;
    }
    auto* symbol = testutil::control<QDoubleSpinBox>(fresh, "symbolsizeSpin");
    EXPECT_EQ(caption(&fresh, symbol), "Symbol size:");
    EXPECT_EQ(symbol->minimum(), 0);
    EXPECT_EQ(symbol->maximum(), 15);
    EXPECT_EQ(symbol->decimals(), 1);
    // The control shows twice the graph's symbolsize: setting 7 writes 3.5, and a field of 4 is
    // shown as 8.
    EXPECT_EQ(symbol->value(), 3);
    // The lookup throws when the name or the widget type does not match, so getting through is the
    // whole test.
    EXPECT_NO_THROW(testutil::control<QFontComboBox>(fresh, "FontNamePicker1"));
    auto* sizes = testutil::control<QComboBox>(fresh, "FontSizePicker1");
    EXPECT_TRUE(items(sizes).contains("11"));
    struct Combo {
        const char* name;
        QStringList items;
    };
    for (const Combo& c :
         {Combo{"colorCombo", {"Cold-hot", "Grayscale", "Flame", "Autumn", "Correlation", "Blue-yellow"}},
          Combo{"schemeCombo", {"Blue-yellow", "Pastels", "Primaries", "Grays"}},
          Combo{"ComboBox1", {"SVG", "PDF", "JPG", "TIF", "GIF", "PNG", "BMP"}}}) {
        auto* combo = testutil::control<QComboBox>(fresh, c.name);
        EXPECT_EQ(items(combo), c.items);
        EXPECT_EQ(combo->currentIndex(), 0);
    }
    // The extension follows the format list, whose first entry is SVG.
    EXPECT_EQ(fresh.defaultExt(), "svg");
}

TEST_F(PrefFixture, EachChangeWritesItsFieldAndRedraws)
{
    // One row pairs an action on a widget with a test of the field it should write; what names the
    // row in a failure message.
    struct Change {
        const char* what;
        std::function<void()> act;
        std::function<bool()> written;
    };
    // The rows run in order on one graph and build on each other: "thin again" needs the pen that
    // "thick" left at 2. The click rows expect a switch away from the fixture's state, so a
    // changed default breaks them. A new row must really change the shown value, or no handler
    // runs.
    const std::vector<Change> changes = {
        {"colors", [&] { form->colorsCheck->click(); }, [&] { return !g.colors; }},
        {"thick", [&] { form->thickCheck->click(); }, [&] { return g.penwidth == 2; }},
        {"thin again", [&] { form->thickCheck->click(); }, [&] { return g.penwidth == 1; }},
        {"filled", [&] { form->filledregionsCheck->click(); }, [&] { return g.filledpoly; }},
        {"frame", [&] { form->frameCheck->click(); }, [&] { return !g.frame; }},
        {"points", [&] { form->pointCheck->click(); }, [&] { return g.pointsymbols; }},
        {"symbol size", [&] { form->symbolsizeSpin->setValue(7); }, [&] { return g.symbolsize == 3.5; }},
        {"rotation", [&] { form->rotationSpin->setValue(45); }, [&] { return g.vertfontrotation == 45; }},
        {"ellipse", [&] { form->ellipseSpin->setValue(90); }, [&] { return g.ellipselevel == 90; }},
        {"font size", [&] { form->FontSizePicker1->setCurrentText("14"); }, [&] { return g.fontsize == 14.0f; }},
        {"font", [&] { form->FontNamePicker1->setCurrentIndex(form->FontNamePicker1->currentIndex() == 0 ? 1 : 0); },
         [&] { return g.font == form->FontNamePicker1->currentFont().family().toStdString(); }},
        {"axes", [&] { form->axesCheck->click(); }, [&] { return !g.axes; }},
        {"centered", [&] { form->centerAxCheck->click(); }, [&] { return g.centerAx; }},
        {"grid", [&] { form->gridCheck->click(); }, [&] { return g.grid; }},
        {"ticks x", [&] { form->xtickSpinBox->setValue(4); }, [&] { return g.mintick == 4; }},
        {"ticks y", [&] { form->ytickSpinBox->setValue(20); }, [&] { return g.mintick2 == 20; }},
        {"x label", [&] { form->xlabelEdit->setText("Depth"); }, [&] { return g.xlabeltext == "Depth"; }},
        {"y label", [&] { form->ylabelEdit->setText("Count"); }, [&] { return g.ylabeltext == "Count"; }},
        {"gradient", [&] { form->colorCombo->setCurrentIndex(3); }, [&] { return g.colorscheme == 3; }},
        {"colour min", [&] { form->colorminEdit->setText("-2.5"); }, [&] { return g.colorscalemin == -2.5; }},
        {"colour max", [&] { form->colormaxEdit->setText("7"); }, [&] { return g.colorscalemax == 7; }},
        {"y start", [&] { form->ystartEdit->setText("-1"); }, [&] { return g.yscalestart == -1; }},
        {"log x", [&] { form->logxCheck->click(); }, [&] { return g.logx; }},
    };
    for (const Change& c : changes) {
        // Marked anew for each row, so the redraw of an earlier row cannot count for a later one.
        mark(w.bitmap());
        c.act();
        EXPECT_TRUE(c.written()) << c.what;
        EXPECT_TRUE(redrawn(w.bitmap())) << c.what;
    }

    // The scheme only asks the plotting window to plot again.
    int replots = 0;
    mark(w.bitmap());
    form->schemeCombo->setCurrentIndex(2);
    EXPECT_EQ(g.discretecolorscheme, 2);
    EXPECT_FALSE(redrawn(w.bitmap()));
    g.plotcallback = [&] { ++replots; };
    form->schemeCombo->setCurrentIndex(3);
    // The counter was installed after the first change of scheme, so just the second one is
    // counted.
    EXPECT_EQ(replots, 1);
    EXPECT_EQ(g.discretecolorscheme, 3);
    EXPECT_FALSE(redrawn(w.bitmap()));

    form->ComboBox1->setCurrentIndex(4);
    EXPECT_EQ(form->defaultExt(), "gif");
}

TEST_F(PrefFixture, InitShowsTheGraphAndFiresNoBlockedHandler)
{
    // The fields are written directly, behind the form's back. A pen of 3 is telling because the
    // Thick lines handler writes 1 or 2: had it run during init, the 3 would be lost.
    g.penwidth = 3;
    g.grid = true;
    g.logx = true;
    g.mintick = 5;
    g.xlabeltext = "Age";
    g.colors = false;
    g.symbolsize = 4;
    g.pointsymbols = true;
    g.vertfontrotation = 30;
    g.ellipselevel = 68;
    g.xscaleend = 12.5;
    int replots = 0;
    g.plotcallback = [&] { ++replots; };
    mark(w.bitmap());
    form->init();
    // The handlers would have rewritten these and redrawn.
    EXPECT_EQ(g.penwidth, 3);
    EXPECT_FALSE(redrawn(w.bitmap()));
    // The scheme still has the value its list shows, so its handler has no reason to run yet.
    EXPECT_EQ(replots, 0);
    EXPECT_TRUE(form->thickCheck->isChecked());
    EXPECT_TRUE(form->gridCheck->isChecked());
    EXPECT_TRUE(form->logxCheck->isChecked());
    EXPECT_EQ(form->xtickSpinBox->value(), 5);
    EXPECT_EQ(form->xlabelEdit->text(), "Age");
    EXPECT_FALSE(form->colorsCheck->isChecked());
    EXPECT_EQ(form->symbolsizeSpin->value(), 8);
    EXPECT_TRUE(form->pointCheck->isChecked());
    EXPECT_EQ(form->rotationSpin->value(), 30);
    EXPECT_EQ(form->ellipseSpin->value(), 68);
    // Width and height come from the paint box, not from a field of the graph.
    EXPECT_EQ(form->widthNumberBox->value(), 520);
    EXPECT_EQ(form->heightNumberBox->value(), 340);
    EXPECT_EQ(form->xendEdit->text(), "12.5");

    // The last group runs its handlers when the value shown changes.
    g.colorscheme = 5;
    g.discretecolorscheme = 1;
    g.colorscalemax = 0.25;
    form->init();
    EXPECT_TRUE(redrawn(w.bitmap()));
    // The changed discretecolorscheme moves its list and so asks for one new plot. The gradient
    // and the colour maximum account for the redraw.
    EXPECT_EQ(replots, 1);
    EXPECT_EQ(form->colorCombo->currentIndex(), 5);
    EXPECT_EQ(form->colormaxEdit->text(), "0.25");

    // Thick lines chosen in the window shows checked when it opens again.
    form->thickCheck->click();
    // init had checked the box for the pen of 3, so the first click unchecks it and writes 1. The
    // second click makes the lines thick again.
    EXPECT_EQ(g.penwidth, 1);
    form->thickCheck->click();
    form->hide();
    opengraphsettings(g);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->thickCheck->isChecked());
    form->closeButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(w.grc->prefForm); // hidden, not freed
}

TEST_F(PrefFixture, RangeEditsTakeOnlyFinishedFiniteNumbers)
{
    // value has a meaning only where taken is true; the refused rows carry 0 as filler.
    struct Case {
        const char* text;
        bool taken;
        double value;
    };
    // "1." and ".5" count as unfinished although a number parser could read them, and "1E400" is
    // beyond the range of a double. The last row shows that an end below the start is accepted:
    // -20 with a start of 0.
    for (const Case& c : {Case{"1.", false, 0},
                          {".5", false, 0},
                          {"", false, 0},
                          {"-", false, 0},
                          {"1E400", false, 0},
                          {"abc", false, 0},
                          {"1,5", false, 0},
                          {"1.5", true, 1.5},
                          {"-2e1", true, -20}}) {
        // Puts the end back to 10 for each text. setscale also writes it into the edit, so the
        // next setText starts from a known content.
        g.xscaleend = 10;
        setscale(g);
        const double scalex = g.scalex;
        mark(w.bitmap());
        // setText sends textChanged but not textEdited, so the handler under test reacts to
        // changes made by code as well as to typing.
        form->xendEdit->setText(c.text);
        if (c.taken) {
            EXPECT_EQ(g.xscaleend, c.value) << c.text;
            // A new scale factor shows that the range was not just stored but setscale was run on
            // it.
            EXPECT_NE(g.scalex, scalex) << c.text;
            EXPECT_TRUE(redrawn(w.bitmap())) << c.text;
        } else {
            EXPECT_EQ(g.xscaleend, 10) << c.text;
            EXPECT_EQ(g.scalex, scalex) << c.text;
            EXPECT_FALSE(redrawn(w.bitmap())) << c.text;
        }
    }
    const double ystart = g.yscalestart;
    form->ystartEdit->setText("-");
    EXPECT_EQ(g.yscalestart, ystart);

    // setscale shows the ranges without running the edits' handlers.
    g.xscalestart = 2;
    g.xscaleend = 3.25;
    mark(w.bitmap());
    setscale(g);
    EXPECT_EQ(form->xstartEdit->text(), "2");
    EXPECT_EQ(form->xendEdit->text(), "3.25");
    // An edit's handler would have redrawn the graph, so the untouched marker shows that setscale
    // kept them quiet.
    EXPECT_FALSE(redrawn(w.bitmap()));
}

TEST_F(PrefFixture, EqualAxesMatchesThePlotAreaAspect)
{
    // The first four numbers are the ranges before the click, the last four those after it. The
    // range that is too short for the aspect of 2 is widened about its middle and the other stays.
    // For 10 by 10, x needs 20 around 5, giving -5 to 15; for 10 by 2, y needs 5 around 1, giving
    // -1.5 to 3.5.
    struct Case {
        double x0, x1, y0, y1;
        double ex0, ex1, ey0, ey1;
    };
    // The 520 x 340 box has a plot area of 400 x 200, aspect 2.
    for (const Case& c :
         {Case{0, 10, 0, 5, 0, 10, 0, 5}, Case{0, 10, 0, 10, -5, 15, 0, 10}, Case{0, 10, 0, 2, 0, 10, -1.5, 3.5},
          // An empty range has no aspect: nothing changes.
          Case{3, 3, 0, 10, 3, 3, 0, 10}}) {
        g.xscalestart = c.x0;
        g.xscaleend = c.x1;
        g.yscalestart = c.y0;
        g.yscaleend = c.y1;
        form->equalButton->click();
        EXPECT_DOUBLE_EQ(g.xscalestart, c.ex0);
        EXPECT_DOUBLE_EQ(g.xscaleend, c.ex1);
        EXPECT_DOUBLE_EQ(g.yscalestart, c.ey0);
        EXPECT_DOUBLE_EQ(g.yscaleend, c.ey1);
    }
    // A box without a plot area: nothing changes.
    w.owner->resize(120, 300);
    QApplication::processEvents();
    // The side margins take 520 - 400 = 120 pixels, so a box of this width leaves a plot area 0
    // wide.
    ASSERT_EQ(w.box->width(), 120);
    g.xscalestart = 0;
    g.xscaleend = 10;
    form->equalButton->click();
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 10);
}

TEST_F(PrefFixture, LogYRecomputesYAndRoundsOnlyX)
{
    // Removes the fixture's points, one of which has y = 0 and would have no place on a
    // logarithmic axis.
    cleargraph(g);
    addcircle(g, 0.3, 3, 1, 0xFF000000u);
    addcircle(g, 9.7, 700, 1, 0xFF000000u);
    form->logyCheck->click();
    EXPECT_TRUE(g.logy);
    // The y range is the bare logarithm of the smallest and largest value, about 0.477 to 2.845,
    // without rounding outwards. The x range from 0.3 to 9.7 does become 0 to 10.
    EXPECT_DOUBLE_EQ(g.yscalestart, std::log10(3.0));
    EXPECT_DOUBLE_EQ(g.yscaleend, std::log10(700.0));
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 10);
}

// The settings open beside their plot's window, inside the screen, not at
// the screen's corner: to its right where there is room, else at the
// screen's right edge.
TEST(GraphPrefPlace, OpensBesideItsPlot)
{
    // The available area is shared by the whole program, so the destructor puts the empty
    // rectangle back even if the test is left early.
    struct Restore {
        ~Restore() { ui::setAvailableArea(QRect()); }
    } restore;
    // At 100 the 300 wide plot ends near 400 and leaves about 1000 pixels, enough for the 577 wide
    // form. At 900 it ends near 1200 and leaves about 200, so the form has to move to the screen's
    // right edge.
    for (const int left : {100, 900}) {
        SCOPED_TRACE(left);
        const QRect area(0, 0, 1400, 900);
        ui::setAvailableArea(area);
        PlotWindow w{300, 200};
        w.owner->move(left, 150);
        // The window system reports moves through events, so they are handled before the plot's
        // position is used to place the form.
        QApplication::processEvents();
        opengraphsettings(*w.grc);
        QApplication::processEvents();
        const QRect plot = w.owner->frameGeometry();
        const QRect prefs = w.pref()->frameGeometry();
        EXPECT_TRUE(area.contains(prefs)) << prefs.x() << "," << prefs.y();
        EXPECT_GE(prefs.top(), plot.top());
        if (left == 100) {
            EXPECT_GT(prefs.left(), plot.right());
        } else {
            // QRect::right() is left + width - 1 on both sides, so equal values mean the edges
            // coincide.
            EXPECT_EQ(prefs.right(), area.right());
        }
    }
}

TEST_F(PrefFixture, WidthAndHeightResizeTheOwnerSoTheGraphGetsThatSize)
{
    form->widthNumberBox->setValue(600);
    // The new size travels from the owner to the paint box and its bitmap by resize events, which
    // have to be delivered before the sizes are read.
    QApplication::processEvents();
    EXPECT_EQ(w.box->width(), 600);
    EXPECT_EQ(w.bitmap().width(), 600);
    form->heightNumberBox->setValue(400);
    QApplication::processEvents();
    EXPECT_EQ(w.box->height(), 400);
    EXPECT_EQ(w.bitmap().height(), 400);
    // A committed value measures against the paint box.
    form->widthNumberBox->setValue(450);
    // setValue does not send this signal; it normally comes with Enter or loss of focus, so the
    // test sends it by hand. Committing a value already reached must leave the width at 450.
    emit form->widthNumberBox->editingFinished();
    QApplication::processEvents();
    EXPECT_EQ(w.box->width(), 450);
    // A graph in a scroll box keeps its window.
    g.scrollbox = true;
    form->widthNumberBox->setValue(700);
    QApplication::processEvents();
    // The number box accepts 700, but the plot keeps the width of the step before.
    EXPECT_EQ(w.box->width(), 450);
}

namespace {

// The settings of the showcase graph drawn in `w` (420 x 320), shown.
TgraphprefForm* showcasePrefs(PlotWindow& w)
{
    // Build, draw, then init: the form has to read the graph after its contents and ranges are in
    // place. The size given to the builder must be that of the window.
    graphtest::buildshowcasegraph(*w.grc, 420, 320);
    drawgraph(*w.grc);
    TgraphprefForm* form = w.pref();
    form->init();
    return form;
}

} // namespace

TEST(GraphPrefExport, EveryFormatWritesAReadableFile)
{
    // Replies to dialogs from a list. The expected ones are queued before the click that opens
    // them, in the order in which they appear.
    testutil::ScriptedDialogs dialogs;
    PlotWindow w(420, 320);
    TgraphprefForm* form = showcasePrefs(w);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Same order as the entries of ComboBox1, since k serves as the index for both.
    const QStringList formats = {"svg", "pdf", "jpg", "tif", "gif", "png", "bmp"};
    for (int k = 0; k < formats.size(); ++k) {
        form->ComboBox1->setCurrentIndex(k);
        // Typed without an extension: the dialog adds the chosen one.
        dialogs.expect(DialogKind::SaveFile, true, dir.filePath("graph"));
        form->expImageButton->click();
        const QString path = dir.filePath("graph." + formats[k]);
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        if (formats[k] == "svg") {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Reading through to the end tests that the XML is well formed. Its content is
            // compared in the golden tests.
            QXmlStreamReader xml(&f);
            while (!xml.atEnd())
                xml.readNext();
            EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        } else if (formats[k] == "pdf") {
            const QString qpdf = QStandardPaths::findExecutable("qpdf");
            // A missing qpdf counts as a failure here, not as a skip, and the loop goes on with
            // the next format.
            if (qpdf.isEmpty()) {
                ADD_FAILURE() << "qpdf is not installed (scripts/install-deps)";
                continue;
            }
            QProcess check;
            check.start(qpdf, {"--check", path});
            ASSERT_TRUE(check.waitForFinished(30000));
            EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
        } else {
            QImageReader reader(path);
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << formats[k].toStdString() << ": " << reader.errorString().toStdString();
            // A bitmap export has the size of the paint box.
            EXPECT_EQ(image.size(), QSize(420, 320)) << formats[k].toStdString();
        }
    }
    // The dialog opens with an empty name each time and asks before replacing.
    for (const ui::DialogRecord& r : dialogs.records()) {
        if (r.kind == DialogKind::SaveFile) {
            EXPECT_TRUE(r.value.isEmpty());
        }
    }
    form->ComboBox1->setCurrentIndex(5);
    // graph.png exists from the loop above, so a question about replacing it follows. The answer
    // no leads back to the save dialog, which is then cancelled; hence three dialogs for one
    // click.
    dialogs.expect(DialogKind::SaveFile, true, dir.filePath("graph.png"));
    dialogs.expect(DialogKind::Confirmation, false);
    dialogs.expect(DialogKind::SaveFile, false);
    form->expImageButton->click();

    // A bitmap goes by the file name's extension, whatever the combo says.
    form->ComboBox1->setCurrentIndex(6);
    dialogs.expect(DialogKind::SaveFile, true, dir.filePath("other.jpg"));
    form->expImageButton->click();
    EXPECT_EQ(QImageReader(dir.filePath("other.jpg")).format(), "jpeg");
}

// A typed name whose extension is one of the formats' is written in that
// format, whichever format is chosen in the list.
TEST(GraphPrefExport, ATypedExtensionDecidesTheFormat)
{
    testutil::ScriptedDialogs dialogs;
    PlotWindow w(420, 320);
    TgraphprefForm* form = showcasePrefs(w);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // In no row does the chosen format match the name, so a file that followed the list would
    // start with the wrong bytes. The rows also cover capitals, the long spellings JPEG and tiff,
    // and a name with two extensions, where the last one decides.
    const struct {
        int chosen;
        const char* name;
        const char* starts; // the file's first bytes
    } cases[] = {
        {0, "lp_scatter.png", "\x89PNG"}, {1, "graph.svg", "<svg"},     {5, "graph.pdf", "%PDF"},
        {0, "graph.JPEG", "\xFF\xD8"},    {6, "graph.tiff", "II*"},     {0, "graph.gif", "GIF8"},
        {0, "graph.bmp", "BM"},           {5, "plain.svg.pdf", "%PDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->ComboBox1->setCurrentIndex(c.chosen);
        const QString path = dir.filePath(c.name);
        // The names differ and the folder is new, so no question about replacing a file is
        // expected.
        dialogs.expect(DialogKind::SaveFile, true, path);
        form->expImageButton->click();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Built from a zero-terminated string, so its length is that of the signature and sets how
        // many bytes are read.
        const QByteArray starts(c.starts);
        EXPECT_EQ(f.read(starts.size()), starts);
    }
}

TEST(GraphPrefExport, FailuresShowTheirTextAndClearTheFlags)
{
    testutil::ScriptedDialogs dialogs;
    PlotWindow w(420, 320);
    graphtest::buildshowcasegraph(*w.grc, 420, 320);
    drawgraph(*w.grc);
    TgraphprefForm* form = w.pref();
    // The folder does not exist, so the file cannot be created, and no question about replacing it
    // comes before the message.
    const QString nowhere = "/nonexistent-folder/graph.";
    for (int k : {0, 1, 5, 4}) {
        form->ComboBox1->setCurrentIndex(k);
        dialogs.expect(DialogKind::SaveFile, true, nowhere + form->defaultExt());
        dialogs.expect(DialogKind::Message);
        form->expImageButton->click();
        // A failed export must leave neither the vector output flags nor the file objects behind,
        // whichever of the two formats was tried. The PNG and GIF rounds show that they stay clear
        // there too.
        EXPECT_FALSE(w.grc->svg);
        EXPECT_FALSE(w.grc->pdf);
        EXPECT_FALSE(w.grc->svgfile);
        EXPECT_FALSE(w.grc->pdffile);
    }
    for (const QString& text : dialogs.texts(DialogKind::Message))
        EXPECT_TRUE(text.contains("graph.")) << text.toStdString();

    // Too small to draw: the exporter's own message.
    PlotWindow small(100, 100);
    // The range is valid, so it is the window that prevents drawing: side margins of 120 pixels do
    // not fit into a width of 100.
    small.grc->xscaleend = 10;
    setscale(*small.grc);
    QTemporaryDir dir;
    dialogs.expect(DialogKind::SaveFile, true, dir.filePath("small.svg"));
    dialogs.expect(DialogKind::Message);
    small.pref()->expImageButton->click();
    // The four messages from the loop are still recorded, so the newest one is taken.
    EXPECT_EQ(dialogs.texts(DialogKind::Message).constLast(), QString::fromUtf8(kNothingToExport));
}

// A bitmap that cannot be written whole (the disk full) leaves the old file
// as it was and says why.
TEST(GraphPrefExport, AFailedBitmapSaveKeepsTheOldPicture)
{
    testutil::ScriptedDialogs dialogs;
    PlotWindow w(420, 320);
    TgraphprefForm* form = showcasePrefs(w);
    testutil::TempDir dir("graphprefull");
    const std::string old(3000, 'x');
    // The numbers are positions in ComboBox1, so they change with the order of that list.
    const std::pair<int, const char*> formats[] = {{2, "jpg"}, {3, "tif"}, {5, "png"}, {6, "bmp"}};
    for (const auto& [index, ext] : formats) {
        SCOPED_TRACE(ext);
        const std::string path = dir.file(std::string("old.") + ext);
        testutil::writeFile(path, old);
        form->ComboBox1->setCurrentIndex(index);
        dialogs.expect(DialogKind::SaveFile, true, QString::fromStdString(path));
        // The old file is there, so replacing it must be confirmed before the save fails with its
        // message.
        dialogs.expect(DialogKind::Confirmation, true);
        dialogs.expect(DialogKind::Message);
        {
            // The limit of 100 bytes lives in a block of its own around the click. Outside it,
            // files can be written and read at full size again.
            testutil::FileSizeLimit full(100);
            form->expImageButton->click();
        }
        // constLast needs a list that is not empty, so the test stops here if no message came.
        ASSERT_FALSE(dialogs.texts(DialogKind::Message).isEmpty());
        EXPECT_TRUE(dialogs.texts(DialogKind::Message).constLast().contains("File too large"))
            << dialogs.texts(DialogKind::Message).constLast().toStdString();
        // All 3000 bytes must still be there, which rules out writing straight into the old file.
        EXPECT_EQ(testutil::readFile(path), old);
    }
}

TEST(GraphPrefEllipses, OneLinePerConcentrationEllipse)
{
    testutil::ScriptedDialogs dialogs;
    PlotWindow w(420, 320);
    GraphHandle& g = *w.grc;
    // The expected axes come from a reference table, not from the program's own formula. The row
    // wanted is for 10 points, level 95 and variances 1 and 0.25, numbers a double holds exactly,
    // so == is enough.
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("graph/ellipse_axes_scipy.csv"));
    double A = 0, B = 0;
    for (const auto& row : ref.rows)
        if (row[ref.col("n")] == 10 && row[ref.col("level")] == 95 && row[ref.col("var1")] == 1 &&
            row[ref.col("var2")] == 0.25) {
            A = row[ref.col("a")];
            B = row[ref.col("b")];
        }
    // A and B stay 0 when no row matches, which would make the comparison below meaningless.
    ASSERT_GT(A, 0);
    // The centre, the variances and the angle come first, and the 10 is the number of points that
    // makes it a concentration ellipse. The file has centre, half axes and angle, so the variances
    // 1 and 0.25 turn into axes in the ratio 2 to 1.
    addellipse(g, 1.5, -2, 1, 0.25, 0.5, 1, 0xFF000000u, DashStyle::Solid, 10, false, false);
    addellipse(g, 3, 4, 1, 0.25, -1.25, 1, 0xFF000000u, DashStyle::Solid, 10, false, false);
    // A plain ellipse and one of two points write nothing.
    addellipse(g, 0, 0, 2, 1, 0, 1, 0xFF000000u, DashStyle::Solid, 0, false, false);
    // Two points leave n - 2 = 0 degrees of freedom, so no concentration limit can be computed.
    addellipse(g, 0, 0, 2, 1, 0, 1, 0xFF000000u, DashStyle::Solid, 2, false, false);
    QTemporaryDir dir;
    const QString path = dir.filePath("ellipses.txt");
    dialogs.expect(DialogKind::SaveFile, true, path);
    w.pref()->expEllipsButton->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const QList<QByteArray> lines = text.split('\n');
    // The text ends with a line break, so the split yields an empty third piece. Splitting at the
    // LF also leaves the CR at the end of the other two, which is why the expected lines end with
    // it.
    ASSERT_EQ(lines.size(), 3); // two lines and the end
    EXPECT_TRUE(text.endsWith("\r\n"));
    const std::string a = base::formatGeneral(A, 6), b = base::formatGeneral(B, 6);
    // Fixes the six significant digits as text, so a change in the number format shows up apart
    // from one in the axes.
    EXPECT_EQ(a, "3.16744");
    EXPECT_EQ(b, "1.58372");
    EXPECT_EQ(lines[0].toStdString(), "1.5 -2 " + a + " " + b + " 0.5\r");
    EXPECT_EQ(lines[1].toStdString(), "3 4 " + a + " " + b + " -1.25\r");

    // Without concentration ellipses: an empty file.
    cleargraph(g);
    dialogs.expect(DialogKind::SaveFile, true, path);
    // The same path is used again, so the file from the first save has to be confirmed for
    // replacement.
    dialogs.expect(DialogKind::Confirmation, true);
    w.pref()->expEllipsButton->click();
    // The old two lines must be gone: saving with nothing to write still replaces the file.
    EXPECT_EQ(QFileInfo(path).size(), 0);
}
