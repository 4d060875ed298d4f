// The font combo of the body and signature editors: while its list is open a
// small window beside it previews the highlighted font; fonts chosen move to
// the top of the list, above a double line.
#pragma once
#include <QColor>
#include <QComboBox>
#include <QPointer>
#include <functional>

class QLabel;

// The borderless preview window that stays on top; Panel1 fills it.
class TPForm : public QWidget {
    Q_OBJECT
public:
    explicit TPForm(QWidget* owner);
    QLabel* Panel1 = nullptr;
};

class TWPopOutFntCBox : public QComboBox {
    Q_OBJECT
public:
    explicit TWPopOutFntCBox(QWidget* parent = nullptr);
    ~TWPopOutFntCBox() override;

    QString PreviewText;                 // empty: "AaBbYyZz"
    QColor FontColor = Qt::black;
    QColor PanelColor = Qt::white;
    int PopUpWidth = 300;
    int PopUpHeight = 75;
    bool MoveUsedToTop = true;
    QPointer<QWidget> AttachedEdit;      // its selected text is the preview text
    std::function<void()> OnClick;       // a font was chosen

    QString FontName() const { return FFontName; }
    // The name, the entry of that name (or none) and the preview's font.
    void SetFontName(const QString& name);
    // Fills the list with the screen fonts.
    void FillFonts();
    // The editors' look: a 200 x 45 silver preview, used fonts stay in place,
    // 16 rows.
    void UseEditorLook();

    TPForm* Preview() const { return FPreview; }
    bool Dropping() const { return FDropping; }
    int MostRecentIndex() const { return FMostRecentIndex; }

    void showPopup() override;
    void hidePopup() override;

private:
    void ShowPreviewFont(int index);
    void ClosedList();
    void SelectionChanged(int index);
    void Click();

    TPForm* FPreview = nullptr;
    QString FFontName = QStringLiteral("MS Sans Serif");
    bool FDropping = false;
    bool FClosing = false;
    int FMostRecentIndex = -1;
};
