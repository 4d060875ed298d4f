// Ctrl+Tab round a tab widget, for the windows that hide some of their pages.
#pragma once
#include <QList>
#include <QTabWidget>
#include <QTest>

namespace FormsTest {

// The hidden pages Ctrl+Tab and Ctrl+Shift+Tab open when pressed twice round
// the pages each way; empty when they visit only the shown ones.
inline QList<int> HiddenPagesCtrlTabOpens(QTabWidget* tabs)
{
    QList<int> hidden;
    for (const bool back : {false, true})
        for (int step = 0; step < 2 * tabs->count(); ++step) {
            QTest::keyClick(tabs, back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            if (!tabs->isTabVisible(tabs->currentIndex()) && !hidden.contains(tabs->currentIndex()))
                hidden << tabs->currentIndex();
        }
    return hidden;
}

} // namespace FormsTest
