#pragma once

#include <QString>
#include <string_view>

namespace quarnel {

// The engine speaks UTF-8; the widgets speak QString.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quarnel
