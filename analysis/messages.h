// SPDX-License-Identifier: GPL-3.0-or-later
// How the analysis tells the user about an outcome other than a table: each front end
// (window, report, tests) supplies its own sink.
#pragma once

#include <string_view>

namespace ostrel {

enum class MessageIcon { None, Information };

// The title of every message that tells of a log's content or of a file that cannot be read.
inline constexpr std::string_view kInfoTitle = "Info:";

class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // Shows one message and returns once the user has seen it.
    virtual void ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) = 0;
};

}  // namespace ostrel
