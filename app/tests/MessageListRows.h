// Clicks on the shown message list's rows, as a user picks messages.
#pragma once
#include "FindWidget.h"

#include "mail/ui/CListColumns.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CInternalCommand.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/forms/FApp.h"

#include <QAbstractItemModel>
#include <QTest>
#include <QTreeView>

// Clicks the list's row showing the subject, Ctrl held when adding.
inline bool ClickRow(TFrmApp& app, const QString& subject, Qt::KeyboardModifiers modifiers)
{
    auto* pane = FindWidget<TMessageListPane>(app);
    if (!pane)
        return false;
    QTreeView* view = pane->View();
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (model->data(index).toString() != subject)
                continue;
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
            return true;
        }
    return false;
}

// Opens In in a frame large enough for the preview, waits for its only message
// and clicks it: the preview showing it, or nullptr when the list stays empty.
inline TFrmMsg* ClickInsOnlyMessage(TFrmApp& app)
{
    ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
    app.resize(1100, 800);
    auto* pane = FindWidget<TMessageListPane>(app);
    auto* preview = FindWidget<TFrmMsg>(app);
    if (!pane || !preview || !FormsTest::WaitFor([&] { return pane->View()->model()->rowCount() == 1; }))
        return nullptr;
    QTreeView* view = pane->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    return preview;
}

// Opens In and waits for its rows: the list, or nullptr when it does not
// show them.
inline QTreeView* OpenInWithRows(TFrmApp& app, int rows)
{
    ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
    auto* pane = FindWidget<TMessageListPane>(app);
    if (!pane)
        return nullptr;
    QTreeView* list = pane->View();
    if (!FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() == rows; }))
        return nullptr;
    return list;
}

// Opens In, waits for its rows and clicks the first one's subject: the list,
// or nullptr when it does not show the rows.
inline QTreeView* ClickFirstRowOfIn(TFrmApp& app, int rows)
{
    QTreeView* list = OpenInWithRows(app, rows);
    if (!list)
        return nullptr;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, lcSubject)).center());
    return list;
}
