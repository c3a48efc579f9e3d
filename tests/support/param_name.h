// SPDX-License-Identifier: GPL-3.0-or-later
// Names parameterized test cases after their "name" field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace ostrel::testing {

struct ByCaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& param_info) const {
        return param_info.param.name;
    }
};

}  // namespace ostrel::testing
