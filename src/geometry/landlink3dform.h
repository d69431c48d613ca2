#pragma once
// The landmark link editor: one panel per link, each with a list of landmark
// numbers to add from and the link's landmarks in order; every way of closing
// writes the links of at least two landmarks back to the main window.

#include "ui/toolwindow.h"
#include "ui/widgetsfwd.h"

#include <QAbstractListModel>
#include <QFrame>

#include <vector>

class QListView;

namespace geometry {

// The landmark numbers of one link as a list: each row's text and
// Qt::UserRole are its number, and every row has the size `cell` (a view with
// uniform item sizes then lays out a link of any length without measuring
// each row). A whole link is set in one reset, so that it fills its list at once.
class LandmarkList : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<int>& numbers() const { return m_numbers; }
    void setNumbers(std::vector<int> numbers, QSize cell);
    void append(int number);
    void removeAt(int row);

private:
    std::vector<int> m_numbers;
    QSize m_cell;
};

// One link: "Add landmark" over the numbers 1..L, "Delete polygon", and the
// link's landmarks as list items (text and Qt::UserRole the number). In this
// namespace, as another window has a panel class of the same name.
class Tcpanel : public QFrame {
    Q_OBJECT
public:
    Tcpanel(QWidget* parent, int landmarks);

    // The landmark numbers of the items, in order.
    std::vector<int> landmarks() const;
    void addLandmark(int number);
    // Shows the landmarks of a stored link, all in one batch.
    void setLandmarks(std::vector<int> numbers);

    QLabel* addpointLabel = nullptr;
    QComboBox* addpointCombo = nullptr;
    QPushButton* deletebutton = nullptr;
    QListView* listeditor = nullptr;
    int index = 0; // position among the panels, from 1

signals:
    void deleteRequested(Tcpanel* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeCurrent();
    // The size of a row showing a number of up to `characters` characters.
    QSize cellFor(qsizetype characters) const;

    LandmarkList* m_list = nullptr;
    int m_landmarks = 0;
};

} // namespace geometry

class Tlandlink3dForm : public ui::ToolWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Edit landmark lines/polygons", "landlink.html", {545, 400}};
    explicit Tlandlink3dForm(QWidget* owner);

    // Counts the landmarks of the selection (columns div dims) and shows the
    // stored links as panels; a refused selection leaves the window as it was.
    void execute(int dims);
    // Appends one empty panel.
    void addPanel();

    const std::vector<geometry::Tcpanel*>& panels() const { return cpanels; }
    QPushButton* addButton() const { return m_addButton; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void deletePanel(geometry::Tcpanel* panel);

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_addButton = nullptr;
    std::vector<geometry::Tcpanel*> cpanels;
    int N = 0;
    int d = 2;
    int L = 0;
};
