/*
 * Builds a group box of radio buttons and stores each through the pointer in its choice. The
 * second overload builds with the first, then connects the stored buttons, so the initial check
 * does not run `chosen`.
 */
#include "ui/radiogroup.h"

#include "ui/controls.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

QGroupBox* radioGroup(const QString& caption, const QString& name, QWidget* parent,
                      std::initializer_list<RadioChoice> choices, int checked)
{
    QGroupBox* group = groupBox(caption, name, parent);
    auto* column = new QVBoxLayout(group);
    int i = 0;
    // A `checked` outside the list leaves no button checked at the start.
    for (const RadioChoice& choice : choices)
        *choice.button = added(column, radioButton(choice.caption, choice.name, group, i++ == checked));
    return group;
}

QGroupBox* radioGroup(const QString& caption, const QString& name, QWidget* parent,
                      std::initializer_list<RadioChoice> choices, int checked, const QObject* context,
                      std::function<void()> chosen)
{
    QGroupBox* group = radioGroup(caption, name, parent, choices, checked);
    for (const RadioChoice& choice : choices)
        QObject::connect(*choice.button, &QRadioButton::toggled, context, [chosen](bool on) {
            // Changing the choice toggles two buttons, one off and one on; the test makes `chosen`
            // run once.
            if (on)
                chosen();
        });
    return group;
}

} // namespace ui
