/*
 * Builds the window that shows tasks in a grid and the log as an HTML page, and moves it between
 * the frame's bottom panel and a floating window of its own. FDocked holds the wanted place, while
 * parentWidget() tells the actual one; ApplyDocking brings the two together. ShowProgressWindow
 * and HideProgressWindow wrap it and keep the menu item's check mark in step. The constructor
 * builds the pages before the toolbar, because the toolbar sits in the tab widget and depends on
 * the current tab.
 */
#include "mail/transport/forms/FErrorForm.h"

#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "mail/transport/CTaskTableModel.h"
#include "mail/transport/FError.h"
#include "shell/CInternalCommand.h"
#include "shell/CSkinTable.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppSplitter.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FWidgetSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWindow>

// Column 1 shows the row's progress as a bar with "n%" on it.
class TTaskBarDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QColor BarBack = Qt::white;
    QColor BarFill = QColor(0x30, 0x8c, 0xc6);
    QColor BarText = Qt::black;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Progress cells whose model gives no value under Qt::UserRole fall back to ordinary
        // painting, so such a row shows no empty bar.
        if (index.column() != TTaskTableModel::ColProgress || !index.data(Qt::UserRole).isValid())
            return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(0, 1, 0, -1);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = index.data(Qt::UserRole).toInt();
        bar.text = index.data(Qt::DisplayRole).toString();
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.palette = option.palette;
        bar.palette.setColor(QPalette::Base, BarBack);
        bar.palette.setColor(QPalette::Highlight, BarFill);
        // Both text roles get one colour, since a style may switch to HighlightedText where the
        // fill lies under the caption.
        bar.palette.setColor(QPalette::Text, BarText);
        bar.palette.setColor(QPalette::HighlightedText, BarText);
        // Drawing with the application's style and no widget keeps the form's style sheet out, so
        // it cannot override the palette set above.
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
    }
};

namespace {

const QString kPositionName = QStringLiteral("ErrorWindow");
const int kRowHeight = 18;
const int kBorderBand = 16;

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    return button;
}

// The edges a point of a floating window's border band stands on.
Qt::Edges BandEdges(const QPoint& at, const QSize& size)
{
    // Corners give two edges: in a window of 520 by 200 the point (5, 195) has x under 16 and y
    // past 184, hence left and bottom. An empty result means the inside.
    Qt::Edges edges;
    if (at.x() < kBorderBand)
        edges |= Qt::LeftEdge;
    if (at.x() >= size.width() - kBorderBand)
        edges |= Qt::RightEdge;
    if (at.y() < kBorderBand)
        edges |= Qt::TopEdge;
    if (at.y() >= size.height() - kBorderBand)
        edges |= Qt::BottomEdge;
    return edges;
}

} // namespace

TFrmErrorsForm::TFrmErrorsForm(TFrmErrors& tasks, const QStringList& log, TFrmApp& frame, TIniFile32* positions)
    : FTasks(tasks), FLog(log), FFrame(frame), FPositions(positions)
{
    setObjectName(QStringLiteral("FrmErrors"));
    setWindowTitle(QStringLiteral("Progress Window"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PnlMiniTitle = new QWidget(this);
    PnlMiniTitle->setObjectName(QStringLiteral("PnlMiniTitle"));
    auto* title = new QHBoxLayout(PnlMiniTitle);
    title->setContentsMargins(4, 1, 1, 1);
    title->addWidget(new QLabel(QStringLiteral(" Progress Window"), PnlMiniTitle), 1);
    BtnClose = MakeButton(PnlMiniTitle, "BtnClose", QStringLiteral("X"));
    BtnClose->setToolTip(QStringLiteral("Close"));
    title->addWidget(BtnClose);
    column->addWidget(PnlMiniTitle);
    BuildPages();
    BuildToolbar();
    column->addWidget(PC, 1);
    connect(BtnClose, &QToolButton::clicked, this, &TFrmErrorsForm::HideProgressWindow);
    connect(BtnClose2, &QToolButton::clicked, this, &TFrmErrorsForm::HideProgressWindow);
    resize(520, 200);
    if (FPositions)
        LoadFormPosition(*FPositions, kPositionName, this, true);
    SetDockedLook(true);
    LoadLog();
}

TFrmErrorsForm::~TFrmErrorsForm()
{
    // FTasks can outlive this window, and a callback left in place could then reach the window or
    // its model after their end.
    FTasks.OnRowsChanged = nullptr;
}

void TFrmErrorsForm::BuildPages()
{
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    FModel = new TTaskTableModel(FTasks, this);
    Grid->setModel(FModel);
    // setItemDelegate takes no ownership; Grid as the parent deletes the delegate.
    FBars = new TTaskBarDelegate(Grid);
    Grid->setItemDelegate(FBars);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    Grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    Grid->setColumnWidth(TTaskTableModel::ColCaption, 190);
    Grid->setColumnWidth(TTaskTableModel::ColProgress, 78);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // BtnStopClick relies on there being one selected row at most.
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setShowGrid(false);
    PC->addTab(Grid, QStringLiteral(" Progress "));
    HTMLErrors = new THtmlOverviewViewer;
    HTMLErrors->setObjectName(QStringLiteral("HTMLErrors"));
    HTMLErrors->SetDefaultFont(QStringLiteral("Tahoma"), 8);
    // The log runs no script; its links go where the program's links go.
    HTMLErrors->OnHotSpotClick = [](const QString& url) { HandleInternalLink(url); };
    // Runs after a page has loaded, when the height of the body is known, and brings the last
    // entries into view.
    HTMLErrors->OnLoaded = [this](bool) {
        HTMLErrors->RunAppScript(QStringLiteral("window.scrollTo(0, document.body.scrollHeight);"));
    };
    PC->addTab(HTMLErrors, QStringLiteral("Log"));
    Popup = new QMenu(this);
    Copy1 = Popup->addAction(QStringLiteral("&Copy"), this, &TFrmErrorsForm::BtnCopyClick);
    Copy1->setObjectName(QStringLiteral("Copy1"));
    HTMLErrors->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(HTMLErrors->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Popup->popup(HTMLErrors->View()->mapToGlobal(at)); });
    // Connected after the tabs are added: the first addTab already emits currentChanged, and
    // PcChange would then use Tool1 and Tool2 before BuildToolbar has made them.
    connect(PC, &QTabWidget::currentChanged, this, &TFrmErrorsForm::PcChange);
}

void TFrmErrorsForm::BuildToolbar()
{
    Toolbar = new QWidget(PC);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    auto* row = new QHBoxLayout(Toolbar);
    row->setContentsMargins(0, 0, 2, 0);
    Tool1 = new QWidget(Toolbar);
    Tool1->setObjectName(QStringLiteral("Tool1"));
    auto* tool1 = new QHBoxLayout(Tool1);
    tool1->setContentsMargins(0, 0, 0, 0);
    BtnStop = MakeButton(Tool1, "BtnStop", QStringLiteral("Stop"));
    tool1->addWidget(BtnStop);
    Tool2 = new QWidget(Toolbar);
    Tool2->setObjectName(QStringLiteral("Tool2"));
    auto* tool2 = new QHBoxLayout(Tool2);
    tool2->setContentsMargins(0, 0, 0, 0);
    BtnCopy = MakeButton(Tool2, "BtnCopy", QStringLiteral("Copy"));
    BtnSave = MakeButton(Tool2, "BtnSave", QStringLiteral("Save"));
    tool2->addWidget(BtnCopy);
    tool2->addWidget(BtnSave);
    // A child of Toolbar itself and not of Tool1 or Tool2, so it stays when PcChange swaps those
    // two.
    BtnClose2 = MakeButton(Toolbar, "BtnClose2", QStringLiteral("X"));
    BtnClose2->setToolTip(QStringLiteral("Close"));
    row->addWidget(Tool1);
    row->addWidget(Tool2);
    row->addWidget(BtnClose2);
    PC->setCornerWidget(Toolbar, Qt::TopRightCorner);
    connect(BtnStop, &QToolButton::clicked, this, &TFrmErrorsForm::BtnStopClick);
    connect(BtnCopy, &QToolButton::clicked, this, &TFrmErrorsForm::BtnCopyClick);
    connect(BtnSave, &QToolButton::clicked, this, &TFrmErrorsForm::BtnSaveClick);
    PopupDock = new QMenu(this);
    MenuDocked = PopupDock->addAction(QStringLiteral("Docked"));
    MenuDocked->setObjectName(QStringLiteral("MenuDocked"));
    MenuDocked->setCheckable(true);
    // Checked before the connection is made, or the toggled handler would run ApplyDocking and
    // show the window during construction.
    MenuDocked->setChecked(true);
    connect(MenuDocked, &QAction::toggled, this, [this](bool docked) {
        FDocked = docked;
        ApplyDocking(true);
    });
    Toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Toolbar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupDock->popup(Toolbar->mapToGlobal(at)); });
    // No tab change has reached PcChange yet, so the first choice between Tool1 and Tool2 is made
    // here.
    PcChange();
}

void TFrmErrorsForm::InitSkin(const TSkin& skin)
{
    const auto css = [&skin](int entry) { return CssColour(SkinTableColour(skin, entry)); };
    FBars->BarBack = ToQColor(SkinTableColour(skin, 63));
    FBars->BarFill = ToQColor(SkinTableColour(skin, 46));
    FBars->BarText = ToQColor(SkinTableColour(skin, 48));
    // The rules find their widgets by object name, so a name changed in the constructor or the
    // Build methods must change here too. The places %1 to %7 take entries 63, 64, 49, 51, 47, 48
    // and 46 in that order; hovering over a close button swaps %5 and %6.
    setStyleSheet(QStringLiteral(
                      "#FrmErrors, #Toolbar, #Tool1, #Tool2 { background: %1; color: %2; }"
                      "#Grid { background: %3; color: %4; }"
                      "QTabWidget::pane { background: %1; }"
                      "QTabBar::tab { background: %1; color: %2; padding: 2px 8px; }"
                      "QTabBar::tab:selected { background: %3; color: %4; }"
                      "#BtnClose, #BtnClose2 { background: %5; color: %6; border: none; }"
                      "#BtnClose:hover, #BtnClose2:hover { background: %6; color: %5; }"
                      "#BtnClose:pressed, #BtnClose2:pressed { background: %7; }"
                      "#PnlMiniTitle { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %7, stop:1 %5); }"
                      "#PnlMiniTitle QLabel { color: %6; }")
                      .arg(css(63), css(64), css(49), css(51), css(47), css(48), css(46)));
    HTMLErrors->SetColours(ToQColor(SkinTableColour(skin, 49)), ToQColor(SkinTableColour(skin, 51)));
    // The bar colours are plain fields of the delegate, so the view learns of the change through
    // this repaint.
    Grid->viewport()->update();
}

void TFrmErrorsForm::PcChange()
{
    const bool log = PC->currentWidget() == HTMLErrors;
    Tool1->setVisible(!log);
    Tool2->setVisible(log);
}

bool TFrmErrorsForm::Docked() const { return FDocked; }

void TFrmErrorsForm::SetDocked(bool docked)
{
    // With the signal blocked, this records the choice without showing the window; the next
    // ApplyDocking(true) acts on it.
    const QSignalBlocker quiet(MenuDocked);
    MenuDocked->setChecked(docked);
    FDocked = docked;
    // ApplyDocking sets these flags when it takes the window out of the panel; a window without a
    // parent gets them here.
    if (!docked && !parentWidget())
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

bool TFrmErrorsForm::Showing() const { return isVisible(); }

void TFrmErrorsForm::LoadLog()
{
    // Rebuilds the whole page: the entries of FLog go in as HTML, joined without a separator, and
    // OnLoaded scrolls to the end afterwards.
    HTMLErrors->LoadHtml(QStringLiteral("<html><body>") + FLog.join(QString()) + QStringLiteral("</body></html>"));
}

void TFrmErrorsForm::ShowErrorLog(bool toFront)
{
    PC->setCurrentWidget(HTMLErrors);
    LoadLog();
    if (toFront)
        ShowProgressWindow();
}

void TFrmErrorsForm::CheckMenuItem(bool checked)
{
    if (QAction* item = FFrame.Menus ? FFrame.Menus->Action(QStringLiteral("ProgressMessages1")) : nullptr) {
        // setChecked has no effect on an action that is not checkable, so this comes first.
        // Without menus or without the action nothing happens.
        item->setCheckable(true);
        item->setChecked(checked);
    }
}

void TFrmErrorsForm::ShowProgressWindow()
{
    CheckMenuItem(true);
    ApplyDocking(true);
}

void TFrmErrorsForm::HideProgressWindow()
{
    // Must come before hide(), because SavePosition skips a window that is not visible.
    SavePosition();
    hide();
    CheckMenuItem(false);
    ApplyDocking(false);
}

void TFrmErrorsForm::SavePosition()
{
    // Only a floating window has a place of its own.
    if (FPositions && !parentWidget() && isVisible())
        SaveFormPosition(*FPositions, kPositionName, this);
}

void TFrmErrorsForm::SetDockedLook(bool docked)
{
    // One of the two close buttons is enabled for show at a time: the toolbar's when docked, the
    // title bar's when floating.
    BtnClose2->setVisible(docked);
    PnlMiniTitle->setVisible(!docked);
    setContentsMargins(docked ? QMargins() : QMargins(2, 2, 2, 2));
}

void TFrmErrorsForm::ApplyDocking(bool show)
{
    QWidget* bottom = FFrame.PnlBottom;
    if (!show) {
        FFrame.SplitterBottom->hide();
        bottom->hide();
        hide();
        return;
    }
    if (FDocked) {
        SetDockedLook(true);
        if (parentWidget() != bottom) {
            // Taken before the move, as the panel's layout then sets the size of the window. The
            // panel gets this height on docking, and later calls while docked leave it except for
            // the limit below.
            const int height = this->height();
            setParent(bottom);
            if (!bottom->layout()) {
                auto* fill = new QVBoxLayout(bottom);
                fill->setContentsMargins(0, 0, 0, 0);
            }
            bottom->layout()->addWidget(this);
            bottom->setFixedHeight(height);
        }
        QWidget::show();
        bottom->show();
        FFrame.SplitterBottom->show();
        // Never more than a third of the frame.
        const int third = FFrame.height() / 3;
        // In a frame 480 high the limit is 160, so a panel of 200 shrinks to 160 and one of 150
        // stays.
        if (third < bottom->height())
            bottom->setFixedHeight(third);
        return;
    }
    if (parentWidget() == bottom) {
        // Place and size are read while the window still lies in the panel, so that it floats over
        // its docked spot. setParent hides a widget, hence the show() at the end.
        const QPoint place = bottom->mapToGlobal(QPoint(0, 0));
        const QSize size = this->size();
        hide();
        bottom->layout()->removeWidget(this);
        setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        FFrame.SplitterBottom->hide();
        bottom->hide();
        SetDockedLook(false);
        move(place);
        resize(size);
    } else {
        SetDockedLook(false);
        if (FPositions)
            LoadFormPosition(*FPositions, kPositionName, this, true);
    }
    QWidget::show();
}

void TFrmErrorsForm::BtnStopClick()
{
    const QModelIndexList rows = Grid->selectionModel()->selectedRows();
    // Grid rows count from 0, while StopRow gets the number plus one: the top row is passed as 1.
    if (!rows.isEmpty())
        FTasks.StopRow(rows.first().row() + 1);
}

void TFrmErrorsForm::BtnCopyClick()
{
    if (!HTMLErrors->SelectedText().isEmpty()) {
        HTMLErrors->CopySelection();
        return;
    }
    // No selection: the whole log.
    HTMLErrors->ToPlainText([](const QString& text) { QApplication::clipboard()->setText(text); });
}

void TFrmErrorsForm::BtnSaveClick()
{
    const QString fileName = AskSaveFileName
                                 ? AskSaveFileName()
                                 : QFileDialog::getSaveFileName(this, QString(), QString(),
                                                                QStringLiteral("HTML file (*.html)"));
    if (fileName.isEmpty())
        return;
    // Collects the fragments of FLog in UTF-8, each followed by CR LF, without the html and body
    // tags that LoadLog adds.
    QByteArray lines;
    for (const QString& fragment : FLog)
        lines += fragment.toUtf8() + "\r\n";
    ReplaceFile(fileName, lines);
}

void TFrmErrorsForm::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        HideProgressWindow();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TFrmErrorsForm::mousePressEvent(QMouseEvent* event)
{
    // Floating, the border band sizes the window and the rest moves it.
    if (parentWidget() || event->button() != Qt::LeftButton || !windowHandle())
        return QWidget::mousePressEvent(event);
    // The window system carries out the sizing or moving from here, so no mouse moves are tracked.
    const Qt::Edges edges = BandEdges(event->position().toPoint(), size());
    if (edges)
        windowHandle()->startSystemResize(edges);
    else
        windowHandle()->startSystemMove();
}

void TFrmErrorsForm::closeEvent(QCloseEvent* event)
{
    // Closing turns into hiding: the event is refused so that Qt does not close the window, and
    // HideProgressWindow saves a floating window's place and clears the menu check.
    event->ignore();
    HideProgressWindow();
}
