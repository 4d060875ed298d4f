// The body's spelling: live marks, the spell dialog, the options, the
// thesaurus and the word count.
#include "compose/forms/WPBody.h"

#include "foundation/CSpeller.h"
#include "foundation/CThesaurus.h"
#include "foundation/IUiPrompts.h"
#include "shell/forms/FSpellCheck.h"
#include "shell/forms/FSpellHighlighter.h"
#include "shell/forms/FSpellOptions.h"

#include <QInputDialog>
#include <QMenu>
#include <QTextBlock>

namespace {

// The name is appended as it stands, so the folder must end with a separator.
QString SpellIni(const QString& dataFolder) { return dataFolder + QStringLiteral("Spell.ini"); }

// A missing dictionary is said once a run, not by every composer.
void SayOnce(const QString& error)
{
    // One flag serves all bodies in the process: after the first message later errors stay silent
    // too, even if they differ.
    static bool said = false;
    if (!said)
        UiPrompts().ShowNotice(error);
    said = true;
}

} // namespace

// Must run before OpenSpeller can be used, as it creates both the speller and the highlighter. A
// second call keeps these objects and applies the new folder, quote mark and live setting.
void TWPBody::InitLanguages(const QString& dataFolder, const QString& quote, bool live)
{
    FDataFolder = dataFolder;
    FQuote = quote.isEmpty() ? QStringLiteral(">") : quote;
    // The speller comes first because the highlighter is handed a plain pointer to it.
    if (!FSpeller)
        FSpeller = std::make_unique<TSpeller>();
    if (!FHighlighter)
        FHighlighter = new TSpellHighlighter(document(), FSpeller.get());
    FHighlighter->SetLive(live);
    FHighlighter->SetQuote(FQuote);
    // Comes last, since it reads FDataFolder and uses the highlighter.
    OpenSpeller();
}

void TWPBody::OpenSpeller()
{
    QString error;
    if (!FSpeller->Open(TSpellOptions::Load(SpellIni(FDataFolder)), TSpeller::DictionaryFolders(),
                        FDataFolder + QStringLiteral("SpellCustom.dic"), &error))
        SayOnce(error);
    // Runs after a failed opening as well, so the marks are worked out anew either way.
    FHighlighter->rehighlight();
}

bool TWPBody::BodySpellCheckAllBeforeSending()
{
    // Without an open dictionary the answer is true, so a missing one does not hold up sending.
    if (!FSpeller || !FSpeller->IsOpen())
        return true;
    const bool done = TFrmSpellCheck::CheckAll(this, FSpeller.get(), FQuote, true);
    FHighlighter->rehighlight();
    return done;
}

void TWPBody::BodySpellCheckAll()
{
    if (!FSpeller || !FSpeller->IsOpen())
        return;
    TFrmSpellCheck::CheckAll(this, FSpeller.get(), FQuote, false);
    FHighlighter->rehighlight();
}

void TWPBody::BodyToggleLiveSpelling(bool on)
{
    if (FHighlighter)
        FHighlighter->SetLive(on);
    // The options are read again from the file and only LiveSpelling is changed, so saving keeps
    // the other settings. With no data folder the change applies to this body's highlighter alone
    // and is not stored.
    TSpellOptions options = TSpellOptions::Load(SpellIni(FDataFolder));
    options.LiveSpelling = on;
    QString error;
    if (!FDataFolder.isEmpty() && !options.Save(SpellIni(FDataFolder), &error))
        UiPrompts().ShowMessage(error, TMessageKind::Error);
}

void TWPBody::BodyConfigureSpelling()
{
    TFrmSpellOptions dialog(SpellIni(FDataFolder), this);
    if (dialog.exec() != QDialog::Accepted || !FSpeller)
        return;
    // Loads the options again from the same Spell.ini the dialog was given.
    OpenSpeller();
}

bool TWPBody::HasThesaurus() const
{
    // Before InitLanguages there is no speller, and the dictionary of default options is used
    // instead.
    const QString dictionary = FSpeller ? FSpeller->Options().Dictionary : TSpellOptions().Dictionary;
    return !TThesaurus::IndexFileFor(dictionary, TThesaurus::ThesaurusFolders()).isEmpty();
}

void TWPBody::BodyThesaurusLookup()
{
    TThesaurus thesaurus;
    if (!FSpeller || !thesaurus.Open(FSpeller->Options().Dictionary, TThesaurus::ThesaurusFolders())) {
        UiPrompts().ShowMessage(QStringLiteral("Thesaurus file is not included with online distribution.\r"
                                               "Please visit the FAQ on our web site to download it."),
                                TMessageKind::Information);
        return;
    }
    QTextCursor cursor = textCursor();
    // The caret only needs to touch the word as WordAt sees it; the span is kept, because it also
    // marks what gets replaced at the end.
    const TWordSpan span = FSpeller->Delimiters().WordAt(cursor.block().text(), cursor.positionInBlock());
    const QString word = cursor.block().text().mid(span.Start, span.Length);
    QStringList choices;
    // The synonyms of all meanings go into one list, in order, without repeats. The word itself is
    // left out whatever its case, while two synonyms that differ only in case both stay.
    for (const TThesaurusMeaning& m : thesaurus.Lookup(word))
        for (const QString& s : m.Synonyms)
            if (!choices.contains(s) && s.compare(word, Qt::CaseInsensitive) != 0)
                choices << s;
    if (choices.isEmpty()) {
        UiPrompts().ShowMessage(QStringLiteral("No synonyms found for \"%1\".").arg(word), TMessageKind::Information);
        return;
    }
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(this, QStringLiteral("Thesaurus"), QStringLiteral("Replace \"%1\" with:").arg(word), choices, 0, false, &ok);
    if (!ok)
        return;
    // The first call sets the anchor at the word's start and the second extends to its end, so
    // insertText replaces the whole word.
    cursor.setPosition(cursor.block().position() + int(span.Start));
    cursor.setPosition(cursor.block().position() + int(span.Start + span.Length), QTextCursor::KeepAnchor);
    cursor.insertText(SynonymWords(chosen));
}

void TWPBody::BodyWordCount()
{
    const TWordDelimiters plain;
    // The whole text is counted, and no quote mark is passed, so quoted lines are not set apart as
    // they are when Misspelled runs.
    const qsizetype words = (FSpeller ? FSpeller->Delimiters() : plain).CountWords(toPlainText());
    UiPrompts().ShowMessage(QStringLiteral("Number of words in this message: %1").arg(words), TMessageKind::Information);
}

// Puts the items for a misspelled word at the given place on top of the menu, and adds none when
// live spelling is off. FHighlighter needs no null test, as InitLanguages creates it together with
// the speller.
void TWPBody::AddSpellingItems(QMenu* menu, const QTextCursor& at)
{
    if (!FSpeller || !FSpeller->IsOpen() || !FHighlighter->Live())
        return;
    const QTextBlock block = at.block();
    for (const TWordSpan& w : FSpeller->Misspelled(block.text(), FQuote)) {
        // Both ends count as a hit: a word at 4 of length 3 is found from 4 through 7, so a click
        // just behind its last letter works.
        if (at.positionInBlock() < w.Start || at.positionInBlock() > w.Start + w.Length)
            continue;
        const QString word = block.text().mid(w.Start, w.Length);
        // A cursor follows edits in its document, so the handler still replaces the right word.
        // Each suggestion captures its own copy, and the lambda is mutable because insertText
        // alters it.
        QTextCursor target(document());
        target.setPosition(block.position() + int(w.Start));
        target.setPosition(block.position() + int(w.Start + w.Length), QTextCursor::KeepAnchor);
        // Taken before the first insert, so the suggestions keep their order and "Ignore All" and
        // "Add to Dictionary" come below them.
        QAction* first = menu->actions().value(0);
        for (const QString& suggestion : FSpeller->Suggestions(word, 5)) {
            auto* action = new QAction(suggestion, menu);
            connect(action, &QAction::triggered, this, [target, suggestion]() mutable { target.insertText(suggestion); });
            menu->insertAction(first, action);
        }
        auto* ignore = new QAction(QStringLiteral("Ignore All"), menu);
        connect(ignore, &QAction::triggered, this, [this, word] {
            FSpeller->IgnoreAll(word);
            // Ignoring a word changes no text, so the marks would stay without this call.
            FHighlighter->rehighlight();
        });
        auto* add = new QAction(QStringLiteral("Add to Dictionary"), menu);
        connect(add, &QAction::triggered, this, [this, word] {
            QString error;
            if (!FSpeller->Add(word, &error))
                UiPrompts().ShowMessage(error, TMessageKind::Error);
            FHighlighter->rehighlight();
        });
        menu->insertActions(first, {ignore, add});
        menu->insertSeparator(first);
        // One word per menu: the first that covers the place wins.
        return;
    }
}
