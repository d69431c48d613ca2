#pragma once
// A window's controls bound to the fields of its computation's options, each
// to the option declared beside the computation (base/options.h). A typed
// box shows the declared default and is read in the declared range: a
// refused value is named with its range once and the box gets back the last
// value it gave. Windows read their options through read(), never by hand.

#include "base/options.h"
#include "ui/widgetsfwd.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;

namespace ui {

namespace detail {
QString initialText(double x);
bool isChecked(const QCheckBox* box);
int currentIndex(const QComboBox* box);
int checkedIndex(const std::vector<QAbstractButton*>& buttons);
int value(const QSpinBox* box);
void limit(QSpinBox* box, const base::WholeOption& option);
} // namespace detail

// What every binding of a window shares, whatever its options' type: the
// typed boxes and their checks. Bindings are listed by window, so a test can
// try every declared option of every window.
class OptionBinding {
public:
    explicit OptionBinding(QWidget* window);
    virtual ~OptionBinding();
    OptionBinding(const OptionBinding&) = delete;
    OptionBinding& operator=(const OptionBinding&) = delete;

    // The refusal of the first typed box whose text its option refuses, that
    // box given back its last accepted text; empty when every box is
    // accepted (their texts then become the last accepted). Shows nothing.
    std::string check();
    // check(), its refusal shown once; true when nothing was refused.
    bool accept();
    // The typed boxes in the order bound.
    std::vector<QLineEdit*> typedBoxes() const;
    // The refusal `box`'s option gives `text` (empty: accepted).
    std::string refusalOf(const QLineEdit* box, const QString& text) const;
    QWidget* window() const { return m_window; }
    // Writes `text` into a typed box as a value it gave (a value the window
    // proposes, a setting restored); it must be one its option accepts.
    void put(QLineEdit* box, const QString& text);

    // The bindings of `window` (those alive).
    static std::vector<OptionBinding*> of(const QWidget* window);

protected:
    struct Typed {
        QPointer<QLineEdit> box;
        QString accepted; // the last text the option accepted
        std::function<std::string(const QString&)> refusal;
    };
    // Adds a typed box showing `initial`; its index among the typed boxes.
    std::size_t addTyped(QLineEdit* box, const QString& initial, std::function<std::string(const QString&)> refusal);
    // The last text the option of typed box `index` accepted.
    std::string accepted(std::size_t index) const;

private:
    QWidget* m_window;
    std::vector<Typed> m_typed;
};

// The binding of controls to the fields of `Options`.
template <typename Options>
class BoundOptions : public OptionBinding {
public:
    using OptionBinding::OptionBinding;

    // A typed box for a whole-number field, showing the declared default.
    template <typename Int>
    QLineEdit* whole(QLineEdit* box, Int Options::*field, const base::WholeOption& option)
    {
        const std::size_t i = addTyped(box, QString::number(option.initial), [option](const QString& text) {
            return option.parse(text.toStdString()) ? std::string()
                                                    : base::invalidValue(option.name, option.expected());
        });
        m_store.push_back([this, i, field, option](Options& o) {
            o.*field = static_cast<Int>(option.parse(accepted(i)).value_or(option.initial));
        });
        return box;
    }
    // A typed box for a real field, showing the declared default (or
    // `initialText`, where the default is written otherwise).
    QLineEdit* real(QLineEdit* box, double Options::*field, const base::RealOption& option,
                    const QString& initialText = {})
    {
        const std::size_t i = addTyped(box, initialText.isEmpty() ? detail::initialText(option.initial) : initialText,
                                       [option](const QString& text) {
                                           return option.parse(text.toStdString())
                                                      ? std::string()
                                                      : base::invalidValue(option.name, option.expected());
                                       });
        m_store.push_back(
            [this, i, field, option](Options& o) { o.*field = option.parse(accepted(i)).value_or(option.initial); });
        return box;
    }
    // A check box for a flag.
    QCheckBox* flag(QCheckBox* box, bool Options::*field)
    {
        m_store.push_back([box, field](Options& o) { o.*field = detail::isChecked(box); });
        return box;
    }
    // A list whose current index is an enum or int field.
    template <typename E>
    QComboBox* choice(QComboBox* box, E Options::*field)
    {
        m_store.push_back([box, field](Options& o) { o.*field = static_cast<E>(detail::currentIndex(box)); });
        return box;
    }
    // Radio buttons whose checked one's index is an enum or int field (-1
    // when none is checked).
    template <typename E>
    void choice(std::vector<QAbstractButton*> buttons, E Options::*field)
    {
        m_store.push_back([buttons, field](Options& o) { o.*field = static_cast<E>(detail::checkedIndex(buttons)); });
    }
    // A spin box for a whole-number field, limited to the declared range
    // and showing its default.
    template <typename Int>
    QSpinBox* whole(QSpinBox* box, Int Options::*field, const base::WholeOption& option)
    {
        detail::limit(box, option);
        m_store.push_back([box, field](Options& o) { o.*field = static_cast<Int>(detail::value(box)); });
        return box;
    }

    // The options the controls give, on `base` (fields not bound keep
    // their value); nothing when a typed box was refused (its refusal shown
    // once, the box given back its last accepted text).
    std::optional<Options> read(Options base = {})
    {
        if (!accept())
            return std::nullopt;
        return current(std::move(base));
    }
    // The options as the controls gave them, the typed boxes at their last
    // accepted text, without refusing: for redraws.
    Options current(Options base = {}) const
    {
        for (const auto& store : m_store)
            store(base);
        return base;
    }

private:
    std::vector<std::function<void(Options&)>> m_store;
};

} // namespace ui
