/*
 * Lists templates in a tree and lets the user act on them; the collection, the editor and the
 * menus are reached through the host struct. LoadTemplates ties each template to its row through
 * TreeItem, and Selected and DeleteClick go back from row to template by that pointer. A rescan
 * frees the template objects, so the list has to be rebuilt after it. Any host member may be left
 * unset, and what depends on it is then skipped.
 */
#include "compose/forms/FTemplates.h"

#include "compose/CTemplates.h"
#include "foundation/IUiPrompts.h"
#include "shell/forms/FWidgetSettings.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kPlacement = QStringLiteral("TemplatesWindow");
}

TFrmTemplates::TFrmTemplates(TTemplatesHost host) : QWidget(nullptr, Qt::Window), FHost(std::move(host))
{
    setObjectName(QStringLiteral("FrmTemplates"));
    setWindowTitle(QStringLiteral("Templates"));
    auto* layout = new QHBoxLayout(this);
    TemplateTree = new QTreeWidget(this);
    TemplateTree->setObjectName(QStringLiteral("TemplateTree"));
    TemplateTree->setHeaderLabels({QStringLiteral("Template Name"), QStringLiteral("Format")});
    TemplateTree->setRootIsDecorated(false);
    TemplateTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TemplateTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The tree has the focus while the user moves through the rows, so Enter has to be caught
    // there.
    TemplateTree->installEventFilter(this);
    layout->addWidget(TemplateTree, 1);
    auto* buttons = new QVBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    BtnNew = button("BtnNew", QStringLiteral("&New"));
    BtnEdit = button("BtnEdit", QStringLiteral("&Edit"));
    BtnRename = button("BtnRename", QStringLiteral("&Rename"));
    BtnDelete = button("BtnDelete", QStringLiteral("&Delete"));
    buttons->addStretch();
    BtnClose = button("BtnClose", QStringLiteral("&Close"));
    layout->addLayout(buttons);
    connect(BtnNew, &QPushButton::clicked, this, [this] {
        if (FHost.EditTemplateMessage)
            FHost.EditTemplateMessage(nullptr);
    });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { EditClick(); });
    connect(TemplateTree, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });
    connect(BtnRename, &QPushButton::clicked, this, [this] { RenameClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 300);
    // After resize, so that a stored placement can override the default 420 by 300.
    if (FHost.Positions)
        LoadFormPosition(*FHost.Positions, kPlacement, this);
    LoadTemplates();
}

// Clearing the tree deletes its rows, so every TreeItem set earlier is dead until the loop assigns
// new ones. The first row becomes current, which gives Edit and Rename a target at once.
void TFrmTemplates::LoadTemplates()
{
    TemplateTree->clear();
    if (!FHost.Templates)
        return;
    for (const auto& item : FHost.Templates->Items()) {
        auto* row = new QTreeWidgetItem(
            TemplateTree, {item->Name, item->Styled ? QStringLiteral("Styled") : QStringLiteral("Plain")});
        item->TreeItem = row;
    }
    if (TemplateTree->topLevelItemCount() > 0)
        TemplateTree->setCurrentItem(TemplateTree->topLevelItem(0));
}

// Goes by the current row, not the selection: with three rows marked, Edit and Rename still act on
// one. Null when the tree is empty or no template owns the row.
TtwTemplate* TFrmTemplates::Selected() const
{
    const QTreeWidgetItem* row = TemplateTree->currentItem();
    if (!row || !FHost.Templates)
        return nullptr;
    for (const auto& item : FHost.Templates->Items())
        if (item->TreeItem == row)
            return item.get();
    return nullptr;
}

void TFrmTemplates::EditClick()
{
    if (TtwTemplate* item = Selected(); item && FHost.EditTemplateMessage)
        FHost.EditTemplateMessage(item);
}

void TFrmTemplates::RenameClick()
{
    TtwTemplate* item = Selected();
    if (!item)
        return;
    QString name = item->Name;
    if (!UiPrompts().AskText(QStringLiteral("Rename Template"), QStringLiteral("Enter template name:"), name))
        return;
    QString error;
    switch (FHost.Templates->Rename(*item, name, &error)) {
    case TRenameResult::Unchanged:
        break;
    case TRenameResult::Refused:
        UiPrompts().ShowMessage(error, TMessageKind::Error);
        break;
    case TRenameResult::Renamed:
        // Updating the cell alone keeps the selection and the current row, which a full reload
        // would reset.
        item->TreeItem->setText(0, item->Name);
        break;
    }
}

void TFrmTemplates::DeleteClick()
{
    if (!FHost.Templates)
        return;
    // The rows first: the rescan below frees the templates.
    QList<TtwTemplate*> chosen;
    for (const auto& item : FHost.Templates->Items())
        if (item->TreeItem && item->TreeItem->isSelected())
            chosen << item.get();
    bool all = false;
    // Asks for each template until "All" is answered: with A, B and C marked, Yes and then All
    // deletes C unasked. Cancel stops the loop, but what was already deleted stays deleted and the
    // rescan below still runs.
    for (TtwTemplate* item : chosen) {
        const int answer = all ? pbYes
                               : UiPrompts().Ask(QStringLiteral("Delete this template?\r\n") + item->Name,
                                                 TMessageKind::Confirmation, pbYes | pbNo | pbCancel | pbAll, pbNo);
        if (answer == pbCancel)
            break;
        all = all || answer == pbAll;
        QString error;
        if ((answer == pbYes || answer == pbAll) && !FHost.Templates->DeleteTemplateFile(*item, &error))
            UiPrompts().ShowMessage(error, TMessageKind::Error);
    }
    // The rescan comes first, since the menus and the list both follow the new collection; the
    // pointers in chosen are dead from here on.
    FHost.Templates->ScanTemplates();
    if (FHost.InitTemplates)
        FHost.InitTemplates();
    LoadTemplates();
}

bool TFrmTemplates::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TemplateTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key, Enter the one on the number pad. Returning true keeps the tree
        // from handling the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmTemplates::closeEvent(QCloseEvent* event)
{
    if (FHost.Positions)
        SaveFormPosition(*FHost.Positions, kPlacement, this);
    QWidget::closeEvent(event);
}
