#pragma once
// A choice among a few named options as a column of radio buttons: built from
// a table of captions, read back as the index of the checked one.

#include <QAbstractButton>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstddef>
#include <initializer_list>
#include <span>
#include <utility>

namespace ui {

// Fills `group` with a column of radio buttons, one a caption (UTF-8) of
// `captions` in order, each stored and named as its entry of `buttons` says;
// the button at `checked` is checked. Returns the column.
QVBoxLayout* radioColumn(QGroupBox* group, std::span<const char* const> captions,
                         std::initializer_list<std::pair<QRadioButton**, const char*>> buttons, std::size_t checked);

// The index of the first checked button of `buttons`, or `fallback` when none is.
std::size_t checkedIndex(std::initializer_list<const QAbstractButton*> buttons, std::size_t fallback = 0);

} // namespace ui
