// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "analysis/system_error.h"

namespace ostrel {

std::string ErrorText(int error) {
    return std::strerror(error);
}

}  // namespace ostrel
