// A compose window on the composer's test world, shown and active, driven by
// real keys, clicks and drops.
#pragma once
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "compose/tests/support/ComposeWorld.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

// The message writer pads labels to ten columns.
inline bool HasHeader(const QByteArray& message, const char* name, const char* value)
{
    // The line break in front ties the name to the start of a line, so a header on the very first
    // line of a message is not found. The " *" takes up the padding whatever its width, and the
    // value is escaped so that its dots match only dots.
    const QString line = QStringLiteral("\r\n%1: *%2\r\n")
                             .arg(QLatin1String(name), QRegularExpression::escape(QLatin1String(value)));
    return QRegularExpression(line).match(QString::fromLatin1(message)).hasMatch();
}

// Opens one compose window at a time on its own TComposeWorld and gives the tests the gestures
// they share: typing, dropping files and listing what is attached. W is a member, so it outlives
// the window, which TearDown deletes.
class ComposeWindowFixture : public ::testing::Test {
protected:
    // A window that closed and freed itself has already set the QPointer to null, and deleting
    // null does nothing.
    void TearDown() override { delete Window.data(); }

    TFrmCompose& Open(const TComposeWindowSettings& settings = {})
    {
        // Window is simply overwritten, so an earlier window has to be closed and gone before Open
        // is called again in the same test.
        Window = new TFrmCompose(W.Services, W.Settings, settings);
        Window->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window));
        // The first activation, which places the focus, also sets the body's margin.
        EXPECT_TRUE(FormsTest::WaitFor([this] { return Window->Body->document()->documentMargin() == 6; }));
        return *Window;
    }

    static void Type(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    static void Drop(QWidget* target, const QStringList& files)
    {
        // Both events only point to this data, so it has to live until the drop has been
        // delivered; sendEvent returns after the handling.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A target that refuses the enter event would get no drop in a real drag either. The
        // failure ends this helper only, not the test that called it.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    QStringList AttachedCaptions() const
    {
        QStringList captions;
        // Captions are cut down to the file name, in the order of the model's list, so the tests
        // need not know the folder.
        for (const TAttachEntry& entry : Window->Model().ListAttach)
            captions << QFileInfo(entry.Caption).fileName();
        return captions;
    }

    TComposeWorld W;
    QPointer<TFrmCompose> Window;
};
