// The keys of the page: Ctrl+C and Ctrl+Insert copy by the window's own
// rule; Enter goes to the owner when it takes it; Space pages down and, at
// the end of the message, shows the next one with the keyboard left in the
// page (Shift+Space: up, then the previous).
#include "mail/ui/forms/FMsg.h"

#include "mail/ui/forms/FMessageViewer.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FEditKeys.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

// A page keeps this much of what was shown when it pages.
constexpr int kPageOverlap = 24;

} // namespace

bool TFrmMsg::ViewerKey(QObject* watched, QKeyEvent* event)
{
    QWidget* view = FViewer->Html().View();
    if (watched != view && watched->parent() != view)
        return false;
    const bool copy = event->matches(QKeySequence::Copy)
                      || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier);
    const bool space = event->key() == Qt::Key_Space
                       && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ShiftModifier);
    const bool enter = OnEnter && IsPlainEnter(*event);
    if (!copy && !space && !enter)
        return false;
    if (event->type() == QEvent::KeyPress) {
        if (copy)
            Copy1Click();
        else if (enter)
            OnEnter();
        else
            PageBySpace(event->modifiers() == Qt::NoModifier);
    }
    event->accept();
    return true;
}

// HTMLKeyUp's Space: the page scrolls by its height less the overlap; when it
// could not move, the next (or previous) message is shown.
void TFrmMsg::PageBySpace(bool down)
{
    if (IsEmptyMessage(FOwn))
        return;
    const QString script = QStringLiteral("(function(){var y=window.scrollY;window.scrollBy(0,%1(window.innerHeight-%2));"
                                          "return window.scrollY!=y;})()")
                               .arg(down ? QString() : QStringLiteral("-"))
                               .arg(kPageOverlap);
    QPointer<QWidget> self(this);
    FViewer->Html().RunAppScript(script, [this, self, down](const QVariant& moved) {
        if (!self || moved.toBool())
            return;
        FFocusAfterShow = true;
        Command(down ? TMsgCommand::Next : TMsgCommand::Previous);
    });
}

// The list's movement keys with Alt scroll the page: a page less the
// overlap, a line of the overlap, or to either end.
void TFrmMsg::ScrollByKey(int key)
{
    QString script;
    switch (key) {
    case Qt::Key_PageUp: script = QStringLiteral("window.scrollBy(0,-(window.innerHeight-%1))").arg(kPageOverlap); break;
    case Qt::Key_PageDown: script = QStringLiteral("window.scrollBy(0,window.innerHeight-%1)").arg(kPageOverlap); break;
    case Qt::Key_Up: script = QStringLiteral("window.scrollBy(0,-%1)").arg(kPageOverlap); break;
    case Qt::Key_Down: script = QStringLiteral("window.scrollBy(0,%1)").arg(kPageOverlap); break;
    case Qt::Key_Home: script = QStringLiteral("window.scrollTo(0,0)"); break;
    case Qt::Key_End: script = QStringLiteral("window.scrollTo(0,500000)"); break;
    default: return;
    }
    FViewer->Html().RunAppScript(script);
}

void TFrmMsg::HTMLKeyUp(bool shift)
{
    PageBySpace(!shift);
}

void TFrmMsg::DocumentLoaded(bool ok)
{
    // A page that did not load may show wrongly; the next good one hides the bar.
    PnlDisplayError->setVisible(!ok && !IsEmptyMessage(FOwn));
    if (ok && std::exchange(FFocusAfterShow, false)) {
        // The page's input widget may be made anew with the document.
        QPointer<QWidget> view = FViewer->Html().View();
        QTimer::singleShot(0, view, [view] {
            if (view)
                view->setFocus();
        });
    }
}
