/*
 * Rebuilds a menu from the favourites and puts a chosen entry's text into an edit control, in a
 * form picked by the control's type. The menu's actions keep a copy of the favourite item rather
 * than a pointer to its entry, so a click can't reach a deleted one.
 */
#include "contacts/forms/FFavouriteMenu.h"

#include "contacts/CAddressBooks.h"
#include "contacts/CFavourites.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

QString AfterText(const QString& present, const QString& text)
{
    // Text of blanks alone counts as empty and gets no comma.
    return present.trimmed().isEmpty() ? text : QStringLiteral(", ") + text;
}

} // namespace

void FillFavouriteMenu(QMenu& menu, const TAddressBooks& books, std::function<void(const TAddressItem&)> click)
{
    menu.clear();
    const QList<TFavouriteItem> items = InitFavourites(books);
    for (const TFavouriteItem& item : items) {
        QString caption = item.Caption;
        // Qt takes a single & as the shortcut mark, so "A & B" becomes "A && B" to show as
        // written.
        QAction* action = menu.addAction(caption.replace(u'&', QStringLiteral("&&")));
        action->setEnabled(item.Enabled);
        QObject::connect(action, &QAction::triggered, &menu, [&books, item, click] {
            if (const TAddressItem* entry = FindFavourite(books, item))
                click(*entry);
        });
    }
    menu.setEnabled(!items.isEmpty());
}

void InsertFavourite(QWidget* target, const TAddressItem& entry)
{
    if (auto* line = qobject_cast<QLineEdit*>(target); line && !line->isReadOnly()) {
        line->insert(AfterText(line->text(), FavouriteInsertText(entry, false)));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(target); memo && !memo->isReadOnly()) {
        memo->insertPlainText(AfterText(memo->toPlainText(), FavouriteInsertText(entry, false)));
    } else if (auto* rich = qobject_cast<QTextEdit*>(target); rich && !rich->isReadOnly()) {
        rich->insertPlainText(FavouriteInsertText(entry, true));
    }
}
