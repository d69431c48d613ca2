/*
 * Lets the user edit landmark links in a scrolling column with one panel for each link. execute
 * rebuilds the panels from the main window's links, each panel keeps its numbers in a LandmarkList
 * model, and closing the window writes the lists back. Edits stay in the panels until then. The
 * order of cpanels sets each panel's index, its place on screen and the order of the links written
 * back, so these must change together.
 */
#include "geometry/landlink3dform.h"

#include "geometry/landlink3d.h"
#include "ui/controls.h"
#include "ui/mainservices.h"
#include "ui/run.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QFontMetrics>
#include <QStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A panel is 48 pixels high and the next starts 50 below its top, which leaves a gap of 2.
constexpr int kPanelHeight = 48;
constexpr int kPanelStep = 50;

} // namespace

namespace geometry {

Tcpanel::Tcpanel(QWidget* parent, int landmarks) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    addpointLabel = ui::named(new QLabel("Add landmark", this), "addpointLabel");
    addpointLabel->move(4, 2);
    addpointCombo = ui::named(new QComboBox(this), "addpointCombo");
    QStringList numbers;
    numbers.reserve(landmarks);
    for (int i = 1; i <= landmarks; ++i)
        numbers << QString::number(i);
    addpointCombo->addItems(numbers);
    // No number is chosen at first, so that landmark 1 can be the first one added.
    addpointCombo->setCurrentIndex(-1);
    addpointCombo->setGeometry(4, 20, 100, 24);
    // Entry 0 stands for landmark 1, and an index of -1 means no choice and adds nothing. The
    // connection is made after the list is filled, because filling it selects the first entry and
    // would call addLandmark before m_list exists.
    connect(addpointCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            addLandmark(i + 1);
    });
    deletebutton = ui::pushButton("Delete polygon", "deletebutton", this);
    deletebutton->setGeometry(120, 12, 120, 25);
    // The panel only asks to be deleted; the window removes it, since cpanels and the layout must
    // change as well.
    connect(deletebutton, &QPushButton::clicked, this, [this] { emit deleteRequested(this); });
    m_landmarks = landmarks;
    m_list = new LandmarkList(this);
    listeditor = ui::named(new QListView(this), "listeditor");
    listeditor->setModel(m_list);
    listeditor->setGeometry(260, 4, 250, 40);
    listeditor->setFlow(QListView::LeftToRight);
    listeditor->setWrapping(true);
    // Every row is as large as the widest number the panel can show, so a
    // long link is laid out without measuring each row.
    listeditor->setUniformItemSizes(true);
    listeditor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see the Delete key while the list has the focus.
    listeditor->installEventFilter(this);
    auto* remove = new QAction("Remove", listeditor);
    remove->setObjectName("removeAction");
    listeditor->addAction(remove);
    listeditor->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(remove, &QAction::triggered, this, &Tcpanel::removeCurrent);
    // This comes last because cellFor measures with the font and style of listeditor. The empty
    // list still sets a cell size from the landmark count, ready for numbers added later.
    setLandmarks({});
}

int LandmarkList::rowCount(const QModelIndex& parent) const
{
    // Items in a flat list have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_numbers.size());
}

QVariant LandmarkList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int number = m_numbers[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole)
        return QString::number(number);
    if (role == Qt::UserRole)
        return number;
    // Without a valid cell size the answer is empty, and the view measures the item itself.
    if (role == Qt::SizeHintRole && m_cell.isValid())
        return m_cell;
    return {};
}

void LandmarkList::setNumbers(std::vector<int> numbers, QSize cell)
{
    // Numbers and cell size change inside one reset, so the view never pairs new numbers with the
    // old size.
    beginResetModel();
    m_numbers = std::move(numbers);
    m_cell = cell;
    endResetModel();
}

void LandmarkList::append(int number)
{
    const int row = rowCount();
    // The new row's index is the old count, so it must be taken before the number is added. A
    // number already present is accepted again, which lets a link return to its start.
    beginInsertRows({}, row, row);
    m_numbers.push_back(number);
    endInsertRows();
}

void LandmarkList::removeAt(int row)
{
    // A bad row must leave before beginRemoveRows, which announces a removal that then has to take
    // place.
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_numbers.erase(m_numbers.begin() + row);
    endRemoveRows();
}

std::vector<int> Tcpanel::landmarks() const
{
    return m_list->numbers();
}

void Tcpanel::addLandmark(int number)
{
    m_list->append(number);
}

void Tcpanel::setLandmarks(std::vector<int> numbers)
{
    // The longest text is that of the largest or of the smallest number.
    qsizetype longest = QString::number(m_landmarks).size();
    // A link may hold numbers larger than the present landmark count: with 9 landmarks and the
    // link 3, 12 the longest text has 2 characters. The smallest number matters only when a minus
    // sign makes it longer. An empty link has no elements to compare.
    if (!numbers.empty()) {
        const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
        longest = std::max({longest, QString::number(*low).size(), QString::number(*high).size()});
    }
    m_list->setNumbers(std::move(numbers), cellFor(longest));
}

QSize Tcpanel::cellFor(qsizetype characters) const
{
    // As wide as the longest number, a character to spare, with the item's
    // text margins on each side.
    const QFontMetrics metrics(listeditor->font());
    const int margin = listeditor->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, listeditor) + 1;
    const QString widest(characters + 1, QChar('0'));
    return QSize(metrics.horizontalAdvance(widest) + 2 * margin, metrics.height() + 2);
}

void Tcpanel::removeCurrent()
{
    // The current index is invalid when no item is current, and then nothing is removed.
    const QModelIndex current = listeditor->currentIndex();
    if (current.isValid())
        m_list->removeAt(current.row());
}

bool Tcpanel::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the Delete key from the list itself; other events pass to the base
    // class.
    if (watched == listeditor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeCurrent();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace geometry

Tlandlink3dForm::Tlandlink3dForm(QWidget* owner) : ui::ToolWindow(owner)
{
    describe(description);
    closeButton()->setText("Update and close");
    m_addButton = addActionButton("Add line/polygon", "addButton", ActionSide::Left);
    connect(m_addButton, &QPushButton::clicked, this, &Tlandlink3dForm::addPanel);

    ScrollBox1 = ui::named(new QScrollArea(this), "ScrollBox1");
    m_content = new QWidget;
    m_content->setObjectName("ScrollBox1Content");
    // The scroll area does not resize its widget by default, so the scroll range follows the size
    // that addPanel and deletePanel give m_content.
    ScrollBox1->setWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(bottomPanel());
}

void Tlandlink3dForm::execute(int dims)
{
    // Reading the selection first means that a failed fetch leaves the existing panels as they
    // are.
    const numlib::TmyarrayP fetched = ui::readSelection(ui::fetch::array);
    if (!fetched)
        return;
    for (geometry::Tcpanel* panel : cpanels)
        delete panel;
    cpanels.clear();
    // N and L must be set before addPanel runs, since it places a panel by N and offers the
    // landmarks 1..L.
    N = 0;
    d = dims;
    L = geometry::landlink3d::landmarkCount(fetched->numcolumns, d);
    for (const auto& link : ui::mainForm()->landmarkpolygons()) {
        addPanel();
        cpanels.back()->setLandmarks(link);
    }
    show();
}

void Tlandlink3dForm::addPanel()
{
    ++N;
    auto* panel = new geometry::Tcpanel(m_content, L);
    panel->setObjectName("cpanel");
    panel->index = N;
    panel->setGeometry(2, (N - 1) * kPanelStep + 4, 520, kPanelHeight);
    // A child added to a parent that is already visible stays hidden until it is shown.
    panel->show();
    connect(panel, &geometry::Tcpanel::deleteRequested, this, &Tlandlink3dForm::deletePanel);
    cpanels.push_back(panel);
    m_content->resize(526, N * kPanelStep + 8);
}

void Tlandlink3dForm::deletePanel(geometry::Tcpanel* panel)
{
    // The panel goes after its button's click has been handled.
    QTimer::singleShot(0, this, [this, panel] {
        // The panel may already be gone when the timer fires, for instance after a rebuild by
        // execute. The search compares only the pointer, and the panel is touched only if it is
        // found.
        const auto it = std::find(cpanels.begin(), cpanels.end(), panel);
        if (it == cpanels.end())
            return;
        cpanels.erase(it);
        delete panel;
        // Closes the gap: when the second of three panels goes, the third moves from 104 to 54 and
        // gets index 2.
        for (std::size_t p = 0; p < cpanels.size(); ++p) {
            cpanels[p]->index = static_cast<int>(p) + 1;
            cpanels[p]->move(2, static_cast<int>(p) * kPanelStep + 4);
        }
        N = static_cast<int>(cpanels.size());
        m_content->resize(526, N * kPanelStep + 8);
    });
}

void Tlandlink3dForm::closeEvent(QCloseEvent* event)
{
    // Without a main window the lists are not written, but the window still closes. keptLinks
    // drops lists of fewer than two landmarks, so a panel added and never filled leaves no link.
    if (ui::mainForm()) {
        std::vector<std::vector<int>> lists;
        for (const geometry::Tcpanel* panel : cpanels)
            lists.push_back(panel->landmarks());
        ui::mainForm()->setlandmarkpolygons(geometry::landlink3d::keptLinks(lists));
    }
    ui::ToolWindow::closeEvent(event);
}
