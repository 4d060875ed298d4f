// TFrmSidebar: one side bar of the frame with the seven collapsible sections.
// Both bars carry every section; a section shows only in the bar that holds
// it. Stacking and sizing are TtwAppBar's; this form paints the headers,
// turns mouse presses into its steps and applies its geometry to the panels.
#pragma once
#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QMimeData;
class QPushButton;
class TSkin;
class TtwAppBar;

class TFrmSidebar : public QWidget {
    Q_OBJECT
public:
    // right: the right bar (its lock setting is "LockSectionsR").
    TFrmSidebar(const TSkin& skin, bool right, QWidget* parent = nullptr);
    ~TFrmSidebar() override;

    TtwAppBar& Bar() const { return *FBar; }
    bool IsRight() const { return FRight; }
    QWidget* PnlAppBar = nullptr;
    QMenu* Popup = nullptr;

    // The section panel, header panel and body panel of a section id.
    QWidget* SectionPanel(int id) const;
    QWidget* HeaderPanel(int id) const;
    QWidget* BodyPanel(int id) const;
    QWidget* HeaderPaintBox(int id) const;

    // Embeds a pane in the section's body, filling it.
    void EmbedPane(int id, QWidget* pane);

    bool Locked() const { return FLocked; }
    void LockSections(bool locked);
    // The lock was switched from the pop-up; the owner stores it.
    std::function<void(bool locked)> OnLockChanged;

    // Hides the sections this bar does not hold; the count left visible.
    int ToggleAvailableSections(const std::function<bool(int id)>& holds);
    void InitMenus();
    void PopupPopup();
    void EnsureSectionVisible(int id);
    void ApplyGeometry();
    void SetBarColours(const QColor& colour);

    // Header buttons: "New Note", "New Diary Entry", calendar, "Mailboxes Menu".
    std::function<void()> OnNewNote, OnNewDiary, OnOpenCalendar, OnMailboxesMenu;

    // Drags onto a header's paint box: whether it takes them, and the drop.
    std::function<bool(int id, const QMimeData*)> CanDropOnHeader;
    std::function<void(int id, const QMimeData*)> OnHeaderDrop;

    // A drag held over the header: a closed section opens, unless the bar is locked.
    void OpenHeldSection(int id);

    // Header mouse steps, for the header paint boxes.
    void HeaderMouseDown(int id, Qt::MouseButton button, int y);
    void HeaderMouseMove(int id, int y);
    void HeaderMouseUp(int id, Qt::MouseButton button);
    void PaintHeader(QPainter& p, int id, const QRect& rect) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TSectionWidgets;
    void BuildSection(int id);
    void MenuToggleSection(QAction* action);
    void LockSectionsClick(QAction* action);

    const TSkin& FSkin;
    bool FRight;
    bool FLocked = false;
    std::unique_ptr<TtwAppBar> FBar;
    std::vector<std::unique_ptr<TSectionWidgets>> FSections;
    QColor FBarColour;
    std::function<bool(int)> FHolds;
};
