// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/command_actions.h"

#include <QAction>
#include <QWidget>
#include <utility>

#include "window/qt/key_press.h"
#include "window/qt/qt_text.h"

namespace ostrel {

// The actions are children of window, not of this object, which only keeps pointers to them.
CommandActions::CommandActions(QWidget* window, std::function<void(Command)> run)
    : QObject(window) {
    for (const CommandRow& row : kCommands) {
        auto* action = new QAction(FromUtf8(row.text), window);
        action->setShortcut(ShortcutOf(row.key));
        action->setShortcutContext(Qt::WindowShortcut);
        // A held key does its command once.
        action->setAutoRepeat(false);
        // The lambda holds its own copies of run and the command, as it outlives the loop and the
        // constructor.
        connect(action, &QAction::triggered, this, [run, command = row.command] { run(command); });
        // A shortcut answers only once its action belongs to a widget, menu or not.
        window->addAction(action);
        actions_[static_cast<std::size_t>(row.command)] = action;
    }
    SetView(View::Browse);
}

void CommandActions::SetView(View view) {
    // A disabled action ignores its key too.
    for (const CommandRow& row : kCommands) Of(row.command)->setEnabled(Offered(row.command, view));
}

// Hands out the shared actions, not copies, so their enabled state is that of the last SetView.
QList<QAction*> CommandActions::MenuActions(View view) const {
    QList<QAction*> entries;
    for (const Command command : MenuCommands(view)) entries.append(Of(command));
    return entries;
}

}  // namespace ostrel
