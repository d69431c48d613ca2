#pragma once
// Text from the Qt-free code, which holds UTF-8, as a QString.

#include <QString>

#include <string_view>

namespace ui {

inline QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace ui
