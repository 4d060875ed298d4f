// The answers of a web page's asynchronous calls (a script's value, the
// page's text, a click), waited for. Each answer lands in a slot its
// callback owns: one that comes after the wait, or when the page goes (the
// engine then answers every open call), writes nowhere that is gone.
#pragma once
#include "shell/forms/FAppViewer.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <functional>
#include <memory>
#include <optional>

namespace FormsTest {

// The answer ask's callback gives within ms; none when none came.
template <class T>
std::optional<T> PageAnswer(const std::function<void(const std::function<void(const T&)>&)>& ask, int ms = 10000)
{
    auto slot = std::make_shared<std::optional<T>>();
    ask([slot](const T& value) { *slot = value; });
    WaitFor([slot] { return slot->has_value(); }, ms);
    return *slot;
}

// The value of a script run in the page.
inline std::optional<QVariant> ScriptValue(const THtmlOverviewViewer& viewer, const QString& script, int ms = 10000)
{
    return PageAnswer<QVariant>([&](const auto& answer) { viewer.RunAppScript(script, answer); }, ms);
}

// Helpers for scripts that reach a message's own content, which the page
// shows in a frame of its own: tavoAll(selector) and tavoFind(selector) look
// in the page, then in that frame; tavoCentre(element) scrolls it into view
// and gives its centre in the view's coordinates.
inline const QString kFrameHelpers = QStringLiteral(
    "function tavoAll(s){var r=Array.prototype.slice.call(document.querySelectorAll(s));"
    "var f=document.querySelectorAll('iframe[data-tavo-message]');"
    "for(var i=0;i<f.length;++i){var d=f[i].contentDocument;"
    "if(d)r=r.concat(Array.prototype.slice.call(d.querySelectorAll(s)));}return r;}"
    "function tavoFind(s){return tavoAll(s)[0]||null;}"
    "function tavoCentre(e){e.scrollIntoView();var r=e.getBoundingClientRect();var x=r.left+r.width/2,y=r.top+r.height/2;"
    "var w=e.ownerDocument.defaultView;if(w&&w.frameElement){var b=w.frameElement.getBoundingClientRect();"
    "x+=b.left;y+=b.top;}return [x,y];}");

// The value of a script run in the page with the helpers above.
inline std::optional<QVariant> FrameScriptValue(const THtmlOverviewViewer& viewer, const QString& script, int ms = 10000)
{
    return ScriptValue(viewer, kFrameHelpers + QStringLiteral(";") + script, ms);
}

inline std::optional<QString> PagePlainText(const THtmlOverviewViewer& viewer, int ms = 10000)
{
    return PageAnswer<QString>([&](const auto& answer) { viewer.ToPlainText(answer); }, ms);
}

// Waits until the document shown, loaded, has drawn a frame since the call,
// as a grab of it needs: before that the grab can show it blank or half laid
// out. A document that replaces the one asked is asked again.
inline bool WaitForPageFrame(const THtmlOverviewViewer& viewer, int ms = 20000)
{
    static int calls = 0;
    const QString script =
        QStringLiteral("(function(){if(window.tavoFrameMark!==%1){window.tavoFrameMark=%1;window.tavoFramed=false;"
                       "requestAnimationFrame(function(){requestAnimationFrame(function(){window.tavoFramed=true;});});}"
                       "return document.readyState==='complete'&&window.tavoFramed;})()")
            .arg(++calls);
    return WaitFor([&] { return ScriptValue(viewer, script).value_or(false).toBool(); }, ms);
}

// Whether the page found and clicked the element.

inline bool ClickPageElement(const THtmlOverviewViewer& viewer, const QString& selector, int ms = 10000)
{
    return PageAnswer<bool>([&](const auto& answer) { viewer.ClickElement(selector, answer); }, ms).value_or(false);
}

// How many loads the engine has ended in the viewer's page (made with its
// first document) since the call. Counted after the viewer's own handler:
// once an end is counted, the viewer has taken it.
inline std::shared_ptr<int> EngineLoadEnds(const THtmlOverviewViewer& viewer)
{
    auto ends = std::make_shared<int>(0);
    auto* page = viewer.findChild<QWebEnginePage*>();
    EXPECT_NE(page, nullptr) << "the viewer has shown no page yet";
    if (page)
        QObject::connect(page, &QWebEnginePage::loadingChanged, page, [ends](const QWebEngineLoadingInfo& info) {
            if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                ++*ends;
        });
    return ends;
}

} // namespace FormsTest
