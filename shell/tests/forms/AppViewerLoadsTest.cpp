// What the viewer reports of its loads: a link the program handles itself is
// turned away from the engine, which leaves the page shown as it was; only a
// page that did not load is reported failed. Tab in a pane's page.
#include "shell/forms/FAppViewer.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>

using FormsTest::WaitFor;

namespace {

// What the viewer reported.
struct LoadsSeen {
    QList<bool> Loads;
    QStringList Clicked;

    explicit LoadsSeen(THtmlOverviewViewer& viewer)
    {
        viewer.OnLoaded = [this](bool ok) { Loads << ok; };
        viewer.OnHotSpotClick = [this](const QString& link) { Clicked << link; };
    }
};

} // namespace

// A click on a link, or on a form's button, goes to the program; the engine's
// end of that turned-away navigation is no failed load.
TEST(AppViewer, ALinkOrFormTheProgramHandlesIsNoFailedLoad)
{
    for (const QString& selector : {QStringLiteral("#reply"), QStringLiteral("#accept")}) {
        SCOPED_TRACE(selector.toStdString());
        THtmlOverviewViewer viewer;
        viewer.resize(300, 200);
        viewer.show();
        LoadsSeen seen(viewer);
        viewer.LoadHtml(QStringLiteral("<html><body><p>shown</p>"
                                       "<a id=\"reply\" href=\"tavocommand:perform/reply\">Reply</a>"
                                       "<form><input type=\"submit\" id=\"accept\" value=\"Accept\"></form>"
                                       "</body></html>"));
        ASSERT_TRUE(WaitFor([&] { return !seen.Loads.isEmpty(); }, 20000));
        const auto engineEnds = FormsTest::EngineLoadEnds(viewer);
        ASSERT_TRUE(FormsTest::ClickPageElement(viewer, selector));
        ASSERT_TRUE(WaitFor([&] { return seen.Clicked.size() == 1 && *engineEnds == 1; }, 20000))
            << "the click reached the program and the engine ended its navigation";
        EXPECT_EQ(seen.Loads, QList<bool>{true});
        EXPECT_TRUE(FormsTest::PagePlainText(viewer).value_or(QString()).startsWith(QStringLiteral("shown")));
    }
}

// A page the engine cannot load (a data address past its size limit) is
// still reported failed.
TEST(AppViewer, APageThatDidNotLoadIsReportedFailed)
{
    THtmlOverviewViewer viewer;
    viewer.resize(300, 200);
    viewer.show();
    LoadsSeen seen(viewer);
    viewer.LoadHtml(QStringLiteral("<html><body><p>%1</p></body></html>").arg(QString(3 * 1024 * 1024, u'x')));
    ASSERT_TRUE(WaitFor([&] { return !seen.Loads.isEmpty(); }, 20000));
    EXPECT_EQ(seen.Loads, QList<bool>{false});
}

// A page given while the one before it is still on its way in is the page
// shown, at whatever moment of the earlier load it comes: the engine may
// drop a navigation given while an earlier one commits.
TEST(AppViewer, ThePageGivenLastIsShown)
{
    THtmlOverviewViewer viewer;
    viewer.resize(300, 200);
    viewer.show();
    LoadsSeen seen(viewer);
    viewer.LoadHtml(QStringLiteral("<html><body>start</body></html>"));
    ASSERT_TRUE(WaitFor([&] { return !seen.Loads.isEmpty(); }, 20000));
    // The moments, in milliseconds after the first page, the last one is given at.
    for (int round = 0; round < 60; ++round) {
        const int moment = round % 30;
        const QString last = QStringLiteral("last %1").arg(round);
        bool given = false;
        viewer.Clear();
        viewer.LoadDocument(QStringLiteral("<html><body><p>first %1</p></body></html>").arg(round));
        QTimer::singleShot(moment, &viewer, [&] {
            viewer.LoadDocument(QStringLiteral("<html><body><p>%1</p></body></html>").arg(last));
            given = true;
        });
        QString shown;
        ASSERT_TRUE(WaitFor(
            [&] {
                shown = given ? FormsTest::PagePlainText(viewer).value_or(QString()) : QString();
                return shown == last;
            },
            20000))
            << "given " << moment << " ms after the first, not shown; the page says \"" << shown.toStdString() << '"';
    }
}

// Tab and Shift+Tab leave a pane's page for the controls beside it, where the
// engine would walk the page's links in a ring; a page of form fields that
// does not ask for it keeps Tab for its fields.
TEST(AppViewer, TabLeavesThePageOfAPaneOnly)
{
    for (const bool leaves : {true, false}) {
        SCOPED_TRACE(leaves ? "a pane's page" : "a page of fields");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        auto* viewer = new THtmlOverviewViewer(&window);
        auto* after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(viewer);
        layout->addWidget(after);
        if (leaves)
            viewer->SetTabLeavesPage();
        window.resize(400, 300);
        window.show();
        LoadsSeen seen(*viewer);
        viewer->LoadHtml(QStringLiteral("<html><body><a href=\"tavocommand:a\">one</a> <a href=\"tavocommand:b\">two</a>"
                                        "<input id=\"f1\"><input id=\"f2\"></body></html>"));
        ASSERT_TRUE(WaitFor([&] { return !seen.Loads.isEmpty(); }, 20000));
        const auto inPage = [&] { return QApplication::focusWidget() && viewer->isAncestorOf(QApplication::focusWidget()); };
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            viewer->View()->setFocus();
            ASSERT_TRUE(WaitFor([&] { return inPage(); }, 20000));
            for (int press = 0; press < 6; ++press)
                if (inPage())
                    QTest::keyClick(QApplication::focusWidget(), key);
            if (leaves)
                EXPECT_TRUE(WaitFor([&] { return before->hasFocus() || after->hasFocus(); }, 20000)) << "the key left the page";
            else
                EXPECT_TRUE(inPage()) << "the page kept the key";
        }
    }
}
