/*
 * Edits the colours and symbols of sheet rows through a table of groups, and loads the images used
 * as symbols. execute reads the selection into arr and condenses it into m_groups, which is the
 * working copy: edits and the auto buttons change m_groups, the grid is redrawn or adjusted from
 * it, and updateGrid writes the row cells to the document. Value colours go straight from arr to
 * the document. Before a write m_revision is asked whether the data changed, and after it the new
 * state is noted, so the form does not react to its own writes.
 */
#include "shell/datatools/rowcolsymform.h"

#include "base/colors.h"
#include "shell/document/celltexts.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/document/sheetdisplay.h"
#include "shell/document/sheetlayout.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/qstrings.h"
#include "ui/mainservices.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>

namespace {

QIcon swatch(std::uint32_t argb)
{
    QPixmap pm(14, 14);
    pm.fill(QColor::fromRgba(argb));
    QPainter p(&pm);
    p.setPen(Qt::gray);
    // Qt draws an outline one pixel beyond the given width and height, so 13 puts the border on
    // the edge of the 14-pixel square.
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

// Editors of the group table: the named colours in a combo box for colour
// cells (none while the alternative selector is on: a double click opens the
// colour dialog), the symbol names for symbol cells.
class SymGridDelegate : public QStyledItemDelegate {
public:
    SymGridDelegate(QObject* parent, QCheckBox* alternative) : QStyledItemDelegate(parent), m_alternative(alternative)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Without an editor, Qt leaves the double click to the form's cellDoubleClicked handler,
        // which opens the colour dialog.
        if (index.column() == 1 && m_alternative->isChecked())
            return nullptr;
        auto* combo = ui::named(new QComboBox(parent), "cellCombo");
        if (index.column() == 1) {
            // The colour value is attached to the item, so that setModelData can store it without
            // parsing the name.
            for (const base::NamedColor& c : base::namedColors())
                combo->addItem(swatch(c.argb), ui::toQString(c.name), QVariant::fromValue<quint32>(c.argb));
        } else {
            for (std::string_view s : shell::kSymbolEditorItems)
                combo->addItem(ui::toQString(s));
        }
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString text = index.data().toString();
        // Colour names match without regard to case, while symbol names must match exactly.
        int k = combo->findText(text,
                                index.column() == 1 ? Qt::MatchFixedString : Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A text outside the list, such as a colour picked in the dialog, is added on top with its
        // stored colour. Otherwise closing the editor without a choice would replace it with
        // another entry.
        if (k < 0) {
            combo->insertItem(0, text, index.data(Qt::UserRole));
            k = 0;
        }
        combo->setCurrentIndex(k);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        if (index.column() == 1) {
            // The colour travels with the text; only the text's change is announced.
            const auto argb = combo->currentData().value<quint32>();
            // The colour is stored before the text because the text's change runs
            // symGridCellEditDone, which reads the stored colour first.
            const QSignalBlocker block(model);
            model->setData(index, QVariant::fromValue<quint32>(argb), Qt::UserRole);
        }
        model->setData(index, combo->currentText(), Qt::EditRole);
    }

private:
    QCheckBox* m_alternative;
};

} // namespace

TrowcolsymForm::TrowcolsymForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setObjectName("rowcolsymForm");
    copyButton()->hide();
    printButton()->hide();
    helpButton()->hide();

    auto* layout = new QHBoxLayout;
    client()->layout()->addItem(layout);
    auto* left = new QVBoxLayout;
    auto* title = ui::named(new QLabel("Set color and symbol according to group", client()), "titleLabel");
    left->addWidget(title);
    symGrid = ui::named(new QTableWidget(0, 3, client()), "symGrid");
    symGrid->setHorizontalHeaderLabels({"Group", "Color", "Symbol"});
    symGrid->verticalHeader()->hide();
    symGrid->horizontalHeader()->setStretchLastSection(true);
    symGrid->setColumnWidth(0, 90);
    symGrid->setColumnWidth(1, 90);
    symGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    symGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed);
    left->addWidget(symGrid, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    colorCheck = ui::checkBox("Alternative color selector", "colorCheck", client());
    autocolorButton = ui::pushButton("Auto colors", "autocolorButton", client());
    schemeCombo = ui::comboBox("schemeCombo", shell::kRowColorSchemes, client());
    colscaleButton = ui::pushButton("Value colors", "colscaleButton", client());
    colorCombo = ui::comboBox("colorCombo", shell::kRowColorScales, client());
    autosymbolButton = ui::pushButton("Auto symbols", "autosymbolButton", client());
    keepcolCheck = ui::checkBox("Keep row colors", "keepcolCheck", client());
    keepsymCheck = ui::checkBox("Keep row symbols", "keepsymCheck", client());
    right->addWidget(colorCheck);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(autocolorButton);
    autoRow->addWidget(schemeCombo);
    right->addLayout(autoRow);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(colscaleButton);
    scaleRow->addWidget(colorCombo);
    right->addLayout(scaleRow);
    right->addWidget(autosymbolButton);
    right->addWidget(keepcolCheck);
    right->addWidget(keepsymCheck);
    right->addWidget(new QLabel("Load image symbol", client()));
    auto* panel2 = ui::named(new QWidget(client()), "Panel2");
    auto* images = new QGridLayout(panel2);
    images->setContentsMargins(0, 0, 0, 0);
    // Image slots are numbered from 1, and the buttons fill two columns: k = 5 lands in grid row
    // 2, column 0. The handler captures k by value, since the loop variable is gone by the time of
    // a click.
    for (int k = 1; k <= 8; ++k) {
        QPushButton* b =
            ui::pushButton(QStringLiteral("Image %1").arg(k), QStringLiteral("imageButton%1").arg(k), panel2);
        b->setProperty("tag", k);
        b->setIconSize(QSize(16, 16));
        images->addWidget(b, (k - 1) / 2, (k - 1) % 2);
        imageButtons[static_cast<std::size_t>(k)] = b;
        connect(b, &QPushButton::clicked, this, [this, k] {
            if (const auto file =
                    ui::Dialogs::openFile("Open image", "Images|*.png;*.jpg;*.jpeg;*.bmp;*.gif|All files|*.*"))
                openImage(*file, k);
        });
    }
    right->addWidget(panel2);
    right->addStretch(1);
    layout->addLayout(right);

    // The grid does not take ownership of a delegate, so making the grid its parent is what frees
    // it.
    symGrid->setItemDelegate(new SymGridDelegate(symGrid, colorCheck));
    // itemChanged also fires for changes made by code, so the methods that fill cells block the
    // grid's signals. Rows are passed on counted from 1.
    connect(symGrid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { symGridCellEditDone(item->row() + 1, item->column()); });
    connect(symGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (c != 1 || !colorCheck->isChecked() || r >= static_cast<int>(m_groups.size()))
            return;
        const QColor chosen =
            QColorDialog::getColor(QColor::fromRgba(m_groups[static_cast<std::size_t>(r)].color), this);
        // Cancelling the dialog gives an invalid colour, and the group then stays as it was.
        if (!chosen.isValid())
            return;
        m_groups[static_cast<std::size_t>(r)].color = chosen.rgba();
        fillGrid();
        updateGrid();
    });
    connect(autocolorButton, &QPushButton::clicked, this, &TrowcolsymForm::autocolorButtonClick);
    connect(autosymbolButton, &QPushButton::clicked, this, &TrowcolsymForm::autosymbolButtonClick);
    connect(colscaleButton, &QPushButton::clicked, this, &TrowcolsymForm::colscaleButtonClick);
    connect(keepcolCheck, &QCheckBox::toggled, this, &TrowcolsymForm::keepcolCheckChange);
    connect(keepsymCheck, &QCheckBox::toggled, this, &TrowcolsymForm::keepsymCheckChange);
    describe(description);
}

TrowcolsymForm::~TrowcolsymForm() = default;

// Also serves as the reload when the sheet has changed under the window: the table is rebuilt from
// the rows, which drops what it held before.
void TrowcolsymForm::execute()
{
    run(ui::selection(ui::fetch::arrayAcceptingEmpty, ui::keeping(ui::noRefusal)), ui::asIs,
        [this](ui::Kept<numlib::TmyarrayP> kept) {
            // arr is set by this call, so the group table can be built just after it and not
            // earlier.
            m_revision.keep(std::move(kept.record), arr);
            m_groups = shell::rowGroups(*arr);
            fillGrid();
            showImages();
            // The boxes may already be ticked on a reload, so the auto buttons are brought in line
            // with them here.
            keepcolCheckChange();
            keepsymCheckChange();
        });
}

void TrowcolsymForm::fillGrid()
{
    // Without the block, placing the items would announce changes, and symGridCellEditDone would
    // write to the document while the grid is half filled.
    const QSignalBlocker block(symGrid);
    symGrid->setRowCount(static_cast<int>(m_groups.size()));
    for (int g = 0; g < static_cast<int>(m_groups.size()); ++g) {
        const shell::RowGroup& group = m_groups[static_cast<std::size_t>(g)];
        auto* label = new QTableWidgetItem(ui::toQString(group.label));
        // Leaving out the editable flag makes the label read-only.
        label->setFlags(Qt::ItemIsEnabled);
        symGrid->setItem(g, 0, label);
        auto* color = new QTableWidgetItem(ui::toQString(base::colorToText(group.color)));
        // The exact colour is kept beside its text, for the editor and for symGridCellEditDone.
        color->setData(Qt::UserRole, QVariant::fromValue<quint32>(group.color));
        color->setBackground(QColor::fromRgba(group.color));
        color->setForeground(base::darkSwatch(group.color) ? Qt::white : Qt::black);
        symGrid->setItem(g, 1, color);
        symGrid->setItem(g, 2, new QTableWidgetItem(ui::toQString(group.symbol)));
    }
}

// The images belong to the main window and not to this form, so the icons are fetched again at
// every load. A null image clears the icon.
void TrowcolsymForm::showImages()
{
    const ui::MainServices* main = ui::mainForm();
    for (int k = 1; k <= 8; ++k) {
        const QImage img = main->symbolImage(k);
        imageButtons[static_cast<std::size_t>(k)]->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    }
}

// Takes a finished cell edit into m_groups, writes the accepted form back into the cell and then
// updates the sheet. The row counts from 1; column 1 is the colour and column 2 the symbol, and
// label cells are ignored.
void TrowcolsymForm::symGridCellEditDone(int row, int col)
{
    if (row < 1 || row > static_cast<int>(m_groups.size()) || (col != 1 && col != 2))
        return;
    shell::RowGroup& group = m_groups[static_cast<std::size_t>(row - 1)];
    QTableWidgetItem* item = symGrid->item(row - 1, col);
    if (col == 1) {
        // The colour cell's text becomes the name of its new colour.
        const QVariant data = item->data(Qt::UserRole);
        // The stored colour wins over the text, which is parsed just when no colour is attached.
        group.color = data.isValid() ? data.value<quint32>() : base::colorFromText(item->text().toStdString());
    } else {
        // The name goes through validsymbol before it is kept, and the cell is then set to the
        // result, so grid and table agree.
        group.symbol = std::string(shell::validsymbol(item->text().toStdString()));
    }
    {
        // The edited cell shows the name of its new colour on that colour.
        const QSignalBlocker block(symGrid);
        if (col == 1) {
            item->setText(ui::toQString(base::colorToText(group.color)));
            item->setBackground(QColor::fromRgba(group.color));
            item->setForeground(base::darkSwatch(group.color) ? Qt::white : Qt::black);
        } else {
            item->setText(ui::toQString(group.symbol));
        }
    }
    updateGrid();
}

bool TrowcolsymForm::dataUnchanged()
{
    // On a change the selection is read again and false is returned. The caller must then stop,
    // because arr and m_groups may have been replaced and its action was meant for the old data.
    if (!m_revision.changed())
        return true;
    execute();
    return false;
}

void TrowcolsymForm::commit(std::vector<shell::CellText> cells)
{
    shell::Document& doc = ui::mainForm()->document();
    shell::commitCellTexts(doc, std::move(cells));
    // Noted after the write, so that the form's own change is not taken for one from outside,
    // which would reload the table on the next action.
    m_revision.note();
}

void TrowcolsymForm::updateGrid()
{
    // arr is tested first because the form has nothing to compare or write before a selection was
    // read. The write covers the rows of every group, not just the one edited.
    if (!arr || !dataUnchanged())
        return;
    commit(shell::rowGroupCells(*arr, m_groups, keepcolCheck->isChecked(), keepsymCheck->isChecked()));
}

void TrowcolsymForm::autocolorButtonClick()
{
    if (!arr)
        return;
    const std::vector<std::uint32_t> colours =
        shell::autoColors(static_cast<int>(m_groups.size()), schemeCombo->currentIndex());
    // autoColors returns one colour per group, so the index stays within the list.
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        m_groups[g].color = colours[g];
    // The grid is redrawn from m_groups with its signals blocked, and the sheet is then written
    // once for all groups.
    fillGrid();
    updateGrid();
}

void TrowcolsymForm::autosymbolButtonClick()
{
    if (!arr)
        return;
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        m_groups[g].symbol = shell::autoSymbol(static_cast<int>(g) + 1);
    fillGrid();
    updateGrid();
}

void TrowcolsymForm::colscaleButtonClick()
{
    if (!arr || !dataUnchanged())
        return;
    // These colours bypass m_groups, so the table goes on showing the group colours, and "Keep row
    // colors" is not consulted. A later table edit writes the group colours over them unless that
    // box is ticked.
    std::vector<shell::CellText> cells = shell::valueColorCells(*arr, colorCombo->currentIndex());
    // An empty list means that no row has a value to colour by, and the document is then left
    // alone.
    if (cells.empty())
        return;
    commit(std::move(cells));
}

void TrowcolsymForm::keepcolCheckChange()
{
    // This disables the button alone; colour cells in the table can still be edited, but
    // updateGrid leaves the row colours out while the box is ticked.
    autocolorButton->setEnabled(!keepcolCheck->isChecked());
}

void TrowcolsymForm::keepsymCheckChange()
{
    autosymbolButton->setEnabled(!keepsymCheck->isChecked());
}

void TrowcolsymForm::openImage(const QString& fname, int num)
{
    // The number indexes the document's names and the button array, so it is checked before either
    // is used.
    if (num < 1 || num > 8)
        return;
    ui::MainServices* main = ui::mainForm();
    const auto k = static_cast<std::size_t>(num);
    // The image names are saved with the document, so a changed one is a change to save.
    const std::string before = main->document().symbitmapnames[k];
    QImage img;
    const QString refusal = ui::openImageFile(fname, img);
    // An empty refusal means that the image was read. Image and file name are set or cleared
    // together, so a slot does not keep the name of an image it no longer shows.
    if (refusal.isEmpty()) {
        main->setSymbolImage(num, img);
        main->document().symbitmapnames[k] = fname.toStdString();
    } else {
        // The slot is emptied, so that the sheet shows what the file will store.
        main->setSymbolImage(num, QImage());
        main->document().symbitmapnames[k].clear();
        ui::Dialogs::error(refusal);
    }
    // Compared after both outcomes, since a failed load can also change the name by clearing it.
    // Loading the same path again does not mark the document as changed.
    if (main->document().symbitmapnames[k] != before)
        main->document().dirtyflag = true;
    QPushButton* button = imageButtons[k];
    // Repainting is held back while the icon is swapped.
    button->setUpdatesEnabled(false);
    button->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    button->setUpdatesEnabled(true);
}
