// What the app tests around the message viewer share: the viewer's schemes
// known before the application object exists, messages stored in a folder,
// and the text a viewer's page shows.
#pragma once
#include "app/tests/StoredMessages.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FWindowKit.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

namespace ViewerTest {

// The viewer's schemes must be known before the application object exists.
inline const bool kSchemesRegistered = [] {
    RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

inline QByteArray MessageText(const QByteArray& subject, const QByteArray& body)
{
    return "From: Ann Example <ann@example.org>\r\nTo: Bob <bob@example.org>\r\nSubject: " + subject
           + "\r\nMessage-ID: <" + subject.toHex() + "@example.org>\r\n"
           + "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\n\r\n" + body;
}

inline void Store(TtwMailbox* mailbox, const QByteArray& subject, const QByteArray& body)
{
    StoreMessageText(*mailbox, MessageText(subject, body));
}

// Non-breaking spaces read as plain ones.
inline QString PageText(TMessageViewer& viewer)
{
    QString text = FormsTest::PagePlainText(viewer.Html()).value_or(QString());
    return text.replace(QChar(0xA0), u' ');
}

// Marks the document the viewer shows now, in the scripts' own world.
inline bool MarkShownPage(TMessageViewer& viewer)
{
    return FormsTest::ScriptValue(viewer.Html(), QStringLiteral("window.tavoShownBefore = true")).has_value();
}

// Whether a document other than the marked one is shown and done loading: a
// page searched or clicked before that could be the going one.
inline bool ShowsNewPage(TMessageViewer& viewer)
{
    return FormsTest::ScriptValue(viewer.Html(),
                                  QStringLiteral("!window.tavoShownBefore && document.readyState === 'complete'"))
        .value_or(false)
        .toBool();
}

// A real click at the centre of the first element matching selector, in the
// page or in the message's frame.
inline bool ClickPage(TMessageViewer& viewer, const QString& selector, Qt::MouseButton button)
{
    const QVariantList box =
        FormsTest::FrameScriptValue(viewer.Html(),
                                    QStringLiteral("(function(){var e=tavoFind('%1');return e?tavoCentre(e):[];})()").arg(selector))
            .value_or(QVariant())
            .toList();
    if (box.size() != 2)
        return false;
    QWidget* view = viewer.Html().View();
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    const QPoint at(int(box[0].toDouble()), int(box[1].toDouble()));
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, button, {}, at);
    return true;
}

// The message windows the user sees, not the frame's preview.
inline QList<TFrmMsg*> MessageWindows()
{
    QList<TFrmMsg*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = dynamic_cast<TFrmMsg*>(w); m && !m->IsPreview() && m->isVisible())
            windows << m;
    return windows;
}

} // namespace ViewerTest
