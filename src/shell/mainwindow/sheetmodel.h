#pragma once
// The table model of the data sheet over the document's sheet store: model
// row i and column j are grid row i + 1 and column j + 1; grid row 0 and
// column 0 are the header views. Every answer is read from the store per
// cell, in constant time; nothing is kept per cell.

#include "shell/document/sheet.h"

#include <QAbstractTableModel>

namespace shell {
class Document;
}

class SheetModel : public QAbstractTableModel, private shell::SheetListener {
    Q_OBJECT
public:
    enum Role {
        IconNameRole = Qt::UserRole + 1, // horizontal header: the type icon's name ("b_blue"), or empty
    };

    explicit SheetModel(shell::Document& doc, QObject* parent = nullptr);
    ~SheetModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display: the shown text; Edit: the stored text; Background: the
    // attribute tint and the colour-cell swatch.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Display: the shown names; Decoration and IconNameRole: the column-type icon.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes an edited text (Edit role) into a cell the user may edit and
    // reports the finished edit with cellEdited, also when the text is unchanged.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    static int gridCol(const QModelIndex& index) { return index.column() + 1; }
    static int gridRow(const QModelIndex& index) { return index.row() + 1; }
    QModelIndex cellIndex(int col, int row) const { return index(row - 1, col - 1); }

signals:
    // The user finished editing cell (col, row); the sheet holds its text.
    void cellEdited(int col, int row);

private:
    void sheetChanged(const shell::SheetChange& change) override;

    shell::Document& m_doc;
    int m_rows = 0; // counts as the views last heard them
    int m_cols = 0;
};
