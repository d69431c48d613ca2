#pragma once
// The graphics basket: copies of graphs put in from any preferences window,
// shown as thumbnails with their names, viewed singly or merged, and kept in
// basket files. One window, created hidden at start-up; "Close" hides it.

#include "ui/description.h"
#include "ui/widgetsfwd.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace graph {

struct grcontext;

class TbasketForm : public QWidget {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Graphic basket", "", {640, 385}};
    explicit TbasketForm(QWidget* parent = nullptr);
    ~TbasketForm() override;

    // Appends an item with gr's thumbnail and name, then a copy of gr. The
    // caller keeps gr.
    void add(const grcontext& gr);

    // The entries, in the order added; the basket owns them.
    const std::vector<std::unique_ptr<grcontext>>& basket() const { return m_basket; }

    // The buttons' actions.
    void showButtonClick();
    void deleteButtonClick();
    void mergeButtonClick();
    void saveButtonClick();
    void loadButtonClick();

    QListWidget* BitmapSelector1;
    QLabel* selectedLabel;
    QLabel* allLabel;
    QPushButton* showButton;
    QPushButton* deleteButton;
    QPushButton* mergeButton;
    QPushButton* saveButton;
    QPushButton* loadButton;
    QPushButton* closeButton;

private:
    // The selected entry's index, or -1.
    int selectedIndex() const;

    std::vector<std::unique_ptr<grcontext>> m_basket;
};

// The program's basket window (the newest one created); null when none lives.
TbasketForm* basketForm();

} // namespace graph
