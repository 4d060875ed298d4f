// The compose window's Tools menu: spelling, live marks, the speller's
// options, the thesaurus and the word count, all on the body; the address
// lookup's switch and the help.
#include "compose/forms/FCompose.h"

#include "compose/forms/WPBody.h"
#include "shell/CCommandRouter.h"

#include <QMenuBar>

void TFrmCompose::CreateToolsMenu()
{
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    AddItem(tools, "MenuSpellCheck", QStringLiteral("&Check Spelling..."), QKeySequence(Qt::Key_F7),
            [this] { Body->BodySpellCheckAll(); });
    AddCheck(tools, "MenuLiveSpell", QStringLiteral("&Enable Spell-As-You-Type"), FWindow.LiveSpelling,
             [this] { Body->BodyToggleLiveSpelling(Action(QStringLiteral("MenuLiveSpell"))->isChecked()); });
    AddItem(tools, "MenuConfigureSpell", QStringLiteral("C&onfigure Spelling..."), {},
            [this] { Body->BodyConfigureSpelling(); });
    QAction* thesaurus = AddItem(tools, "MenuThesaurus", QStringLiteral("Thesaurus..."), QKeySequence(Qt::SHIFT | Qt::Key_F7),
                                 [this] { Body->BodyThesaurusLookup(); });
    connect(tools, &QMenu::aboutToShow, this, [this, thesaurus] { thesaurus->setVisible(Body->HasThesaurus()); });
    AddItem(tools, "MenuWordCount", QStringLiteral("Word Count..."), {}, [this] { Body->BodyWordCount(); });
    // Shows [Message] AutoCompletePopup; the options dialog changes it.
    AddCheck(tools, "MenuAutoComplete", QStringLiteral("Enable Address Auto-complete"), FWindow.Lookup.AutoCompletePopup,
             [] {})
        ->setVisible(false);
    tools->addSeparator();
    // The program's help contents.
    AddItem(tools, "MenuComposeHelp", QStringLiteral("Compose Help"), {}, [this] {
        RunMenuCommand(TMenuCommand::Contents1Click, {TCommandSender::TKind::OtherForm, this});
    });
}
