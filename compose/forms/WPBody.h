// The rich-text body of a composer: a QTextEdit that answers the compose
// model's body operations and converts between the document and the lines
// mail brings (HTML or plain).
#pragma once
#include "compose/IBodyEditor.h"

#include <QTextEdit>
#include <functional>
#include <memory>

class QMenu;
class TSpeller;
class TSpellHighlighter;

class TWPBody : public QTextEdit, public IBodyEditor {
    Q_OBJECT
public:
    explicit TWPBody(QWidget* parent = nullptr);
    ~TWPBody() override;

    void BodyAddPlainText(const QString& text) override;
    void BodyAddCRLF() override;
    void BodyClear() override;
    int BodyGetCursorPos() override;
    void BodySetCursorPos(int position) override;
    void BodySetCursorToStart() override;
    void BodySetCursorToEnd() override;
    int BodyGetVerticalScrollPosition() override;
    void BodySetVerticalScrollPosition(int position) override;
    void BodyBeginUpdate() override;
    void BodyEndUpdate() override;
    void BodySetTextColor(TColor color) override;
    void BodyLoadBackground(const QString& fileName) override;
    void BodyPasteStyled() override;
    QString BodyInsertImage() override;
    bool BodySpellCheckAllBeforeSending() override;
    bool BodyLoadFromFile(const QString& fileName, bool html) override;
    bool BodySaveToFile(const QString& fileName, bool html) override;

    bool HTMLToBody(const QStringList& lines, bool insert) override;
    bool BodyToHTML(QStringList& lines) override;
    void ANSIToBody(const QStringList& lines) override;
    void BodyToANSI(QStringList& lines) override;
    void BodyToANSIRaw(QStringList& lines) override;

    // Puts the picture at the caret; false when the file is no picture.
    bool InsertImageFile(const QString& fileName);
    // The picture files the body may show (the composer's inline files and
    // background); every other source shows a placeholder and loads nothing.
    void SetPictureFiles(std::function<QStringList()> files) { FPictureFiles = std::move(files); }

    // Update brackets nest; only the outermost one repaints.
    int UpdateDepth() const { return FUpdateDepth; }

    // Spelling with the data folder's "Spell.ini" and "SpellCustom.dic";
    // lines that begin with the quote text are not checked.
    void InitSpelling(const QString& dataFolder, const QString& quote, bool live);
    void BodySpellCheckAll();
    void BodyToggleLiveSpelling(bool on);
    void BodyConfigureSpelling();
    void BodyThesaurusLookup();
    void BodyWordCount();
    bool HasThesaurus() const;
    TSpeller* Speller() const { return FSpeller.get(); }
    TSpellHighlighter* Highlighter() const { return FHighlighter; }
    // Find and replace; the first "Find Next" opens the find window.
    void BodyFind();
    void BodyReplace();
    void BodyFindNext();
    void SetFind(const QString& text, bool matchCase);
    QString FindText() const { return FFindText; }
    // Replaces every match; the count, 0 said as "Text not found".
    int ReplaceAll(const QString& with);
    // The selection links to the address; empty: typing goes on unlinked.
    void BodySetHyperlink(const QString& url);

    // The context menu for a point of the view: a marked word's suggestions,
    // "Ignore All" and "Add to Dictionary" above the editing items.
    QMenu* BuildContextMenu(const QPoint& pos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    int FixedLineLength() const;
    void OpenSpeller();
    void AddSpellingItems(QMenu* menu, const QTextCursor& at);

    void MoveCursorTo(int position);

    int FUpdateDepth = 0;
    std::unique_ptr<TSpeller> FSpeller;
    TSpellHighlighter* FHighlighter = nullptr;
    QString FDataFolder;
    QString FQuote = QStringLiteral(">");
    std::function<QStringList()> FPictureFiles;
    QString FFindText;
    bool FFindCase = false;
    bool FFindPending = true;
};
