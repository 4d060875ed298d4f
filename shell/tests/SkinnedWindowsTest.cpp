// Re-skinning runs the windows in their fixed order, whatever order they came
// in, and passes over windows that have gone.
#include "shell/CSkin.h"
#include "shell/CSkinnedWindows.h"

#include <gtest/gtest.h>

#include <memory>

// Five callbacks, added out of order, each append a name to one list when Apply runs them, so the
// list shows the order. A window is then destroyed and the second Apply must leave its callback
// out.
TEST(SkinnedWindows, RunInTheirOrderAndSkipWindowsThatWent)
{
    TSkinnedWindows windows;
    QStringList ran;
    const auto add = [&](TSkinnedWindow kind, QObject* window, const QString& name) {
        windows.Add(kind, window, [&ran, name](const TSkin&) { ran << name; });
    };
    QObject console, contacts, firstBar, secondBar;
    auto progress = std::make_unique<QObject>();
    add(TSkinnedWindow::ContactsPane, &contacts, QStringLiteral("contacts"));
    add(TSkinnedWindow::Console, &console, QStringLiteral("console"));
    add(TSkinnedWindow::SideBars, &firstBar, QStringLiteral("left bar"));
    add(TSkinnedWindow::ProgressWindow, progress.get(), QStringLiteral("progress"));
    // The second window of a kind joins the first, it does not replace it; both run, in the order
    // they were added.
    add(TSkinnedWindow::SideBars, &secondBar, QStringLiteral("right bar"));

    windows.Apply(TSkin());
    EXPECT_EQ(ran, QStringList({"left bar", "right bar", "progress", "console", "contacts"}));

    // Destroying the QObject is the only sign given; nobody takes the entry out by hand.
    progress.reset();
    ran.clear();
    windows.Apply(TSkin());
    EXPECT_EQ(ran, QStringList({"left bar", "right bar", "console", "contacts"}));
    EXPECT_EQ(windows.Count(), 4) << "a window that went leaves the list";
}
