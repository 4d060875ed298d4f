/*
 * Builds one side bar as a stack of section panels, each with a painted header and a body that
 * holds a pane. FBar keeps each section's position, height, visibility and collapsed state; its
 * OnChanged leads to ApplyGeometry, which moves the widgets to match. Mouse input goes from a
 * header box to the HeaderMouse steps and on to FBar, and a resize of PnlAppBar reaches FBar
 * through eventFilter. A section id serves as index into kSections and FSections and as the data
 * of its menu item, so these must agree.
 */
#include "shell/forms/FSidebar.h"

#include "shell/CAppBar.h"
#include "shell/CSkin.h"
#include "shell/forms/FtwDrawing.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One row of the section table; the row's index is the section id. A null Button means the header
// gets no button, as for Shortcuts.
struct TSectionNames {
    const char* Section;
    const char* Header;
    const char* Caption;
    const char* Body;
    const char* PaintBox;
    const char* Button;
    const char* ButtonHint;
};

// In id order: the order of the panels in the side bar.
const TSectionNames kSections[] = {
    {"MPnl1", "Pnl1T", "Shortcuts", "PnlShortcuts", "pb1", nullptr, nullptr},
    {"MPnl2", "Panel2", "Calendar", "PnlMonth", "pb2", "BtnOpenCalendar", "Calendar"},
    {"MPnl5", "Panel4", "Notes", "PnlNotes", "pb3", "BtnNewNote", "New Note"},
    {"MPnl6", "Panel9", "Diary", "PnlDiary", "pb4", "BtnNewDiary", "New Diary Entry"},
    {"MPnl3", "Panel13", "Folders", "PnlMailboxes", "pb5", "BtnMenuMailboxes", "Mailboxes Menu"},
    {"MPnl4", "Panel16", "Contacts", "PnlContacts", "pb6", "BtnMenuContacts", "Contacts Menu"},
    {"MPnl7", "Panel3", "Accounts", "PnlAccounts", "PaintBox1", "ElGraphicButton1", "Contacts Menu"},
};
constexpr int kHeaderHeight = 20;
constexpr int kOpenOnHoldMs = 600;

// The header's paint box: draws the header and carries its mouse events.
class THeaderBox : public QWidget {
public:
    THeaderBox(TFrmSidebar& bar, int id, QWidget* parent) : QWidget(parent), FBar(bar), FId(id)
    {
        setObjectName(QLatin1String(kSections[id].PaintBox));
        FOpenTimer.setSingleShot(true);
        FOpenTimer.setInterval(kOpenOnHoldMs);
        connect(&FOpenTimer, &QTimer::timeout, this, [this] { FBar.OpenHeldSection(FId); });
        setMouseTracking(false);
        setAcceptDrops(true);
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            FBar.PopupPopup();
            FBar.Popup->popup(mapToGlobal(at));
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        FBar.PaintHeader(p, FId, rect());
    }
    void mousePressEvent(QMouseEvent* e) override { FBar.HeaderMouseDown(FId, e->button(), int(e->position().y())); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() & Qt::LeftButton)
            FBar.HeaderMouseMove(FId, int(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override { FBar.HeaderMouseUp(FId, e->button()); }
    // A drag held over a closed section's header opens the section, so that
    // its pane can take the drop; the enter is taken for that whatever the
    // header itself takes, so that the drag's leaving is heard.
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        // Started on entering only; moves do not restart it, so 600 ms over the header is enough
        // even if the pointer keeps moving.
        FOpenTimer.start();
        TakeDrag(e);
        // Must follow TakeDrag, whose ignore() would otherwise stand.
        e->accept();
    }
    void dragMoveEvent(QDragMoveEvent* e) override { TakeDrag(e); }
    void dragLeaveEvent(QDragLeaveEvent*) override { FOpenTimer.stop(); }
    void dropEvent(QDropEvent* e) override
    {
        FOpenTimer.stop();
        // Asked again because the enter event is accepted even for data the header refuses.
        if (FBar.CanDropOnHeader && FBar.CanDropOnHeader(FId, e->mimeData()) && FBar.OnHeaderDrop) {
            FBar.OnHeaderDrop(FId, e->mimeData());
            e->acceptProposedAction();
        }
    }

private:
    void TakeDrag(QDragMoveEvent* e)
    {
        if (FBar.CanDropOnHeader && FBar.CanDropOnHeader(FId, e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
    }

    TFrmSidebar& FBar;
    int FId;
    QTimer FOpenTimer;
};

} // namespace

struct TFrmSidebar::TSectionWidgets {
    QWidget* Section = nullptr;
    QWidget* Header = nullptr;
    QWidget* PaintBox = nullptr;
    QWidget* Body = nullptr;
    QPushButton* Button = nullptr;
};

TFrmSidebar::TFrmSidebar(const TSkin& skin, bool right, QWidget* parent)
    : QWidget(parent), FSkin(skin), FRight(right), FBar(std::make_unique<TtwAppBar>(kHeaderHeight))
{
    setObjectName(right ? QStringLiteral("SidebarRight") : QStringLiteral("SidebarLeft"));
    PnlAppBar = new QWidget(this);
    PnlAppBar->setObjectName(QStringLiteral("PnlAppBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PnlAppBar);
    PnlAppBar->installEventFilter(this);
    Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("Popup"));
    FBarColour = ToQColor(skin.DialogBack1);
    for (int id = 0; id < int(std::size(kSections)); ++id)
        BuildSection(id);
    // Connected after the loop, so ApplyGeometry cannot run while FSections is still being filled.
    FBar->OnChanged = [this] { ApplyGeometry(); };
    InitMenus();
}

TFrmSidebar::~TFrmSidebar()
{
    // Members are destroyed in reverse order, FSections before FBar, so a late callback would find
    // the section widgets gone.
    FBar->OnChanged = nullptr;
}

void TFrmSidebar::BuildSection(int id)
{
    const TSectionNames& n = kSections[id];
    auto w = std::make_unique<TSectionWidgets>();
    w->Section = new QWidget(PnlAppBar);
    w->Section->setObjectName(QLatin1String(n.Section));
    w->Section->setProperty("tag", id);
    // Header and body are placed by hand: a pane's minimum size must never
    // squeeze the header of a collapsed section.
    w->Header = new QWidget(w->Section);
    w->Header->setObjectName(QLatin1String(n.Header));
    auto* headerLayout = new QHBoxLayout(w->Header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    w->PaintBox = new THeaderBox(*this, id, w->Header);
    headerLayout->addWidget(w->PaintBox);
    if (n.Button) {
        w->Button = new QPushButton(w->Header);
        w->Button->setObjectName(QLatin1String(n.Button));
        w->Button->setToolTip(QLatin1String(n.ButtonHint));
        w->Button->setFixedSize(18, 18);
        w->Button->hide();
        headerLayout->addWidget(w->Button);
        connect(w->Button, &QPushButton::clicked, this, [this, id] {
            // The handler is looked up at the click, so the hooks may be assigned after
            // construction. An unset hook is skipped.
            const std::function<void()>* handler = id == 1 ? &OnOpenCalendar
                                                   : id == 2 ? &OnNewNote
                                                   : id == 3 ? &OnNewDiary
                                                   : id == 4 ? &OnMailboxesMenu
                                                             : nullptr;
            if (handler && *handler)
                (*handler)();
        });
    }
    w->Body = new QWidget(w->Section);
    w->Body->setObjectName(QLatin1String(n.Body));
    auto* bodyLayout = new QVBoxLayout(w->Body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    FBar->AddSection(QLatin1String(n.Caption), FromQColor(FBarColour));
    FSections.push_back(std::move(w));
}

// Null for an id outside the table, such as -1 or 7; the three getters below keep the same rule.
QWidget* TFrmSidebar::SectionPanel(int id) const
{
    return id >= 0 && id < int(FSections.size()) ? FSections[id]->Section : nullptr;
}

QWidget* TFrmSidebar::HeaderPanel(int id) const
{
    return id >= 0 && id < int(FSections.size()) ? FSections[id]->Header : nullptr;
}

QWidget* TFrmSidebar::BodyPanel(int id) const
{
    return id >= 0 && id < int(FSections.size()) ? FSections[id]->Body : nullptr;
}

QWidget* TFrmSidebar::HeaderPaintBox(int id) const
{
    return id >= 0 && id < int(FSections.size()) ? FSections[id]->PaintBox : nullptr;
}

void TFrmSidebar::EmbedPane(int id, QWidget* pane)
{
    QWidget* body = BodyPanel(id);
    if (!body || !pane)
        return;
    // The body becomes the pane's owner. Changing the parent hides a widget, hence the show() at
    // the end.
    pane->setParent(body);
    pane->setWindowFlags(Qt::Widget);
    body->layout()->addWidget(pane);
    pane->show();
}

void TFrmSidebar::SetBarColours(const QColor& colour)
{
    FBarColour = colour;
    FBar->Color1 = FBar->Color2 = FromQColor(colour);
    QPalette pal = PnlAppBar->palette();
    pal.setColor(QPalette::Window, colour);
    PnlAppBar->setPalette(pal);
    PnlAppBar->setAutoFillBackground(true);
    update();
}

// Copies FBar's layout to the widgets. A section 120 high gets a header from 0 to 20 and a body of
// 100 below it; one 20 high keeps only its header and the body is hidden.
void TFrmSidebar::ApplyGeometry()
{
    for (TtwAppSection* s : FBar->Sections()) {
        QWidget* panel = SectionPanel(s->Id);
        panel->setVisible(s->Visible);
        if (!s->Visible)
            continue;
        const int width = PnlAppBar->width();
        const int height = std::max(s->Height, kHeaderHeight);
        panel->setGeometry(0, s->Top, width, height);
        TSectionWidgets& w = *FSections[size_t(s->Id)];
        w.Header->setGeometry(0, 0, width, kHeaderHeight);
        w.Body->setGeometry(0, kHeaderHeight, width, height - kHeaderHeight);
        w.Body->setVisible(height > kHeaderHeight);
    }
    // The arrow and the grip can change while the size stays the same, so a repaint is asked for
    // explicitly.
    for (const auto& w : FSections)
        w->PaintBox->update();
}

bool TFrmSidebar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PnlAppBar && event->type() == QEvent::Resize) {
        FBar->HostWidth = PnlAppBar->width();
        FBar->HostHeight = PnlAppBar->height();
        FBar->FitToPanel();
    }
    return QWidget::eventFilter(watched, event);
}

// Only hides sections; one already hidden stays so. holds is called without a check, so it must be
// set. It is kept for InitMenus, which has to run again before the menu drops the sections not
// held here.
int TFrmSidebar::ToggleAvailableSections(const std::function<bool(int id)>& holds)
{
    FHolds = holds;
    for (TtwAppSection* s : FBar->Sections())
        if (!holds(s->Id))
            s->Visible = false;
    FBar->FitToPanel();
    return FBar->VisibleCount();
}

void TFrmSidebar::InitMenus()
{
    Popup->clear();
    for (TtwAppSection* s : FBar->Sections()) {
        if (FHolds && !FHolds(s->Id))
            continue;
        QAction* item = Popup->addAction(s->Caption);
        item->setCheckable(true);
        item->setChecked(s->Visible);
        item->setData(s->Id);
        // triggered fires for the user's choice and not for setChecked, so code that sets the mark
        // must call MenuToggleSection itself.
        connect(item, &QAction::triggered, this, [this, item] { MenuToggleSection(item); });
    }
    // -1 marks items that are no section; without data, toInt() would give 0, the id of Shortcuts.
    Popup->addSeparator()->setData(-1);
    QAction* lock = Popup->addAction(QStringLiteral("Lock Sidebars"));
    lock->setObjectName(QStringLiteral("LockSidebars"));
    lock->setData(-1);
    lock->setCheckable(true);
    lock->setChecked(FLocked);
    connect(lock, &QAction::triggered, this, [this, lock] { LockSectionsClick(lock); });
}

void TFrmSidebar::MenuToggleSection(QAction* action)
{
    // The check mark has already flipped when triggered fires, so it holds the wanted state.
    FBar->SetSectionVisible(action->data().toInt(), action->isChecked());
    FBar->FitToPanel();
}

void TFrmSidebar::LockSectionsClick(QAction* action)
{
    LockSections(action->isChecked());
    // Called from here and not from LockSections, so an owner applying a stored lock is not told
    // to store it again.
    if (OnLockChanged)
        OnLockChanged(FLocked);
    PnlAppBar->hide();
    PnlAppBar->show();
}

void TFrmSidebar::LockSections(bool locked)
{
    FLocked = locked;
    for (QAction* a : Popup->actions())
        if (a->objectName() == u"LockSidebars")
            a->setChecked(locked);
    // Repaints the headers, whose grip lines are drawn only while unlocked.
    ApplyGeometry();
}

// Prevents the last visible section from being switched off: with one left its checked item is
// greyed, and with two or more the items are enabled again.
void TFrmSidebar::PopupPopup()
{
    const bool lastOne = FBar->VisibleCount() <= 1;
    for (QAction* a : Popup->actions()) {
        if (a->data().toInt() < 0 || a->isSeparator())
            continue;
        if (lastOne && a->isChecked())
            a->setEnabled(false);
        else if (!lastOne)
            a->setEnabled(true);
    }
}

// Works through the menu item, so a section that has no item, or is checked already, is left as it
// is.
void TFrmSidebar::EnsureSectionVisible(int id)
{
    for (QAction* a : Popup->actions())
        if (!a->isSeparator() && a->data().toInt() == id && a->objectName().isEmpty() && !a->isChecked()) {
            a->setChecked(true);
            MenuToggleSection(a);
            return;
        }
}

void TFrmSidebar::OpenHeldSection(int id)
{
    const TtwAppSection* section = FBar->FindSection(id);
    if (!FLocked && section && section->Visible && section->Collapsed)
        FBar->ExpandSection(id);
}

void TFrmSidebar::HeaderMouseDown(int id, Qt::MouseButton button, int y)
{
    if (button != Qt::LeftButton || FLocked)
        return;
    // Cleared at the start of a press, so that HeaderMouseUp can tell a click from a drag.
    FBar->Moved = false;
    FBar->BeginDrag(y);
}

void TFrmSidebar::HeaderMouseMove(int id, int y)
{
    // Section 0 can be clicked but not dragged.
    if (FLocked || !FBar->Dragging || id <= 0)
        return;
    FBar->DragSection(id, y);
}

void TFrmSidebar::HeaderMouseUp(int id, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || FLocked || !FBar->Dragging)
        return;
    // A press and release without movement is a click and goes to ExpandSection, on open and
    // closed sections alike. While the bar is locked neither click nor drag gets this far.
    if (!FBar->Moved)
        FBar->ExpandSection(id);
    FBar->EndDrag();
}

void TFrmSidebar::PaintHeader(QPainter& p, int id, const QRect& rect) const
{
    const TColor back = FromQColor(FBarColour);
    const TColor top = TintColor(FSkin.DialogBack1, 24);
    // A second colour of 0 counts as not set and falls back to the first.
    const TColor bottom = ShadeColor(FSkin.DialogBack2 ? FSkin.DialogBack2 : FSkin.DialogBack1, 24);
    p.fillRect(rect, ToQColor(back));
    GradientFill(p, rect, top, 32, 1, bottom);
    const QColor text = ToQColor(FSkin.DialogText);
    const bool expanded = !FBar->FindSection(id)->Collapsed;
    // The arrow head: down when the section is open.
    p.setPen(QPen(text, 3));
    // In a header 20 high the centre is y 9, so the open arrow runs (5,7), (8,10), (11,7) and
    // points down; the closed one runs (6,6), (9,9), (6,12) and points right.
    const QPoint a(8, rect.center().y());
    if (expanded) {
        p.drawLine(a + QPoint(-3, -2), a + QPoint(0, 1));
        p.setPen(QPen(text, 2));
        p.drawLine(a + QPoint(0, 1), a + QPoint(3, -2));
    } else {
        p.drawLine(a + QPoint(-2, -3), a + QPoint(1, 0));
        p.setPen(QPen(text, 2));
        p.drawLine(a + QPoint(1, 0), a + QPoint(-2, 3));
    }
    p.setPen(ToQColor(ShadeColor(back, 64)));
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    // A grip of five lines at y 5, 7, 9, 11 and 13, shown only while the bar is unlocked.
    if (!FLocked) {
        p.setPen(ToQColor(ShadeColor(bottom, 48)));
        for (int i = 0; i < 5; ++i)
            p.drawLine(rect.right() - 14, 5 + i * 2, rect.right() - 5, 5 + i * 2);
    }
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(text);
    // The 18-pixel insets keep the caption clear of the arrow on the left and the grip on the
    // right.
    p.drawText(rect.adjusted(18, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft, FBar->FindSection(id)->Caption);
}
