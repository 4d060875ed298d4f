// The HTML view of the small pop-up windows. It shows what the program
// generated and nothing else: no script, nothing from the network, no file
// from disk; pictures only from the program's resources ("res:" names).
// A click never navigates: the link goes to OnHotSpotClick.
#pragma once
#include <QTextBrowser>
#include <functional>

class THtmlPopupView : public QTextBrowser {
    Q_OBJECT
public:
    explicit THtmlPopupView(QWidget* parent = nullptr);

    std::function<void(const QString& link)> OnHotSpotClick;
    std::function<void(const QString& link)> OnRightClick;
    // Files of this folder (and below) may be shown and linked, nothing else on disk.
    QString AllowedFolder;

    void LoadLines(const QStringList& lines);
    // Height of the laid-out document at the view's width.
    int DocumentHeight() const;
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QVariant LoadAllowedFile(const QUrl& name) const;
};

// What a link clicked in a pop-up does: "mailto:" starts a message through
// newMessageTo; everything else goes to the program's link handling, which
// runs this run's own links and opens only web and news addresses outside
// (handleLink stands in for it when given).
void PopupLinkClick(const QString& link, const std::function<void(const QString&)>& newMessageTo,
                    const std::function<bool(const QString&)>& handleLink = {});
