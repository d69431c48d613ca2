#pragma once
// How a window shows a refusal or a computation's error text: one error box.
// The texts many analyses share are in base/refusals.h.

#include "base/refusals.h"

#include <string_view>

namespace ui {

// Shows `text` in an error box.
void showError(std::string_view text);
// Shows `error` when it is not empty and says whether it did: the caller then
// stops and keeps what the window shows.
bool refused(std::string_view error);

} // namespace ui
