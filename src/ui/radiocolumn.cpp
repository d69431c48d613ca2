/*
 * Builds a column of radio buttons from parallel tables and reads the choice back as a position.
 * Captions and buttons are paired by index, so there must be a caption for each button, and
 * `checked` must be less than the number of buttons.
 */
#include "ui/radiocolumn.h"

#include "ui/controls.h"

namespace ui {

QVBoxLayout* radioColumn(QGroupBox* group, std::span<const char* const> captions,
                         std::initializer_list<std::pair<QRadioButton**, const char*>> buttons, std::size_t checked)
{
    auto* column = new QVBoxLayout(group);
    std::size_t k = 0;
    for (const auto& [button, name] : buttons) {
        *button = added(column, radioButton(QString::fromUtf8(captions[k]), name, group));
        ++k;
    }
    (*(buttons.begin() + checked)->first)->setChecked(true);
    return column;
}

std::size_t checkedIndex(std::initializer_list<const QAbstractButton*> buttons, std::size_t fallback)
{
    std::size_t k = 0;
    for (const QAbstractButton* button : buttons) {
        if (button->isChecked())
            return k;
        ++k;
    }
    return fallback;
}

} // namespace ui
