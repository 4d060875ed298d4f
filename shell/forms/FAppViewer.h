// The frame's viewer of the program's own pages. It runs no script, loads
// nothing from the network, reads local files only inside the data folder,
// serves "res://" from the program's resources, and never follows a link:
// every click goes to OnHotSpotClick.
#pragma once
#include <QWidget>
#include <functional>
#include <memory>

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
    void Clear();
    void SetColours(const QColor& background, const QColor& text);
    void SetDefaultFont(const QString& family, int pointSize);
    // The view itself, for tests that click into the page.
    QWidget* View() const;
    // The last page given to LoadHtml.
    QString Html() const { return FHtml; }
    // Activates the first element matching a CSS selector as a click would;
    // runs apart from the page, whose own scripts stay off. fn gets whether
    // one was found.
    void ClickElement(const QString& selector, const std::function<void(bool)>& fn) const;
    // Runs fn with the rendered page's plain text.
    void ToPlainText(const std::function<void(const QString&)>& fn) const;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    QString FHtml;
};
