// The card grid: the contacts of a contact list as cards in columns, with
// draggable dividers, a horizontal scroll bar, keys and mouse, and the
// A-to-Z jump bar beside it.
#pragma once
#include "calendar/views/CvdContactGrid.h"
#include "calendar/views/CvdContactList.h"
#include "calendar/views/forms/FvdCustomControl.h"

#include <QFont>
#include <QScrollBar>
#include <QToolButton>

class QButtonGroup;
class TvdContactGrid;

class TvdContactScrollBar : public QScrollBar {
public:
    explicit TvdContactScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) { hide(); }
};

// One divider line, 2 pixels wide; presses and moves go to the grid.
class TvdDividerLine : public QWidget {
public:
    explicit TvdDividerLine(TvdContactGrid& grid);
    bool Dragged = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TvdContactGrid& FGrid;
};

class TvdContactGrid : public TvdCustomControl, public IvdContactGrid {
public:
    explicit TvdContactGrid(QWidget* parent = nullptr);
    ~TvdContactGrid() override;

    TvdContactList* ContactList() const { return FList; }
    void SetContactList(TvdContactList* list);
    TvdContactGridModel& Model() { return FModel; }
    TvdContactScrollBar* ScrollBar() const { return FScrollBar; }
    const QList<TvdDividerLine*>& DividerLines() const { return FLines; }
    TColor ColumnSelectColor = 0;
    TColor ColumnUnSelectColor = clBtnShadow;
    TColor TextColor = clWindowText;

    void SelectContact(TvdContact* contact);
    TvdContact* AddNewContact(bool edit);
    bool FindContact(const QString& value, bool partial);
    // The jump bar's jump: the first card whose index field begins with one of letters.
    bool JumpToLetters(const QString& indexField, const QString& letters, bool autoReindex);
    void ClearCards();
    // The scroll bar follows the model's top index.
    void SyncScrollBar();
    QRect CardClientRect() const override;

    std::function<void(TvdContact*)> OnSelectionChange;
    std::function<bool(QString& value)> OnBeforeFindContact;
    // Keys the grid does not handle (the pane's Delete).
    std::function<void(QKeyEvent*)> OnKeyDown;
    // A press off the dividers, for the pane's drag.
    std::function<void(QMouseEvent*)> OnCardPress;

    // IvdContactGrid
    int TextHeight(const QString& text, const TvdFont& font) const override;
    void InvalidateCardRect(const QRect& rect) override;
    void RepaintCards() override { update(); }
    void DrawContactCard(TvdContact& contact, const QList<TvdCardLine>& lines) override;
    bool GridDestroying() const override { return FDestroying; }

    // Divider mouse handling, also reached from the lines.
    void DividerPress(QPoint pos);
    void DividerMove(QPoint pos, bool leftDown);
    void DividerRelease();

protected:
    void Paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TvdContacts* Contacts() const { return FContacts; }
    void DrawField(TvdContact& contact, TvdContactField& field, bool heading);
    void DrawFieldLine(TvdContact& contact, TvdContactField& field, const QRect& rect, const QString& text,
                       bool heading);
    void PlaceDividers(bool all);
    void UpdateScrollRange();
    void OpenSelectedOrNew();

    TvdContactList* FList = nullptr;
    TvdContacts* FContacts = nullptr;
    TvdContactGridModel FModel{FContacts};
    TvdContactScrollBar* FScrollBar;
    QList<TvdDividerLine*> FLines;
    QPainter* FPainter = nullptr;
    bool FDestroying = false;
};

class TvdContactJumpBar : public QWidget {
public:
    explicit TvdContactJumpBar(QWidget* parent = nullptr);

    TvdContactGrid* ContactGrid = nullptr;
    bool CaptionUpperCase = false;
    int ButtonHeight = 20;
    int ButtonWidth = 30;
    enum TvdButtonPos { jbpVert, jbpHorz };
    TvdButtonPos ButtonPos = jbpVert;
    void SetActiveButtonStayDown(bool value);
    QFont ActiveButtonFont;
    void SetFlatButtons(bool value);
    QString IndexFieldName = QStringLiteral("FileAs");
    bool AutoReindex = true;
    std::function<void(QToolButton*)> OnJumpButtonClick;
    std::function<void(const QString& caption, bool& proceed)> OnBeforeJump;
    std::function<void(TvdContact*)> OnAfterJump;

    int ButtonCount() const { return FCount; }
    QToolButton* Button(int index) const { return FButtons.at(index); }
    bool JumpTo(const QString& caption);
    // Releases the pushed button (the pane after a reload).
    void ReleaseActive();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateCount();
    void Arrange();
    void ButtonClick(QToolButton* button);

    QList<QToolButton*> FButtons;
    QButtonGroup* FGroup;
    QToolButton* FActive = nullptr;
    int FCount = 0;
};
