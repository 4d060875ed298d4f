#include "shell/forms/FWindowKit.h"

#include "platform/CLargeBlocks.h"
#include "shell/CWebSandbox.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWebEngineUrlScheme>

#include <unistd.h>

void RegisterViewerSchemes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme res("res");
    res.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    res.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(res);
    // The parts of a shown message by content id.
    QWebEngineUrlScheme cid("cid");
    cid.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    cid.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(cid);
    // Remote pictures of a message, answered by the message window's own fetches.
    QWebEngineUrlScheme remote("remotepicture");
    remote.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    remote.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(remote);
    // The link schemes only need to be known, so a click on one reaches us
    // instead of being refused as unknown.
    for (const char* name : {"tavocommand", "tavoaddress", "tavodecrypt", "tavomessagepart"}) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

std::unique_ptr<QApplication> CreateWindowApplication(int& argc, char** argv)
{
    KeepLargeBlocksMapped();
    SwitchOffWebSandboxForRoot(::geteuid());
    RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorla"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sorla"));
    QApplication::setQuitOnLastWindowClosed(false);
    StartReturningFreedMemory(*app);
    return app;
}

void StartReturningFreedMemory(QObject& owner)
{
    // Often enough that what a piece of work freed is back within a second
    // of its end; a look costs a read of the process's status and a walk of
    // the heaps' free lists.
    constexpr int kEveryMs = 1000;
    constexpr size_t kFreedAtLeast = size_t(1) << 20;
    auto* timer = new QTimer(&owner);
    timer->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [] { ReturnFreedMemory(kFreedAtLeast); });
    timer->start(kEveryMs);
}

TInputNoteFilter::TInputNoteFilter(std::function<void()> onInput, QObject* parent)
    : QObject(parent), FOnInput(std::move(onInput))
{
}

bool TInputNoteFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (FOnInput && QGuiApplication::applicationState() == Qt::ApplicationActive)
            FOnInput();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
