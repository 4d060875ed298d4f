// A diary entry in a borderless window: rich text with bold, italic,
// underline and strike-through, live spelling marks, saved as RTF in the
// entry's own file. Moved by its title and resized at its edges like a note.
#pragma once
#include "calendar/views/IPimWindows.h"

#include <QTextEdit>
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TPimController;
class TSpellHighlighter;
class TSpeller;
class TtwDiary;

// The diary's editor: a plain paste takes text only, until "Paste Styled"
// lets pictures in too.
class TDiaryEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;
    bool AllowStyled = false;
    bool AllowPictures = false;
    void SetLeftInset(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

class TFrmDiary : public QWidget, public IDiaryWindow {
public:
    TFrmDiary(TPimController& pim, QWidget* parent = nullptr);
    ~TFrmDiary() override;

    TtwDiary* Entry = nullptr;
    QWidget* PnlTop;
    QLabel* LblCaption;
    QToolButton* BtnMenu;
    QToolButton* BtnClose;
    QLabel* PnlHeader;
    QToolBar* WPTool;
    TDiaryEdit* MemoDiary;
    QLabel* PnlStatus;
    QMenu* PopupMenu;
    QAction *MenuBold, *MenuItalic, *MenuUnderline, *MenuStrike;

    void LoadDiary(TtwDiary& entry);
    void SaveDiary(bool keepOpen) override;
    void CloseDiary() override { close(); }
    void ShowDiary() override;
    // Lets the window go without saving: the program is ending.
    void Detach();
    // Toggles a character style at the caret: off when the text there has it.
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void ToggleStrikeOut();
    void PasteStyled();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildMenu();
    void BuildToolbar();
    void InitSpelling();
    void InitSkin();
    void MemoChanged();
    void InsertNow(const QString& format);
    void PrintClick();
    void DeleteAndClose();

    TPimController& FPim;
    std::unique_ptr<TSpeller> FSpeller;
    TSpellHighlighter* FHighlighter = nullptr;
    int FRememberedLeft = 0;
    QPoint FRememberedPos;
};
