// SPDX-License-Identifier: GPL-3.0-or-later
// A message sink for tests: keeps every message the analysis shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/messages.h"

namespace ostrel::testing {

struct RecordedMessage {
    std::string text;
    std::string title;
    MessageIcon icon;
    friend bool operator==(const RecordedMessage&, const RecordedMessage&) = default;
};

class MessageRecorder final : public MessageSink {
  public:
    void ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) override {
        messages.push_back({std::string(text), std::string(title), icon});
    }
    std::vector<RecordedMessage> messages;
};

}  // namespace ostrel::testing
