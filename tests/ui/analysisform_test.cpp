/*
 * Exercises the common analysis window: its bottom panel, pages, copying, busy state, closing,
 * help and printing. Copy follows the active page, giving plain text for a report, tabbed text for
 * a grid and a picture for an image source, unless the window has set its own copy action. Most
 * tests build the window through Frame and press its real buttons. Closing ends in a deferred
 * delete, so tests that check the window's end send that event themselves, and printing needs its
 * dialog answers queued before the click.
 */
#include "common/controls.h"
#include "common/dialogscript.h"

#include "numlib/windowtext.h"
#include "ui/analysisform.h"
#include "ui/busyindicator.h"
#include "ui/helpform.h"
#include "ui/imagesource.h"
#include "ui/programinfo.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ui::DialogKind;

namespace {

// A page with a known picture, 12 by 8 pixels of plain red, so the test can tell by size and
// colour that the clipboard holds this image.
class SwatchPlot : public QWidget, public ui::ImageSource {
public:
    QImage renderImage() const override
    {
        QImage image(12, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
};

struct Frame {
    // The owner must stay declared before form, whose initialiser takes its address. It deletes
    // the form at the end; a form that is already deleted has left its list of children.
    QWidget owner;
    ui::AnalysisForm* form = new ui::AnalysisForm(&owner);
};

// The objectNames of the bottom panel's widgets, left to right.
QStringList panelOrder(const ui::ToolWindow& window)
{
    QStringList names;
    // Spacers in the layout have no widget and are skipped, so an index in the result counts
    // widgets and not layout items. Hidden widgets are included.
    for (int k = 0; k < window.bottomLayout()->count(); ++k)
        if (const QWidget* w = window.bottomLayout()->itemAt(k)->widget())
            names << w->objectName();
    return names;
}

TEST(AnalysisForm, HasTheCommonFrame)
{
    Frame f;
    ui::AnalysisForm* form = f.form;
    form->resize(500, 300);
    form->show();
    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->testAttribute(Qt::WA_DeleteOnClose));
    for (const char* name :
         {"Layout1", "closeButton", "copyButton", "printButton", "helpButton", "AniIndicator1", "ProgressBar1"})
        EXPECT_NO_THROW(testutil::control<QWidget>(form, name)) << name;
    EXPECT_EQ(form->closeButton()->text(), "Close");
    EXPECT_EQ(panelOrder(*form), (QStringList{"closeButton", "copyButton", "printButton", "helpButton",
                                              "computingLabel", "AniIndicator1", "ProgressBar1", "cancelButton"}));
    EXPECT_EQ(form->cancelButton()->text(), "Cancel");
    EXPECT_FALSE(form->cancelButton()->isVisible());
    for (QPushButton* b : {form->closeButton(), form->copyButton(), form->printButton(), form->helpButton()})
        EXPECT_EQ(b->focusPolicy(), Qt::TabFocus) << b->objectName().toStdString();
    EXPECT_EQ(form->bottomPanel()->height(), 40);
    EXPECT_TRUE(form->Layout1()->isAncestorOf(form->bottomPanel()));
    EXPECT_FALSE(form->AniIndicator1()->isVisible());
    EXPECT_FALSE(form->progressBar()->isVisible());
    EXPECT_EQ(form->graphsetButton(), nullptr);

    int opened = 0;
    QPushButton* g = form->addSettingsButton("Graph settings", "graphsetButton", [&] { ++opened; });
    EXPECT_EQ(testutil::control<QPushButton>(form, "graphsetButton"), g);
    g->click();
    EXPECT_EQ(opened, 1);
    // Close, Copy, Print and Help hold 0 to 3, so index 4 puts the new button directly after Help
    // and moves the computing label to 5.
    EXPECT_EQ(panelOrder(*form).indexOf("graphsetButton"), 4);
}

// The data tools on this frame put their action button before Close.
TEST(AnalysisForm, ActionButtonGoesWhereTheWindowAsks)
{
    Frame f;
    EXPECT_EQ(f.form->actionButton(), nullptr);
    QPushButton* ok = f.form->addActionButton("OK", "computeButton", ui::ToolWindow::ActionSide::Left);
    EXPECT_EQ(f.form->actionButton(), ok);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_FALSE(ok->autoDefault());
    EXPECT_EQ(panelOrder(*f.form).mid(0, 2), (QStringList{"computeButton", "closeButton"}));

    Frame g;
    g.form->addActionButton("Apply", "applyButton");
    // Without a side the button is appended after everything else, even the hidden Cancel button;
    // with Left it came before Close.
    EXPECT_EQ(panelOrder(*g.form).back(), "applyButton");
}

TEST(AnalysisForm, CopyTakesTheActivePageByItsKind)
{
    Frame f;
    ui::AnalysisForm* form = f.form;
    // The text holds each case of the conversion: the ind tag becomes a tab, br becomes CR LF, the
    // entity becomes a plain less-than sign, and the bare "<6)" is no tag and must survive.
    const QString mini = "<b>Mean</b><ind x=\"80\">1.5<br>p &lt; 0.05<ind x=\"80\">N<6)";
    ui::ReportView* report = form->addReportPage("Report", "reportView");
    report->setText(mini);
    ui::ResultGrid* grid = form->addGridPage("Table", "univarGrid");
    // The size is columns, then rows, and setCell takes the column first. Row 0 is therefore
    // empty, A, empty, which copies as tab, A, tab; row 1 is n, 7, empty, and the empty third
    // column leaves the tab at its end.
    grid->setSize(3, 2);
    grid->setCell(1, 0, "A");
    grid->setCell(0, 1, "n");
    grid->setCell(1, 1, "7");
    auto* plot = new SwatchPlot;
    form->addSidePage("Plot", plot);
    EXPECT_EQ(testutil::control<QTabWidget>(form, "TabControl1")->count(), 3);
    EXPECT_EQ(testutil::control<ui::ReportView>(form, "reportView"), report);

    QClipboard* clipboard = QGuiApplication::clipboard();
    form->TabControl1()->setCurrentIndex(0);
    form->copyButton()->click();
    // The first check ties Copy to the shared converter, the second fixes the exact text, so a
    // change in the converter is noticed as well.
    EXPECT_EQ(clipboard->text().toStdString(), numlib::htmltotext(mini.toStdString()));
    EXPECT_EQ(clipboard->text(), "Mean\t1.5\r\np < 0.05\tN<6)");

    form->TabControl1()->setCurrentIndex(1);
    form->copyButton()->click();
    EXPECT_EQ(clipboard->text(), "\tA\t\r\nn\t7\t\r\n");

    form->TabControl1()->setCurrentIndex(2);
    form->copyButton()->click();
    EXPECT_EQ(clipboard->image().size(), QSize(12, 8));
    EXPECT_EQ(clipboard->image().pixelColor(3, 3), QColor(Qt::red));

    int own = 0;
    form->setCopyAction([&] { ++own; });
    // The image page is still active, so the built-in copy would overwrite this marker. Its
    // survival shows that the window's own action replaces the built-in one and does not run
    // beside it.
    clipboard->setText("unchanged");
    form->copyButton()->click();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(clipboard->text(), "unchanged");
}

TEST(AnalysisForm, CopyWithoutTabsTakesTheWindowsOneSource)
{
    Frame f;
    auto* view = new ui::ReportView(f.form->client());
    f.form->setPageSource(f.form->client(), view);
    // The text is set after the view was registered, so Copy has to read the source at the click.
    view->setText("a<br>b");
    f.form->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\r\nb");
}

TEST(AnalysisForm, BusyStateRefusesClosingAndDisablesComputeControls)
{
    Frame f;
    ui::AnalysisForm* form = f.form;
    auto* recompute = new QPushButton("Recompute", form->client());
    auto* disabledAnyway = new QPushButton("Other", form->client());
    // Disabled before the busy state begins, so that its end must restore the earlier state and
    // not simply enable every registered control.
    disabledAnyway->setEnabled(false);
    form->registerComputeControl(recompute);
    form->registerComputeControl(disabledAnyway);
    form->show();

    form->setBusy(true, ui::AnalysisForm::BusyDisplay::Progress);
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(recompute->isEnabled());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_TRUE(form->progressBar()->isVisible());
    form->setProgress(40);
    EXPECT_EQ(form->progressBar()->value(), 40);
    // A refused close returns false and leaves the window visible. The delete-on-close attribute
    // has no effect then, so the form can still be used below.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    form->setBusy(false);
    EXPECT_TRUE(recompute->isEnabled());
    EXPECT_FALSE(disabledAnyway->isEnabled());
    EXPECT_TRUE(form->closeButton()->isEnabled());
    EXPECT_FALSE(form->progressBar()->isVisible());

    // Without a display argument the animated indicator is shown in place of the progress bar.
    form->setBusy(true);
    EXPECT_TRUE(form->AniIndicator1()->isVisible());
    form->setBusy(false);
    EXPECT_FALSE(form->AniIndicator1()->isVisible());

    QPointer<ui::AnalysisForm> guard(form);
    form->closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST(AnalysisForm, AKeptWindowOnlyHides)
{
    Frame f;
    f.form->setKeepOnClose(true);
    f.form->show();
    QPointer<ui::AnalysisForm> guard(f.form);
    // The close is accepted, unlike in the busy state, but it must post no delete. Sending the
    // deferred deletes next would destroy the form if one had been posted.
    EXPECT_TRUE(f.form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_FALSE(f.form->isVisible());
}

TEST(AnalysisForm, HelpOpensANewOwnedWindowEachTime)
{
    // The owner is held by a unique_ptr so that the test can destroy it midway and watch the help
    // windows go with it.
    auto owner = std::make_unique<QWidget>();
    auto* form = new ui::AnalysisForm(owner.get());
    form->describe({"Sample", "sample.html"});
    form->helpButton()->click();
    form->helpButton()->click();
    const auto helps = form->findChildren<ui::ThelpForm*>();
    ASSERT_EQ(helps.size(), 2);
    std::vector<QPointer<ui::ThelpForm>> guards;
    for (ui::ThelpForm* h : helps) {
        // The address is the help base followed by the page given to describe.
        EXPECT_EQ(h->address(), QString(ui::kHelpBase) + "sample.html");
        EXPECT_EQ(h->windowTitle(), "Help");
        EXPECT_TRUE(h->isVisible());
        EXPECT_TRUE(h->isWindow());
        EXPECT_EQ(h->WebBrowser1()->objectName(), "WebBrowser1");
        guards.emplace_back(h);
    }
    // Deletion runs down the tree, from the owner to the form and on to both help windows, which
    // findChildren found below the form.
    owner.reset();
    for (const auto& g : guards)
        EXPECT_TRUE(g.isNull());
}

// Counts the pages of a PDF from its raw bytes. Returns -1 if the file cannot be opened or does
// not start as a PDF, so a failure cannot pass for an empty document.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    // The shorter pattern also matches the page tree nodes, so these are taken off. With one page
    // and one tree node the counts are 2 and 1, which gives 1.
    return static_cast<int>(data.count("/Type /Page") - data.count("/Type /Pages"));
}

TEST(AnalysisForm, PrintWritesOnePageAndCancelNothing)
{
    QTemporaryDir dir;
    Frame f;
    f.form->addReportPage("Report", "reportView")->setText("<b>Printed</b>");
    f.form->resize(400, 300);
    f.form->show();

    testutil::ScriptedDialogs script;
    const QString pdf = dir.filePath("window.pdf");
    script.expect(DialogKind::Print, true, pdf);
    f.form->printButton()->click();
    EXPECT_EQ(pdfPages(pdf), 1);

    const QString cancelled = dir.filePath("cancelled.pdf");
    // The refused answer still carries a path, so the absent file shows that the refusal itself
    // stopped the job.
    script.expect(DialogKind::Print, false, cancelled);
    f.form->printButton()->click();
    EXPECT_FALSE(QFile::exists(cancelled));

    // A job that cannot start is aborted and its failure shown.
    const QString nowhere = dir.filePath("missing/folder/out.pdf");
    // Two dialogs follow one click: the accepted print dialog, then the error. The folders in the
    // path are never created, so the output cannot be opened.
    script.expect(DialogKind::Print, true, nowhere).expect(DialogKind::Error);
    f.form->printButton()->click();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Printing failed: could not write " + nowhere});
    EXPECT_FALSE(QFile::exists(nowhere));
}

} // namespace
