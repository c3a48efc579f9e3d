// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis reads the whole file before it answers; the cursor says so meanwhile.
#pragma once

#include <QApplication>

namespace ostrel {

class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace ostrel
