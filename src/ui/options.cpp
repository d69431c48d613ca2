/*
 * Keeps each typed box together with the last text its option accepted, and decides when that text
 * moves on. addTyped registers a box with its refusal function and hands back an index, which
 * BoundOptions later gives to accepted to fill a field. check either restores the first refused
 * box or takes over the texts of all living boxes; accept adds the error box. Bindings enter a
 * shared registry when built and leave it when destroyed, with no lock, so they belong on the GUI
 * thread.
 */
#include "ui/options.h"

#include "base/format.h"
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <map>

namespace ui {

namespace {
// The live bindings of each window.
std::multimap<const QWidget*, OptionBinding*>& bindings()
{
    static std::multimap<const QWidget*, OptionBinding*> all;
    return all;
}
} // namespace

namespace detail {
QString initialText(double x)
{
    return QString::fromStdString(base::formatGeneral(x, 15));
}
bool isChecked(const QCheckBox* box)
{
    return box->isChecked();
}
int currentIndex(const QComboBox* box)
{
    return box->currentIndex();
}
int checkedIndex(const std::vector<QAbstractButton*>& buttons)
{
    const auto it =
        std::find_if(buttons.begin(), buttons.end(), [](const QAbstractButton* b) { return b->isChecked(); });
    return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}
int value(const QSpinBox* box)
{
    return box->value();
}
void limit(QSpinBox* box, const base::WholeOption& option)
{
    // The option's bounds are 64-bit, so they are cut to the int range a spin box holds. The range
    // goes first because setValue clamps to the current one: at the default 0 to 99, an initial
    // 500 would become 99.
    box->setRange(static_cast<int>(std::max<std::int64_t>(option.min, INT_MIN)),
                  static_cast<int>(std::min<std::int64_t>(option.max, INT_MAX)));
    box->setValue(static_cast<int>(option.initial));
}
} // namespace detail

OptionBinding::OptionBinding(QWidget* window) : m_window(window)
{
    bindings().emplace(window, this);
}

OptionBinding::~OptionBinding()
{
    auto [first, last] = bindings().equal_range(m_window);
    // A window may have several bindings under one key, so the entry is matched by its pointer.
    // The erase invalidates the iterator, hence the break.
    for (auto it = first; it != last; ++it)
        if (it->second == this) {
            bindings().erase(it);
            break;
        }
}

std::vector<OptionBinding*> OptionBinding::of(const QWidget* window)
{
    std::vector<OptionBinding*> out;
    auto [first, last] = bindings().equal_range(window);
    for (auto it = first; it != last; ++it)
        out.push_back(it->second);
    return out;
}

std::size_t OptionBinding::addTyped(QLineEdit* box, const QString& initial,
                                    std::function<std::string(const QString&)> refusal)
{
    box->setText(initial);
    m_typed.push_back({box, initial, std::move(refusal)});
    return m_typed.size() - 1;
}

std::string OptionBinding::accepted(std::size_t index) const
{
    return m_typed[index].accepted.toStdString();
}

std::string OptionBinding::check()
{
    // The first pass changes no accepted text, so a refusal leaves the whole set as it was. If one
    // box goes from 5 to 7 and the next holds a refused text, the first still shows 7 but its
    // accepted text stays 5.
    for (Typed& t : m_typed) {
        // The QPointer is null once the box is destroyed; its last accepted text stays readable.
        if (!t.box)
            continue;
        std::string refused = t.refusal(t.box->text());
        if (!refused.empty()) {
            // Quietly: the window already shows what the accepted text gave,
            // and a handler of the box must not start a run inside this read.
            const QSignalBlocker quiet(t.box);
            t.box->setText(t.accepted);
            return refused;
        }
    }
    for (Typed& t : m_typed)
        if (t.box)
            t.accepted = t.box->text();
    return {};
}

bool OptionBinding::accept()
{
    const std::string refused = check();
    if (!refused.empty())
        Dialogs::error(QString::fromStdString(refused));
    return refused.empty();
}

void OptionBinding::put(QLineEdit* box, const QString& text)
{
    for (Typed& t : m_typed)
        if (t.box == box) {
            box->setText(text);
            t.accepted = text;
        }
}

std::vector<QLineEdit*> OptionBinding::typedBoxes() const
{
    std::vector<QLineEdit*> out;
    for (const Typed& t : m_typed)
        if (t.box)
            out.push_back(t.box);
    return out;
}

std::string OptionBinding::refusalOf(const QLineEdit* box, const QString& text) const
{
    for (const Typed& t : m_typed)
        if (t.box == box)
            return t.refusal(text);
    return {};
}

} // namespace ui
