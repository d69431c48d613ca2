/*
 * Keeps copies of graphs and shows each as a thumbnail with its caption. Row i of the list widget
 * and element i of m_basket describe the same graph, so add appends to both and deleteButtonClick
 * removes from both. Loading a file goes through add too, so its graphs join those already
 * present. The Show buttons open a merge window owned by this one and pass it an index, or -1 for
 * all entries; that window reads the entries back through basket().
 */
#include "graph/ui/basketform.h"

#include "graph/core/basketfile.h"
#include "graph/core/grcontext.h"
#include "graph/render/gifwriter.h"
#include "graph/render/pictures.h"
#include "graph/ui/basketmergeform.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/windowregistry.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace graph {

namespace {

// A QPointer turns null by itself when the window is destroyed, so basketForm() then returns null
// and not a dangling pointer.
QPointer<TbasketForm>& currentBasket()
{
    static QPointer<TbasketForm> basket;
    return basket;
}

// Three rows of eight 80 x 80 thumbnails with their captions below.
constexpr int kColumns = 8;
// Sets the least height of the list: 3 * (80 + 18) + 4 = 298 pixels.
constexpr int kRows = 3;
constexpr int kCaptionHeight = 18;
// The window opens as wide as a row of thumbnails.
static_assert(TbasketForm::description.size.width() == kColumns * kThumbnailSize);

// The white fill comes first, so a thumbnail that gives no image still yields a plain white
// square. An image is stretched to the square whatever its aspect ratio.
QIcon thumbnailIcon(const Picture& thumbnail)
{
    QPixmap pixmap(kThumbnailSize, kThumbnailSize);
    pixmap.fill(Qt::white);
    const QImage image = imageFromPicture(thumbnail);
    if (!image.isNull()) {
        QPainter p(&pixmap);
        p.drawImage(QRect(0, 0, kThumbnailSize, kThumbnailSize), image);
    }
    return QIcon(pixmap);
}

} // namespace

TbasketForm* basketForm()
{
    return currentBasket().data();
}

TbasketForm::TbasketForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("basketForm");
    // The newest window takes the place of an earlier one, which lives on but is no longer found
    // through basketForm().
    currentBasket() = this;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(4);

    BitmapSelector1 = ui::named(new QListWidget(this), "BitmapSelector1");
    BitmapSelector1->setViewMode(QListView::IconMode);
    BitmapSelector1->setIconSize(QSize(kThumbnailSize, kThumbnailSize));
    BitmapSelector1->setGridSize(QSize(kThumbnailSize, kThumbnailSize + kCaptionHeight));
    BitmapSelector1->setMovement(QListView::Static);
    BitmapSelector1->setResizeMode(QListView::Adjust);
    BitmapSelector1->setUniformItemSizes(true);
    BitmapSelector1->setSelectionMode(QAbstractItemView::SingleSelection);
    BitmapSelector1->setTextElideMode(Qt::ElideRight);
    BitmapSelector1->setFrameShape(QFrame::NoFrame);
    BitmapSelector1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BitmapSelector1->setMinimumHeight(kRows * (kThumbnailSize + kCaptionHeight) + 4);
    outer->addWidget(BitmapSelector1, 1);

    auto* bottom = new QGridLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    bottom->setHorizontalSpacing(6);
    selectedLabel = ui::named(new QLabel("Selected graphic:", this), "selectedLabel");
    allLabel = ui::named(new QLabel("All graphics:", this), "allLabel");
    showButton = ui::pushButton("Show", "showButton", this);
    deleteButton = ui::pushButton("Delete", "deleteButton", this);
    mergeButton = ui::pushButton("Show merged", "mergeButton", this);
    saveButton = ui::pushButton("Save", "saveButton", this);
    loadButton = ui::pushButton("Load", "loadButton", this);
    closeButton = ui::pushButton("Close", "closeButton", this);
    bottom->addWidget(selectedLabel, 0, 0, 1, 2);
    bottom->addWidget(allLabel, 0, 3, 1, 3);
    bottom->addWidget(showButton, 1, 0);
    bottom->addWidget(deleteButton, 1, 1);
    bottom->setColumnMinimumWidth(2, 24);
    bottom->addWidget(mergeButton, 1, 3);
    bottom->addWidget(saveButton, 1, 4);
    bottom->addWidget(loadButton, 1, 5);
    bottom->setColumnStretch(6, 1);
    bottom->addWidget(closeButton, 1, 7);
    outer->addLayout(bottom);

    connect(showButton, &QPushButton::clicked, this, &TbasketForm::showButtonClick);
    connect(deleteButton, &QPushButton::clicked, this, &TbasketForm::deleteButtonClick);
    connect(mergeButton, &QPushButton::clicked, this, &TbasketForm::mergeButtonClick);
    connect(saveButton, &QPushButton::clicked, this, &TbasketForm::saveButtonClick);
    connect(loadButton, &QPushButton::clicked, this, &TbasketForm::loadButtonClick);
    // Hiding keeps the window and m_basket alive, so the entries are there when it is shown again.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);

    ui::describe(*this, description);
}

TbasketForm::~TbasketForm() = default;

void TbasketForm::add(const grcontext& gr)
{
    BitmapSelector1->setUpdatesEnabled(false);
    // The caption and tooltip come from gr.name at this moment; a later change of the name in the
    // caller's graph does not reach the item.
    auto* item = new QListWidgetItem(thumbnailIcon(gr.thumbnail), QString::fromStdString(gr.name));
    item->setToolTip(item->text());
    BitmapSelector1->addItem(item);
    BitmapSelector1->setUpdatesEnabled(true);
    std::unique_ptr<grcontext> copy;
    // The basket needs a graph of its own, since the caller may clear or free gr afterwards. It
    // goes to the end of m_basket just as the item went to the end of the list, which keeps the
    // two in step.
    copygraph(gr, copy);
    m_basket.push_back(std::move(copy));
}

int TbasketForm::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = BitmapSelector1->selectedItems();
    if (selected.isEmpty())
        return -1;
    return BitmapSelector1->row(selected.constFirst());
}

void TbasketForm::showButtonClick()
{
    const int index = selectedIndex();
    if (m_basket.empty() || index < 0)
        return;
    // Passing this as owner matters: the merge window looks for its basket in its parent first.
    ui::showform<TbasketmergeForm>(this)->execute(index);
}

void TbasketForm::deleteButtonClick()
{
    const int index = selectedIndex();
    if (index < 0 || index >= static_cast<int>(m_basket.size()))
        return;
    // takeItem hands the item over to the caller, hence the delete. The same index must then leave
    // m_basket: after row 1 of three goes, the former row 2 is row 1 in both.
    delete BitmapSelector1->takeItem(index);
    m_basket.erase(m_basket.begin() + index);
}

void TbasketForm::mergeButtonClick()
{
    // The -1 asks for every entry merged. No selection is needed, and an empty basket gives an
    // empty graph.
    ui::showform<TbasketmergeForm>(this)->execute(-1);
}

void TbasketForm::saveButtonClick()
{
    // Basket files have no extension of their own.
    const auto answer = ui::Dialogs::saveFile("Save basket", "All files (*)", QString());
    if (!answer)
        return;
    // These pointers are borrowed from m_basket, which stays unchanged until the bytes are
    // written.
    std::vector<const grcontext*> graphs;
    graphs.reserve(m_basket.size());
    for (const auto& g : m_basket)
        graphs.push_back(g.get());
    const std::string bytes = writebasket(graphs);
    if (const auto failure = writeFileBytes(answer->path, bytes))
        ui::Dialogs::error(*failure);
}

void TbasketForm::loadButtonClick()
{
    const auto path = ui::Dialogs::openFile("Load basket", "All files (*)");
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::Dialogs::error("Cannot open " + QFileInfo(*path).fileName() + ": " + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The view points into bytes, which therefore has to outlive the call.
    BasketReadResult result = readbasket(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    for (auto& g : result.graphs) {
        // A thumbnail that does not decode is shown, and kept, empty.
        if (g->thumbnail && imageFromPicture(g->thumbnail).isNull())
            g->thumbnail = nullptr;
        // add makes its own copy, so the graphs in result are freed on return. Graphs that were
        // read are added even when result also carries an error, which is shown after them.
        add(*g);
    }
    if (!result.error.empty())
        ui::showError(result.error);
}

} // namespace graph
