// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the analysis' messages to the user as modal message boxes over the window.
#pragma once

#include "analysis/messages.h"

class QWidget;

namespace ostrel {

class MessageBoxSink final : public MessageSink {
  public:
    explicit MessageBoxSink(QWidget* parent) : parent_(parent) {}

    void ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) override;

  private:
    QWidget* parent_;
};

}  // namespace ostrel
