// The viewer of the program's pages and of received mail. It runs no script,
// loads nothing from the network, reads local files only inside the data
// folder (and the folders a viewer allows), serves "res://" from the
// program's resources and "cid:" from its content-id map, and never follows a
// link: every click goes to OnHotSpotClick.
#pragma once
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QVariant;

class THtmlOverviewViewer : public QWidget {
    Q_OBJECT
public:
    explicit THtmlOverviewViewer(QWidget* parent = nullptr);
    ~THtmlOverviewViewer() override;

    // The folder whose files a page may show; nothing outside it loads.
    static void SetDataFolder(const QString& folder);

    std::function<void(const QString& url)> OnHotSpotClick;
    // After a page finished loading (ok false when it failed).
    std::function<void(bool ok)> OnLoaded;

    void LoadHtml(const QString& html);
    // Serves the page as "text/html; charset=utf-8" from our own scheme, so
    // neither the size limit of LoadHtml nor a meta line's charset applies.
    // Its "remotepicture:" sources are taken only as "remotepicture:" +
    // pictureKey + "/" + address, as the program wrote them for this page.
    // A frame marked "data-tavo-message" holds the message's own content
    // (its "srcdoc"); it is made as tall as its content, so the page scrolls
    // as one.
    void LoadDocument(const QString& html, const QString& pictureKey = QString());
    void Clear();

    // Folders besides the data folder whose files this viewer's pages may show.
    void SetAllowedFolders(const QStringList& folders);
    // Remote pictures of a page ("remotepicture:" sources): the answer comes
    // now or later through the reply (no data: no picture). Without a source
    // they all stay empty.
    using TPictureReply = std::function<void(const QByteArray& data)>;
    using TPictureSource = std::function<void(const QString& address, const TPictureReply& reply)>;
    void SetRemotePictures(TPictureSource source);
    // "cid:" sources as "id=path" lines; an id may be written with or without "<" ">".
    void SetContentIds(const QStringList& lines);
    // The link under the pointer, or empty when it leaves one.
    std::function<void(const QString& url)> OnHotSpotCovered;
    // A right click in the page with the link under the pointer (empty when
    // none); set before the first right click, else the page has no menu.
    void SetRightClick(std::function<void(const QString& link, const QPoint& global)> onRightClick);
    // Runs a script apart from the page, whose own scripts stay off.
    void RunAppScript(const QString& script, const std::function<void(const QVariant&)>& fn = {}) const;
    // Finds text in the page; fn gets whether it was found.
    void FindText(const QString& text, bool backward, const std::function<void(bool)>& fn) const;
    QString SelectedText() const;
    void CopySelection() const;
    // Prints the page into a PDF file; fn gets whether it was written.
    void PrintToPdf(const QString& path, const std::function<void(bool)>& fn) const;
    void SetColours(const QColor& background, const QColor& text);
    QColor Background() const;
    // The colour of links the page does not colour itself, on every page from now on.
    void SetLinkColour(const QColor& colour);
    QColor LinkColour() const;
    void SetDefaultFont(const QString& family, int pointSize);
    // Tab and Shift+Tab leave the page for the window's next and previous
    // control, for a pane read rather than filled in: a page of form fields
    // keeps them for its fields.
    void SetTabLeavesPage();
    // The view itself, for tests that click into the page; makes the page
    // when none was shown yet.
    QWidget* View() const;
    // The last page given to LoadHtml.
    QString Html() const { return FHtml; }
    // Activates the first element matching a CSS selector as a click would;
    // runs apart from the page, whose own scripts stay off. fn gets whether
    // one was found.
    void ClickElement(const QString& selector, const std::function<void(bool)>& fn) const;
    // Form capture: once set, every form of a page submits its name=value
    // pairs here, in the order of submission, and goes nowhere.
    using TFormPairs = QList<QPair<QString, QString>>;
    void SetFormSubmit(std::function<void(const TFormPairs& pairs)> onSubmit);
    // Submits the page's first form as its button would; fn gets whether the
    // page has a form.
    void SubmitFirstForm(const std::function<void(bool)>& fn = {}) const;
    // Runs fn with the rendered page's plain text.
    void ToPlainText(const std::function<void(const QString&)>& fn) const;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    QString FHtml;
};
