// The rich-text body of a composer: a QTextEdit that answers the compose
// model's body operations and converts between the document and the lines
// mail brings (HTML or plain).
#pragma once
#include "compose/IBodyEditor.h"

#include <QTextEdit>
#include <functional>
#include <memory>

class QMenu;
class QPrinter;
class TBodyGutter;
class QMimeData;
class QTimer;
class TSpeller;
class TSpellHighlighter;

// The auto-text the body offers, bound by its composer.
struct TBodyAutoText {
    // [Program] ShortcutsEnabled and ShortcutsChar (a blank when empty).
    std::function<bool()> Enabled;
    std::function<QChar()> Trigger;
    // The shortcut names and their one-line previews, side by side.
    std::function<QStringList()> Names;
    std::function<QStringList()> Previews;
    // The text a shortcut puts into the body, paragraphs separated by CR.
    std::function<QString(const QString& name)> Parsed;
    // Saves the lines under the trigger word; false with the reason.
    std::function<bool(const QString& word, const QStringList& lines, QString* error)> Create;
    // "Configure AutoText...": the program's auto-text window.
    std::function<void()> Configure;
};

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

    // --- The rest of the editor's operations (WPBodyOperations.cpp) ---
    // Styles: bit 0 bold, bit 1 italic, bit 2 underline.
    QTextEdit* BodyGetControl() { return this; }
    void BodyInitialize();
    void BodySetBackColor(TColor color);
    TColor BodyGetBackColor() const;
    void BodySetDefaultTextColor(TColor color);
    void BodySetDefaultTextSize(int points);
    void BodySetDefaultTextFont(const QString& name);
    void BodySetDefaultTextStyle(int style);
    TColor BodyGetDefaultTextColor() const;
    int BodyGetDefaultTextSize() const;
    QString BodyGetDefaultTextFont() const;
    int BodyGetDefaultTextStyle() const;
    void BodySetTextFont(const QString& name);
    void BodySetTextSize(int points);
    void BodySetTextStyle(int style);
    QString BodyGetTextFont() const;
    int BodyGetTextSize() const;
    TColor BodyGetTextColor() const;
    int BodyGetTextStyle() const;
    // 65535 UTF-8, 256 and above a code page, below [Program] SystemCodePage:
    // the encoding of the body's files. The text inside stays Unicode.
    int BodyCharset = 0;
    void BodySetCharset(int charset) { BodyCharset = charset; }
    void BodySetAlignmentLeft();
    void BodySetAlignmentCenter();
    void BodySetAlignmentRight();
    void BodySetAlignmentFull();
    // 0 or less: the text wraps at the window.
    void BodySetMaxLineLength(int length);
    void BodySetCursorWidth(int pixels);
    int BodyGetCaretPosition() { return BodyGetCursorPos(); }
    // Counted from 1, as the status bar shows them; lines as wrapped.
    int BodyGetColNumber() const;
    int BodyGetLineNumber() const;
    int BodyGetParaNumber() const;
    int BodyGetTotalChars() const;
    int BodyGetSelStart() const;
    int BodyGetSelLength() const;
    QString BodyGetSelText() const;
    void BodyClearSelection();
    void BodySelectAll();
    void BodyUndo();
    void BodyRedo();
    void BodyCutToClipboard();
    void BodyCopyToClipboard();
    // Plain text unless a styled paste has let pictures in.
    void BodyPasteFromClipboard();
    // Plain for a plain message, else styled.
    void BodyPasteDefault(bool plainMessage);
    // The print dialog over the body ("Email message"), and the page set-up it prints with.
    void BodyPrint();
    void BodyPageSetup();
    QPrinter* Printer();
    // Inserts a picture file at the caret and hands it to the composer
    // (OnPicturePasted); a missing file does nothing.
    void BodyLoadImage(const QString& fileName);

    // Puts the picture at the caret; false when the file is no picture.
    bool InsertImageFile(const QString& fileName);
    // The picture files the body may show (the composer's inline files and
    // background); every other source shows a placeholder and loads nothing.
    void SetPictureFiles(std::function<QStringList()> files) { FPictureFiles = std::move(files); }

    // A typing burst: every change restarts TimerType (5000 ms); OnTyping
    // runs at each change, OnTypingEnded when five quiet seconds have passed.
    QTimer* TimerType = nullptr;
    std::function<void()> OnTyping;
    std::function<void()> OnTypingEnded;
    // The composer's status panels: 1 the caret's line, 3 its column, 5 the
    // characters in the text.
    std::function<void(int panel, const QString& text)> OnStatus;

    // Pasted pictures are saved here; OnPicturePasted hands each file pasted
    // or loaded to the composer (its inline files, styled format).
    QString PictureFolder;
    std::function<void(const QString& file)> OnPicturePasted;

    TBodyAutoText AutoText;
    // Replaces the word before the caret by its shortcut's text; false when
    // the word names no shortcut.
    bool ExpandAutoText();
    bool MoveToNextCell(const QKeyEvent* event);
    // Inserts a shortcut's text at the caret.
    void InsertAutoText(const QString& name);
    // The shortcut items (at most 41, else "No AutoText Defined"), then
    // "Configure AutoText...": each inserts its text, or with create makes
    // that shortcut from the selection.
    void FillAutoTextMenu(QMenu* menu, bool create);
    // "Create AutoText from Selection": name empty asks for a trigger word.
    void MenuAutoClick(const QString& name);

    // "Show Line Numbers": the gutter left of the text.
    void SetLineNumbers(bool on);
    TBodyGutter* Gutter() const { return FGutter; }

    // Update brackets nest; only the outermost one repaints.
    int UpdateDepth() const { return FUpdateDepth; }

    // Spelling with the data folder's "Spell.ini" and "SpellCustom.dic";
    // lines that begin with the quote text are not checked.
    void InitLanguages(const QString& dataFolder, const QString& quote, bool live);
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

    // The context menu for a point of the view (WPBodyPopup.cpp): a marked
    // word's suggestions, "Ignore All" and "Add to Dictionary", the auto-text
    // menus, the composer's items, then the editing items.
    QMenu* BuildContextMenu(const QPoint& pos);
    // The composer's part of the menu ("Insert Signature", templates);
    // PlainMessage says whether "Paste" pastes plain; OnPasteQuoted is
    // "Paste Quoted".
    std::function<void(QMenu* menu)> OnComposerItems;
    std::function<bool()> PlainMessage;
    // The user styled the text (a styled paste): the composer turns styled.
    std::function<void()> OnStyled;
    std::function<void()> OnPasteQuoted;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    int FixedLineLength() const;
    void OpenSpeller();
    void AddSpellingItems(QMenu* menu, const QTextCursor& at);
    void AddAutoTextItems(QMenu* menu);
    void InsertParagraphs(const QString& text);
    bool PastePicture(const QMimeData* source);
    void PlaceGutter();

    void MoveCursorTo(int position);
    void WPBodyChange();
    void ShowCaretPlace();

    int FUpdateDepth = 0;
    std::unique_ptr<TSpeller> FSpeller;
    TSpellHighlighter* FHighlighter = nullptr;
    QString FDataFolder;
    QString FQuote = QStringLiteral(">");
    std::function<QStringList()> FPictureFiles;
    QString FFindText;
    bool FFindCase = false;
    bool FFindPending = true;
    TBodyGutter* FGutter = nullptr;
    bool FStyledPaste = false;
    bool FPicturesAccepted = false; // after the first styled paste
    std::unique_ptr<QPrinter> FPrinter;
};
