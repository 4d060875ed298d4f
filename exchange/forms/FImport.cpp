/*
 * Shows the import dialog as a view over a TImportDialog model, which holds the state and does the
 * import. Push copies every input into the model and Pull copies the model back into the controls;
 * the type boxes push, let the model react, then pull. FPulling marks changes made by the code
 * itself, so that most handlers ignore them. Start runs the whole import inside one model call,
 * during which the model reports through callbacks. The model's FormClose comes before the dialog
 * closes, whether through Start or reject.
 */
#include "exchange/forms/FImport.h"

#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FtwDrawing.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The link's target is not followed: a click on it only calls the model's Label12Click.
const char* const kHelpLink = "<a href=\"help:importing\">%1</a>";

// A name is given only to labels that must be found later, such as the progress captions that Pull
// looks up; the others stay unnamed.
QLabel* Label(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The row a file box sits in with its "..." button.
QHBoxLayout* RowOf(QLineEdit* box)
{
    // FileBox stores the row as a void pointer made from a QHBoxLayout, so the cast back must name
    // that same type. A box not made by FileBox has no such property and gives null.
    return static_cast<QHBoxLayout*>(box->property("row").value<void*>());
}

} // namespace

QLabel* TFrmImport::HelpLink(const QString& text, QWidget* page)
{
    QLabel* link = Label(QString::fromLatin1(kHelpLink).arg(text), page);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, [this] { Model.Label12Click(); });
    return link;
}

TFrmImport::TFrmImport(TImportDialog& model, QWidget* parent) : QDialog(parent), Model(model)
{
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("Import Wizard"));
    pc = Named(new QTabWidget(this), "pc");
    // The pages are children of the tab widget, so it has to exist before they are built.
    TabWizard = BuildWizardPage();
    TabSingle = BuildSinglePage();
    TabAddress = BuildAddressPage();
    TabCSV = BuildCsvPage();
    TabTavo = BuildTavoPage();
    // The tab order must match the order of TImportPage, because PageOf and ShowPage convert
    // between tab index and page by a plain cast.
    pc->addTab(TabWizard, QStringLiteral("All Messages"));
    pc->addTab(TabSingle, QStringLiteral("Single Folder"));
    pc->addTab(TabAddress, QStringLiteral("Import Address Book"));
    pc->addTab(TabCSV, QStringLiteral("CSV Options"));
    pc->addTab(TabTavo, QStringLiteral("TavoMail/Sorla Import"));
    BtnStart = Named(new QPushButton(QStringLiteral("&Start"), this), "BtnStart");
    BtnCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "BtnCancel");
    BtnStart->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnStart);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pc);
    layout->addLayout(buttons);

    // The model is set up before anything below reads its page, its books or its field values.
    Model.FormCreate();
    BindCallbacks();
    const TImportPage page = Model.Page;
    // The lists are filled before Pull, since setting the current index of an empty combo box has
    // no effect. They are also filled before the handlers are connected, so the automatic
    // selection of the first entry does not reach the model.
    cbTypeW->addItems(ImportMailTypes(false));
    cbType->addItems(ImportMailTypes(true));
    cbTypeA->addItems(ImportAddressTypes());
    cbDestBook->addItems(Model.Books);
    Pull();
    ShowPage(page);

    connect(BtnStart, &QPushButton::clicked, this, &TFrmImport::Start);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmImport::reject);
    connect(BtnStopA, &QPushButton::clicked, this, &TFrmImport::reject);
    // Typed text lives only in the controls until it is pushed, so without the Push here the Pull
    // at the end would overwrite it with the model's older values. The guard stops that Pull,
    // which sets this box's index itself, from starting the handler again.
    connect(cbTypeW, &QComboBox::currentIndexChanged, this, [this] {
        if (FPulling)
            return;
        Push();
        Model.cbTypeClick(TImportPage::Wizard);
        Pull();
    });
    connect(cbType, &QComboBox::currentIndexChanged, this, [this] {
        if (FPulling)
            return;
        Push();
        Model.cbTypeClick(TImportPage::Single);
        Pull();
    });
    connect(cbTypeA, &QComboBox::currentIndexChanged, this, [this] {
        if (FPulling)
            return;
        Push();
        Model.cbTypeAChange();
        Pull();
        // The address type can change whether the model offers the CSV options, and ShowPage is
        // what shows or hides that tab.
        ShowPage(TImportPage::Address);
    });
    // One connection covers both buttons: they exclude each other, so picking rbFolder also
    // toggles rbDefault off, and by then rbFolder already counts as checked.
    connect(rbDefault, &QRadioButton::toggled, this, [this] { EditSaveFileW->setEnabled(rbFolder->isChecked()); });
    connect(EditWarning, &QLineEdit::textChanged, this, [this] {
        Push();
        Model.EditWarningChange();
        BtnStart->setEnabled(Model.StartEnabled);
    });
    // Changing the tab fires currentChanged, so the handler below does the push, the page change
    // and the preview for this button too.
    connect(BtnConfigure, &QPushButton::clicked, this, [this] { pc->setCurrentWidget(TabCSV); });
    connect(pc, &QTabWidget::currentChanged, this, [this](int tab) {
        if (FPulling)
            return;
        // The model gets the current file box and options before it learns of the page, because
        // the preview is drawn from the model and not from the controls.
        Push();
        Model.pcChange(PageOf(tab));
        if (Model.Page == TImportPage::Csv)
            FillCsvPreview();
        BtnStart->setEnabled(Model.StartEnabled);
    });
}

TFrmImport::~TFrmImport() = default;

// Makes a file box with its browse button and returns only the box. The row holding both is not in
// any layout yet, so the caller must add it to the page through RowOf. With folder set, the dialog
// picks a directory instead of an existing file.
QLineEdit* TFrmImport::FileBox(QWidget* page, const QString& name, const std::function<QString()>& filter,
                               bool folder)
{
    auto* box = new QLineEdit(page);
    box->setObjectName(name);
    auto* browse = new QToolButton(page);
    browse->setText(QStringLiteral("..."));
    browse->setObjectName(name + QStringLiteral("Browse"));
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(browse);
    // The row travels with the box as a property, which spares a second return value; RowOf reads
    // it back.
    box->setProperty("row", QVariant::fromValue(static_cast<void*>(row)));
    connect(browse, &QToolButton::clicked, this, [this, box, filter, folder] {
        QFileDialog dialog(this);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
        // The filter is a function called at each click, so a type chosen after the page was built
        // gives that type's filter.
        dialog.setNameFilters(ConvertDialogFilter(filter()));
        dialog.selectFile(box->text());
        // The model is told before and after the dialog, and the second call is made on cancel
        // too, so the two calls stay paired.
        Model.FileDialogShown(true);
        const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        Model.FileDialogShown(false);
        if (chosen)
            box->setText(dialog.selectedFiles().first());
    });
    return box;
}

QWidget* TFrmImport::BuildWizardPage()
{
    auto* page = Named(new QWidget(pc), "TabWizard");
    cbTypeW = Named(new QComboBox(page), "cbTypeW");
    // This page imports from a directory, hence folder mode; the other file boxes pick a single
    // file.
    EditFilenameW = FileBox(page, QStringLiteral("EditFilenameW"), [this] { return Model.FilterW; }, true);
    rbDefault = Named(new QRadioButton(QStringLiteral("Place imported messages into their default locations"), page),
                      "rbDefault");
    rbFolder = Named(new QRadioButton(QStringLiteral("Place imported mailboxes into folder:"), page), "rbFolder");
    EditSaveFileW = Named(new QLineEdit(page), "EditSaveFileW");
    LblNotFoundW = Label(QString(), page, QStringLiteral("LblNotFoundW"));
    LblNotFoundW->setStyleSheet(QStringLiteral("color: red"));
    // The progress labels are made with the page but shown only while the model says so; Pull sets
    // their visibility.
    LblProgressW = Label(QStringLiteral("Importing, please wait..."), page, QStringLiteral("LblProgressW"));
    LblCounterW = Label(QStringLiteral("0"), page, QStringLiteral("LblCounterW"));
    LblMbxW = Label(QString(), page, QStringLiteral("LblMbxW"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cbTypeW);
    layout->addWidget(Label(QStringLiteral("Import messages from location:"), page));
    layout->addLayout(RowOf(EditFilenameW));
    layout->addWidget(LblNotFoundW);
    layout->addWidget(rbDefault);
    layout->addWidget(rbFolder);
    layout->addWidget(EditSaveFileW);
    auto* progress = new QFormLayout;
    progress->addRow(LblProgressW);
    // Pull finds this caption and the other progress captions by object name, so a changed name
    // here must be changed there as well.
    progress->addRow(Label(QStringLiteral("Message:"), page, QStringLiteral("LblMessageW")), LblCounterW);
    progress->addRow(Label(QStringLiteral("Mailbox:"), page, QStringLiteral("LblMailboxW")), LblMbxW);
    layout->addLayout(progress);
    layout->addStretch();
    layout->addWidget(HelpLink(QStringLiteral("How do I import another type of message format?"), page));
    return page;
}

QWidget* TFrmImport::BuildSinglePage()
{
    auto* page = Named(new QWidget(pc), "TabSingle");
    cbType = Named(new QComboBox(page), "cbType");
    EditFilename = FileBox(page, QStringLiteral("EditFilename"), [this] { return Model.Filter; }, false);
    EditSaveFile = Named(new QLineEdit(page), "EditSaveFile");
    LblNotFound = Label(QString(), page, QStringLiteral("LblNotFound"));
    LblNotFound->setStyleSheet(QStringLiteral("color: red"));
    LblProgress = Label(QStringLiteral("Importing, please wait..."), page, QStringLiteral("LblProgress"));
    LblCounter = Label(QStringLiteral("0"), page, QStringLiteral("LblCounter"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cbType);
    layout->addWidget(Label(QStringLiteral("Select the folder to import:"), page));
    layout->addLayout(RowOf(EditFilename));
    layout->addWidget(LblNotFound);
    layout->addWidget(Label(QStringLiteral("Folder to receive import:"), page));
    layout->addWidget(EditSaveFile);
    auto* progress = new QFormLayout;
    progress->addRow(LblProgress);
    progress->addRow(Label(QStringLiteral("Message # "), page, QStringLiteral("LblMessage")), LblCounter);
    layout->addLayout(progress);
    layout->addStretch();
    return page;
}

QWidget* TFrmImport::BuildAddressPage()
{
    auto* page = Named(new QWidget(pc), "TabAddress");
    cbTypeA = Named(new QComboBox(page), "cbTypeA");
    EditFilenameA = FileBox(page, QStringLiteral("EditFilenameA"), [this] { return Model.FilterA; }, false);
    cbDestBook = Named(new QComboBox(page), "cbDestBook");
    BtnConfigure = Named(new QPushButton(QStringLiteral("C&onfigure"), page), "BtnConfigure");
    LblProgressA = Label(QStringLiteral("Importing, please wait..."), page, QStringLiteral("LblProgressA"));
    LblCounterA = Label(QStringLiteral("0%"), page, QStringLiteral("LblCounterA"));
    BtnStopA = Named(new QPushButton(QStringLiteral("S&top Import"), page), "BtnStopA");
    // A checkable button stays down after the click, while the import goes on to its next stopping
    // point.
    BtnStopA->setCheckable(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cbTypeA);
    layout->addLayout(RowOf(EditFilenameA));
    layout->addWidget(cbDestBook);
    layout->addWidget(BtnConfigure);
    auto* progress = new QFormLayout;
    progress->addRow(LblProgressA);
    progress->addRow(Label(QStringLiteral("Percent done:"), page, QStringLiteral("LblPercentA")), LblCounterA);
    layout->addLayout(progress);
    layout->addWidget(BtnStopA);
    layout->addStretch();
    layout->addWidget(HelpLink(QStringLiteral("How do I import another address book format?"), page));
    return page;
}

QWidget* TFrmImport::BuildCsvPage()
{
    auto* page = Named(new QWidget(pc), "TabCSV");
    // The field header lies over the preview apart from it: dragging a field
    // moves the field, not the file's column under it.
    auto* captions = new QStandardItemModel(0, TImportFieldOrder::SectionCount, page);
    for (int i = 0; i < TImportFieldOrder::SectionCount; ++i)
        captions->setHorizontalHeaderItem(i, new QStandardItem(TImportFieldOrder::Caption(i)));
    CSVTree2 = Named(new QHeaderView(Qt::Horizontal, page), "CSVTree2");
    CSVTree2->setModel(captions);
    CSVTree2->setSectionsMovable(true);
    // Without this the last section would grow to fill the header, and its width would no longer
    // be the one kept in the field order.
    CSVTree2->setStretchLastSection(false);
    CSVTree2->setDefaultSectionSize(TImportFieldOrder::DefaultWidth);
    CSVTree2->setFixedHeight(CSVTree2->sizeHint().height());
    CSVTree1 = Named(new QTreeWidget(page), "CSVTree1");
    CSVTree1->setRootIsDecorated(false);
    CSVTree1->setHeaderHidden(true);
    CSVTree1->setColumnCount(TImportFieldOrder::SectionCount);
    cbIgnoreFirst = Named(new QCheckBox(QStringLiteral("Ignore first line"), page), "cbIgnoreFirst");
    BtnSaveOrder = Named(new QPushButton(QStringLiteral("Save Order"), page), "BtnSaveOrder");
    BtnRestoreOrder = Named(new QPushButton(QStringLiteral("Restore Order"), page), "BtnRestoreOrder");
    // The signal's positions are visual ones, which is what the field order is given. Moves made
    // by Pull already come from the model and are not written back, but the columns are matched up
    // in both cases.
    connect(CSVTree2, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (!FPulling)
            Model.FieldOrder.MoveSection(from, to);
        SyncCsvColumns();
    });
    connect(CSVTree2, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // This signal names the logical section, while the field order counts positions from the
        // left. If section 4 has been dragged to the front, its new width is stored for position
        // 0.
        if (!FPulling)
            Model.FieldOrder.SetWidth(CSVTree2->visualIndex(section), size);
        SyncCsvColumns();
    });
    // The header is a separate widget, so it has to be shifted by hand when the preview scrolls
    // sideways.
    connect(CSVTree1->horizontalScrollBar(), &QScrollBar::valueChanged, CSVTree2, &QHeaderView::setOffset);
    connect(BtnSaveOrder, &QPushButton::clicked, this, [this] {
        const QString file = AskOrderFile(QStringLiteral("Save Import Field Order"), QFileDialog::AcceptSave);
        if (!file.isEmpty())
            Model.SaveOrder(file);
    });
    connect(BtnRestoreOrder, &QPushButton::clicked, this, [this] {
        const QString file = AskOrderFile(QStringLiteral("Restore Import Field Order"), QFileDialog::AcceptOpen);
        if (!file.isEmpty() && Model.RestoreOrder(file))
            Pull();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(cbIgnoreFirst);
    row->addStretch();
    row->addWidget(BtnSaveOrder);
    row->addWidget(BtnRestoreOrder);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->addWidget(CSVTree2);
    layout->addWidget(CSVTree1);
    layout->addSpacing(6);
    layout->addLayout(row);
    return page;
}

// Asks for the field order file, starting in the model's data folder with a fixed name proposed.
// The mode is a QFileDialog::AcceptMode passed as an int. The result is empty when cancelled, and
// callers then do nothing.
QString TFrmImport::AskOrderFile(const QString& title, int mode)
{
    QFileDialog dialog(this, title, Model.DataFolder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
    dialog.setNameFilters(ConvertDialogFilter(QStringLiteral("Text file (*.txt)|*.txt")));
    dialog.selectFile(QStringLiteral("ImportFieldOrder.txt"));
    Model.FileDialogShown(true);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    Model.FileDialogShown(false);
    return chosen ? dialog.selectedFiles().first() : QString();
}

void TFrmImport::SyncCsvColumns()
{
    // The preview columns stay in file order and only take the width of whatever field now lies
    // above them. If the field dragged to position 0 is 120 wide, column 0 becomes 120 wide. A
    // hidden section has size 0, so its column closes up as well.
    for (int position = 0; position < TImportFieldOrder::SectionCount; ++position)
        CSVTree1->setColumnWidth(position, CSVTree2->sectionSize(CSVTree2->logicalIndex(position)));
}

QWidget* TFrmImport::BuildTavoPage()
{
    auto* page = Named(new QWidget(pc), "TabTavo");
    EditTavoImport = FileBox(page, QStringLiteral("EditTavoImport"),
                             [] { return QStringLiteral("SORLA.INI file|SORLA.INI|TAVO.INI file|TAVO.INI"); }, false);
    EditWarning = Named(new QLineEdit(page), "EditWarning");
    gbTavoOnly = Named(new QGroupBox(QStringLiteral(" Only import the following data: "), page), "gbTavoOnly");
    // While the group box is unticked, Qt disables the choices inside it.
    gbTavoOnly->setCheckable(true);
    auto* grid = new QGridLayout(gbTavoOnly);
    const QStringList captions = TImportDialog::TavoChoiceCaptions();
    // The boxes follow the order of the captions, and Push and Pull use the same index into the
    // model's TavoChoices, which needs an entry for each caption.
    for (int i = 0; i < captions.size(); ++i) {
        auto* box = new QCheckBox(captions[i], gbTavoOnly);
        TavoChoices << box;
        // The boxes run down six rows and then start a new column: number 7 lands in row 1, column
        // 1, counting from 0.
        grid->addWidget(box, i % 6, i / 6);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(RowOf(EditTavoImport));
    auto* warning = Label(QStringLiteral("You will be overwriting data in this installation.\nThe installation you "
                                         "are importing from will not be changed."),
                          page, QStringLiteral("LblTavoWarning"));
    warning->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(warning);
    layout->addWidget(Label(QStringLiteral("Type YES to confirm the warning above:"), page));
    layout->addWidget(EditWarning);
    layout->addWidget(gbTavoOnly);
    layout->addStretch();
    return page;
}

TImportPage TFrmImport::PageOf(int tab) const
{
    // QTabWidget reports -1 when no tab is current; the clamp turns that into the first page and
    // keeps the cast within the known pages.
    return TImportPage(std::clamp(tab, 0, int(TImportPage::Tavo)));
}

void TFrmImport::ShowPage(TImportPage page)
{
    // The flag keeps currentChanged from running its handler as tabs are hidden and selected, so
    // the model hears of the page once, from the call further down.
    FPulling = true;
    for (int tab = 0; tab < pc->count(); ++tab) {
        const TImportPage shown = PageOf(tab);
        // The CSV tab accompanies the address page, and stays when it is itself the page, but only
        // if the model offers it. ShowPage(Address) thus shows two tabs with CsvShown set and one
        // without; the single-folder page always stands alone.
        const bool csv = shown == TImportPage::Csv && Model.CsvShown
                         && (page == TImportPage::Address || page == TImportPage::Csv);
        ShowTab(pc, tab, shown == page || csv);
    }
    pc->setCurrentIndex(int(page));
    // The flag is cleared and not restored to an earlier value, here and in Pull, so neither may
    // be called from inside the other.
    FPulling = false;
    Model.pcChange(page);
    if (page == TImportPage::Csv)
        FillCsvPreview();
    BtnStart->setEnabled(Model.StartEnabled);
}

void TFrmImport::BindCallbacks()
{
    TImportCallbacks& c = Model.Callbacks;
    // The message and single-folder pages share one counter callback. Both labels are written, and
    // the one on the hidden page does no harm.
    c.ShowCounter = [this](int count) {
        for (QLabel* label : {LblCounterW, LblCounter})
            label->setText(QString::number(count));
    };
    c.ShowMailbox = [this](const QString& mailbox) { LblMbxW->setText(mailbox); };
    c.ShowPercent = [this](int percent) {
        // A negative percentage blanks the label; 40 shows as "40%".
        LblCounterA->setText(percent < 0 ? QString() : QString::number(percent) + u'%');
    };
    // This dialog has no status line, so the text is dropped, but the callback is still set and
    // can be called.
    c.ShowStatus = [](const QString&) {};
    c.AskContinue = [this](const QString& question) {
        // Anything but Yes, including closing the box, counts as a no.
        return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    };
    c.ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
    // The import runs on the window's own thread, so Cancel, "S&top Import" and repaints get their
    // turn only when the model calls this.
    c.ProcessEvents = [] { QApplication::processEvents(); };
}

// Reads the controls of every page, shown or not, so the model is complete whichever page is open.
// A combo box without entries gives -1, for example DestBook when there are no books.
void TFrmImport::Push()
{
    TImportDialog& m = Model;
    m.TypeW = cbTypeW->currentIndex();
    m.EditFilenameW = EditFilenameW->text();
    m.EditSaveFileW = EditSaveFileW->text();
    m.rbFolder = rbFolder->isChecked();
    m.Type = cbType->currentIndex();
    m.EditFilename = EditFilename->text();
    m.EditSaveFile = EditSaveFile->text();
    m.TypeA = cbTypeA->currentIndex();
    m.EditFilenameA = EditFilenameA->text();
    m.DestBook = cbDestBook->currentIndex();
    m.IgnoreFirstLine = cbIgnoreFirst->isChecked();
    m.EditTavoImport = EditTavoImport->text();
    m.EditWarning = EditWarning->text();
    m.TavoOnly = gbTavoOnly->isChecked();
    for (int i = 0; i < TavoChoices.size(); ++i)
        m.TavoChoices[size_t(i)] = TavoChoices[i]->isChecked();
}

void TFrmImport::Pull()
{
    FPulling = true;
    const TImportDialog& m = Model;
    cbTypeW->setCurrentIndex(m.TypeW);
    EditFilenameW->setText(m.EditFilenameW);
    EditSaveFileW->setText(m.EditSaveFileW);
    (m.rbFolder ? rbFolder : rbDefault)->setChecked(true);
    rbFolder->setVisible(m.FolderChoiceShown);
    EditSaveFileW->setVisible(m.FolderChoiceShown);
    // Set here as well as in the radio button's handler, which does not run when the choice has
    // not changed.
    EditSaveFileW->setEnabled(m.rbFolder);
    LblNotFoundW->setText(m.LblNotFoundW);
    LblNotFoundW->setVisible(!m.LblNotFoundW.isEmpty());
    cbType->setCurrentIndex(m.Type);
    EditFilename->setText(m.EditFilename);
    EditSaveFile->setText(m.EditSaveFile);
    LblNotFound->setText(m.LblNotFound);
    LblNotFound->setVisible(!m.LblNotFound.isEmpty());
    cbTypeA->setCurrentIndex(m.TypeA);
    EditFilenameA->setText(m.EditFilenameA);
    cbDestBook->setCurrentIndex(m.DestBook);
    BtnConfigure->setVisible(m.CsvShown);
    cbIgnoreFirst->setChecked(m.IgnoreFirstLine);
    EditTavoImport->setText(m.EditTavoImport);
    EditWarning->setText(m.EditWarning);
    gbTavoOnly->setChecked(m.TavoOnly);
    for (int i = 0; i < TavoChoices.size(); ++i)
        TavoChoices[i]->setChecked(m.TavoChoices[size_t(i)]);
    // All pages' progress controls are switched together; those on tabs that are not open remain
    // unseen anyway.
    for (QWidget* w : std::initializer_list<QWidget*>{LblProgressW, LblCounterW, LblMbxW, LblProgress, LblCounter,
                                                      LblProgressA, LblCounterA, BtnStopA})
        w->setVisible(m.ProgressShown);
    // These captions have no member of their own. A name missing from the form would make
    // findChild return null and this line crash.
    for (const char* name : {"LblMessageW", "LblMailboxW", "LblMessage", "LblPercentA"})
        findChild<QLabel*>(QLatin1String(name))->setVisible(m.ProgressShown);
    BtnStart->setEnabled(m.StartEnabled);
    // The header shows the model's order: sections moved back into place from the left.
    const QList<TImportFieldOrder::TSection>& sections = m.FieldOrder.Sections();
    // Places before the current one are already right, so each section can only move left. To get
    // 2, 0, 1 from 0, 1, 2, section 2 moves from place 2 to place 0, and the others are then in
    // place without a move.
    for (int position = 0; position < sections.size(); ++position) {
        const int visual = CSVTree2->visualIndex(sections[position].Index);
        if (visual != position)
            CSVTree2->moveSection(visual, position);
        CSVTree2->resizeSection(sections[position].Index, sections[position].Width);
        CSVTree2->setSectionHidden(sections[position].Index, !sections[position].Visible);
    }
    SyncCsvColumns();
    FPulling = false;
}

void TFrmImport::FillCsvPreview()
{
    // Clearing deletes the old rows, so opening the tab again reads the preview afresh instead of
    // adding to it.
    CSVTree1->clear();
    for (const QStringList& row : Model.CsvPreview())
        CSVTree1->addTopLevelItem(new QTreeWidgetItem(row));
}

void TFrmImport::Start()
{
    Push();
    // The panel stays usable only for Cancel and "S&top Import" while the import runs.
    Model.StartEnabled = false;
    // The Tavo page has no progress controls, so none are asked for there.
    Model.ProgressShown = Model.Page != TImportPage::Tavo;
    Pull();
    // Start runs after Pull because it only disables the open page's controls. Cancel lies outside
    // the page and is not touched. Nothing is enabled again, since the dialog closes when the
    // import ends.
    for (QWidget* input : pc->currentWidget()->findChildren<QWidget*>())
        input->setEnabled(input == BtnStopA);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // This call returns only when the import has finished or stopped. Cancel and close requests
    // arrive inside it, through the ProcessEvents callback.
    const TImportResult result = Model.BtnStartClick();
    QApplication::restoreOverrideCursor();
    Model.FormClose();
    // Any result other than Ok, a stopped import included, closes the dialog as rejected, so
    // RunImportDialog returns false. QDialog's done does not go through reject, so FormClose is
    // not called a second time.
    done(result == TImportResult::Ok ? QDialog::Accepted : QDialog::Rejected);
}

// Cancel, "S&top Import" and the Escape key all end up here. The model decides whether the dialog
// may close now; if it says no, the window stays open and Start closes it once the import call
// returns.
void TFrmImport::reject()
{
    Push();
    if (Model.BtnCancelClick()) {
        Model.FormClose();
        QDialog::reject();
    }
}

void TFrmImport::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager during an import: the import stops at its
    // next message and Start's end closes the dialog.
    if (Model.Running) {
        Model.BtnCancelClick();
        // Ignoring the event keeps the window alive, which matters because Start is still running
        // further up the call stack and uses its members afterwards.
        event->ignore();
        return;
    }
    // With no import running, QDialog's handler calls reject for a visible dialog, so the window's
    // close button takes the same path as Cancel.
    QDialog::closeEvent(event);
}
