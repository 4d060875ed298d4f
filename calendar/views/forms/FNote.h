// A note in a small borderless window that looks like a sticky note: moved by
// its surface, resized at its edges, with its own taskbar entry. Embedded in
// a parent it has no close button and no "Delete and Close".
#pragma once
#include "calendar/views/IPimWindows.h"
#include "foundation/FtwColors.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TPimController;
class TtwNote;

class TFrmNote : public QWidget, public INoteWindow {
public:
    static constexpr TColor kYellow = 13433336, kBlue = 16382156, kPink = 16370936, kWhite = 15790320;

    TFrmNote(TPimController& pim, QWidget* parent = nullptr);
    ~TFrmNote() override;

    TtwNote* Note = nullptr;
    bool ColorChosen = false;
    bool TextChanged = false;
    bool Embedded = false;

    QWidget* PnlTop;
    QLabel* LblCaption;
    QToolButton* BtnMenu;
    QToolButton* BtnClose;
    QPlainTextEdit* MemoNote;
    QLabel* PnlStatus;
    QMenu* PopupMenu;
    QAction* MenuDeleteClose;

    void LoadNote(TtwNote& note);
    void SaveNote(bool keepOpen) override;
    void CloseNote() override { close(); }
    bool IsEmbedded() const override { return Embedded; }
    // Lets the window go without saving: the program is ending.
    void Detach();
    void InitSkin();
    TColor MemoColor() const { return FMemoColor; }
    void ChooseColor(TColor color);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildMenu();
    void MemoChanged();
    void InsertNow(const QString& format);
    void EmailClick();
    void PrintClick();
    void DeleteAndClose();

    TPimController& FPim;
    TColor FMemoColor = kYellow;
    int FRememberedLeft = 0;
    QPoint FRememberedPos;
};
