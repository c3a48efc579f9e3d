// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands as Qt actions: each answers its key while a view it works in is shown,
// and those with a text make the entries of the views' context menus. What a command does is the
// session's.
#pragma once

#include <QList>
#include <QObject>
#include <array>
#include <functional>

#include "window/logic/window_rules.h"

class QAction;
class QWidget;

namespace ostrel {

class CommandActions final : public QObject {
    Q_OBJECT

  public:
    // Adds an action for every command to window, each calling run with its command; all start
    // as in the browse view.
    CommandActions(QWidget* window, std::function<void(Command)> run);

    // Enables the actions of the commands that work in view.
    void SetView(View view);
    QAction* Of(Command command) const { return actions_[static_cast<std::size_t>(command)]; }
    // The entries of view's context menu.
    QList<QAction*> MenuActions(View view) const;

  private:
    std::array<QAction*, kCommands.size()> actions_{};
};

}  // namespace ostrel
