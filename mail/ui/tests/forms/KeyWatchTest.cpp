// The keys a long loop reads between two of its steps.
#include "mail/ui/forms/FKeyWatch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

// Esc that came while the loop ran is seen at its next step, once; another
// key, or one that came before the watch, is not.
TEST(KeyWatch, EscPressedMeanwhileIsSeenOnce)
{
    QWidget window;
    const auto press = [&window](Qt::Key key) {
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    };
    press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    TKeyWatch keys;
    EXPECT_FALSE(keys.EscapePressed()) << "pressed before the loop began";
    press(Qt::Key_Return);
    EXPECT_FALSE(keys.EscapePressed()) << "another key";
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    press(Qt::Key_Return);
    EXPECT_TRUE(keys.EscapePressed());
    EXPECT_FALSE(keys.EscapePressed()) << "seen once";
}
