// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts, made in UTF-8 by the shared decisions, as Qt strings.
#pragma once

#include <QString>
#include <string_view>

namespace ostrel {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace ostrel
