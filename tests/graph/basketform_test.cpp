// The graphics basket window and the merged view: putting graphs in from a
// preferences window, deleting, files saved and loaded through the dialogs,
// and the merged view's ranges, resizing, copy and settings.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "graph/core/basketfile.h"
#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "graph/render/pictures.h"
#include "graph/ui/basketform.h"
#include "graph/ui/basketmergeform.h"
#include "graphwindows_test.h"
#include "ui/windowregistry.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace graph;
using graphtest::PlotWindow;
using ui::DialogKind;

namespace {

// A drawn graph of a line from (x0, y0) to (x1, y1) with the ranges set to its ends.
void linegraph(GraphHandle& g, double x0, double y0, double x1, double y1)
{
    cleargraph(g);
    addline(g, x0, y0, x1, y1, 1, 0xFF0000FFu, DashStyle::Solid, 1);
    g.xscalestart = x0;
    g.xscaleend = x1;
    g.yscalestart = y0;
    g.yscaleend = y1;
    setscale(g);
    drawgraph(g);
}

void select(TbasketForm& basket, int row)
{
    basket.BitmapSelector1->clearSelection();
    if (row >= 0)
        basket.BitmapSelector1->item(row)->setSelected(true);
}

TbasketmergeForm* mergedView(TbasketForm& basket)
{
    for (auto* w : basket.findChildren<TbasketmergeForm*>(Qt::FindDirectChildrenOnly))
        return w;
    return nullptr;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(BasketForm, PutInBasketShowDeleteAndFiles)
{
    testutil::ScriptedDialogs dialogs;
    TbasketForm basket;
    EXPECT_EQ(basketForm(), &basket);
    EXPECT_EQ(basket.windowTitle(), "Graphic basket");
    EXPECT_EQ(basket.size(), QSize(640, 385));
    EXPECT_EQ(basket.selectedLabel->text(), "Selected graphic:");
    EXPECT_EQ(basket.allLabel->text(), "All graphics:");
    for (const char* name : {"showButton", "deleteButton", "mergeButton", "saveButton", "loadButton", "closeButton"})
        EXPECT_NO_THROW(testutil::control<QPushButton>(basket, name)) << name;
    EXPECT_EQ(basket.BitmapSelector1->objectName(), "BitmapSelector1");

    PlotWindow w(420, 320);
    w.grc->name = "first";
    linegraph(*w.grc, 0, 0, 1, 1);
    // Cancel changes nothing; OK renames the graph and adds a copy.
    dialogs.expect(DialogKind::TextInput, false);
    w.pref()->basketButton->click();
    EXPECT_TRUE(basket.basket().empty());
    dialogs.expect(DialogKind::TextInput, true, "Rising line");
    w.pref()->basketButton->click();
    const ui::DialogRecord& asked = dialogs.records().back();
    EXPECT_EQ(asked.caption, "Add to basket");
    EXPECT_EQ(asked.text, "Name of graphic:");
    EXPECT_EQ(asked.value, "first");
    EXPECT_EQ(w.grc->name, "Rising line");
    ASSERT_EQ(basket.basket().size(), 1u);
    ASSERT_EQ(basket.BitmapSelector1->count(), 1);
    EXPECT_EQ(basket.BitmapSelector1->item(0)->text(), "Rising line");
    const QImage icon =
        basket.BitmapSelector1->item(0)->icon().pixmap(80, 80).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(icon, imageFromPicture(w.grc->thumbnail).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(basket.basket()[0]->grobjects.size(), 1u);
    // The basket holds a copy: the graph may change and go.
    linegraph(*w.grc, 100, 0, 200, 5);
    dialogs.expect(DialogKind::TextInput, true, "Far line");
    w.pref()->basketButton->click();
    dialogs.expect(DialogKind::TextInput, true, "Third");
    w.pref()->basketButton->click();
    freegraph(w.grc);
    ASSERT_EQ(basket.basket().size(), 3u);
    EXPECT_EQ(basket.basket()[0]->xscaleend, 1);

    // Show and Delete need a selection.
    select(basket, -1);
    basket.showButton->click();
    EXPECT_EQ(mergedView(basket), nullptr);
    basket.deleteButton->click();
    EXPECT_EQ(basket.basket().size(), 3u);
    select(basket, 2);
    basket.deleteButton->click();
    ASSERT_EQ(basket.basket().size(), 2u);
    EXPECT_EQ(basket.BitmapSelector1->count(), 2);
    EXPECT_EQ(basket.basket()[1]->name, "Far line");

    // Save, then load twice: the graphs come after those already there.
    QTemporaryDir dir;
    const QString path = dir.filePath("basket");
    dialogs.expect(DialogKind::SaveFile, true, path);
    basket.saveButton->click();
    const QByteArray saved = readAll(path);
    for (int k = 0; k < 2; ++k) {
        dialogs.expect(DialogKind::OpenFile, true, path);
        basket.loadButton->click();
    }
    ASSERT_EQ(basket.basket().size(), 6u);
    EXPECT_EQ(basket.BitmapSelector1->item(5)->text(), "Far line");
    EXPECT_EQ(basket.basket()[4]->xscaleend, 1);
    EXPECT_FALSE(basket.BitmapSelector1->item(4)->icon().isNull());
    // Saving again repeats the same graphs byte for byte.
    dialogs.expect(DialogKind::SaveFile, true, dir.filePath("again"));
    basket.saveButton->click();
    const QByteArray again = readAll(dir.filePath("again"));
    EXPECT_EQ(again.mid(2), saved.mid(2).repeated(3));

    // A file cut short: the graphs before the fault stay, the message names it.
    QFile cut(dir.filePath("cut"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(saved.left(saved.size() - 3));
    cut.close();
    dialogs.expect(DialogKind::OpenFile, true, dir.filePath("cut"));
    dialogs.expect(DialogKind::Error);
    basket.loadButton->click();
    EXPECT_EQ(basket.basket().size(), 7u);
    EXPECT_TRUE(dialogs.texts(DialogKind::Error).constLast().startsWith("Cannot read the basket file: "));

    // A thumbnail that is no picture becomes an empty one.
    grcontext broken;
    broken.name = "broken";
    auto junk = std::make_shared<PictureData>();
    junk->png = {1, 2, 3};
    broken.thumbnail = junk;
    const std::string bytes = writebasket({&broken});
    QFile junkFile(dir.filePath("junk"));
    ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
    junkFile.write(bytes.data(), static_cast<qint64>(bytes.size()));
    junkFile.close();
    dialogs.expect(DialogKind::OpenFile, true, dir.filePath("junk"));
    basket.loadButton->click();
    ASSERT_EQ(basket.basket().size(), 8u);
    EXPECT_FALSE(basket.basket().back()->thumbnail);

    // A file that cannot be written: its reason.
    dialogs.expect(DialogKind::SaveFile, true, "/nonexistent-folder/basket");
    dialogs.expect(DialogKind::Error);
    basket.saveButton->click();
    EXPECT_TRUE(dialogs.texts(DialogKind::Error).constLast().startsWith("Cannot write basket"));
}

TEST(BasketForm, EmptyBasketSavesTwoBytes)
{
    testutil::ScriptedDialogs dialogs;
    TbasketForm basket;
    QTemporaryDir dir;
    dialogs.expect(DialogKind::SaveFile, true, dir.filePath("empty"));
    basket.saveButton->click();
    EXPECT_EQ(readAll(dir.filePath("empty")), QByteArray("\x02\x00", 2));
    dialogs.expect(DialogKind::OpenFile, true, dir.filePath("empty"));
    basket.loadButton->click();
    EXPECT_TRUE(basket.basket().empty());
    // The dialogs offer every file: basket files have no extension.
    EXPECT_EQ(dialogs.records()[0].text, "All files (*)");
}

TEST(MergedView, EntriesSingleAndMerged)
{
    testutil::ScriptedDialogs dialogs;
    TbasketForm basket;
    basket.mergeButton->click();
    TbasketmergeForm* view = mergedView(basket);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Merged basket graphics");
    EXPECT_EQ(view->size(), QSize(540, 400));
    EXPECT_EQ(view->Panel1->height(), 40);
    EXPECT_EQ(view->Panel2->width(), 148);
    EXPECT_FALSE(view->helpButton()->isVisible());
    QStringList buttons;
    for (QPushButton* b : view->Panel1->findChildren<QPushButton*>())
        if (!b->isHidden())
            buttons << b->text();
    for (const char* b : {"Close", "Copy", "Graph settings", "Print"})
        EXPECT_TRUE(buttons.contains(b)) << b;
    // An empty basket: an empty frame with the ranges of a new graph.
    ASSERT_NE(view->graph(), nullptr);
    EXPECT_EQ(view->graph()->xscalestart, 0);
    EXPECT_EQ(view->graph()->xscaleend, 1);
    EXPECT_EQ(view->graph()->yscaleend, 1);
    EXPECT_TRUE(view->graph()->grobjects.empty());

    PlotWindow w(420, 320);
    linegraph(*w.grc, 0, 0, 1, 1);
    w.grc->penwidth = 2;
    w.grc->symbolsize = 3;
    basket.add(*w.grc);
    linegraph(*w.grc, 100, 0.5, 200, 3);
    basket.add(*w.grc);

    // Merged: one x axis over both entries, nicely rounded.
    basket.mergeButton->click();
    EXPECT_EQ(mergedView(basket), view) << "one merged view at a time";
    GraphHandle* g = view->graph();
    ASSERT_EQ(g->grobjects.size(), 2u);
    EXPECT_LE(g->xscalestart, 0);
    EXPECT_GE(g->xscaleend, 200);
    EXPECT_LE(g->yscalestart, 0);
    EXPECT_GE(g->yscaleend, 3);

    // One entry: its ranges exactly and its settings.
    select(basket, 1);
    basket.showButton->click();
    g = view->graph();
    EXPECT_EQ(g->xscalestart, 100);
    EXPECT_EQ(g->xscaleend, 200);
    EXPECT_EQ(g->yscalestart, 0.5);
    EXPECT_EQ(g->yscaleend, 3);
    select(basket, 0);
    basket.showButton->click();
    g = view->graph();
    EXPECT_EQ(g->xscaleend, 1);
    EXPECT_EQ(g->penwidth, 2);
    EXPECT_EQ(g->symbolsize, 3);
    // An index beyond the basket: an empty graph.
    view->execute(7);
    EXPECT_TRUE(view->graph()->grobjects.empty());
    EXPECT_EQ(view->graph()->xscaleend, 1);

    // Resizing redraws at the new size; a zero height changes nothing.
    basket.mergeButton->click();
    g = view->graph();
    QApplication::processEvents();
    const QSize before = view->PaintBox1->image().size();
    view->resize(700, 500);
    QApplication::processEvents();
    EXPECT_NE(view->PaintBox1->image().size(), before);
    EXPECT_EQ(view->PaintBox1->image().size(), view->PaintBox1->size());
    EXPECT_EQ(g->bitmapwidth, view->PaintBox1->width());
    const QImage shown = view->PaintBox1->image();
    view->PaintBox1->resize(view->PaintBox1->width(), 0);
    EXPECT_EQ(view->PaintBox1->image(), shown);

    // Copy puts the bitmap on the clipboard.
    QGuiApplication::clipboard()->clear();
    view->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              view->PaintBox1->image().convertToFormat(QImage::Format_RGB32));

    // Graph settings opens the view's own preferences window.
    graph::registerGraphWindows();
    basket.mergeButton->click();
    view->graphsetButton()->click();
    ASSERT_TRUE(view->graph()->prefForm);
    EXPECT_TRUE(view->graph()->prefForm->isVisible());
    EXPECT_EQ(view->graph()->prefForm->parentWidget(), view);

    // Closing frees the view; the basket stays.
    QPointer<TbasketmergeForm> guard(view);
    view->closeButton()->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    EXPECT_EQ(basket.basket().size(), 2u);
}
