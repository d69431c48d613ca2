#pragma once
// Reading a whole number from a count box.

#include "base/options.h"
#include "ui/widgetsfwd.h"

#include <QString>

#include <optional>

namespace ui {

// The box's whole number when it lies in [min, max]; otherwise the error
// "Invalid value for <name>: enter a whole number from <min> to <max>" (see
// base::wholeNumber for the forms without a bound) and nothing.
std::optional<int> readCount(const QLineEdit* edit, int min, int max, const QString& name);
// The same for a text.
std::optional<int> readCount(const QString& text, int min, int max, const QString& name);
// The box's count in a declared range (base::WholeOption), refused in its words.
std::optional<int> readCount(const QLineEdit* edit, const base::WholeOption& range);

} // namespace ui
