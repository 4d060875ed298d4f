// "Emoticons": the pictures of the emoticons folder on one page; a click on
// one chooses it, Esc closes without a choice.
#pragma once
#include <QDialog>
#include <QStringList>

class QTextBrowser;
class TIniFile32;

class TFrmEmoticons : public QDialog {
    Q_OBJECT
public:
    // positions: where "EmoticonsWindow" is kept; none keeps no placement.
    explicit TFrmEmoticons(TIniFile32* positions, QWidget* parent = nullptr);
    ~TFrmEmoticons() override;

    // The pictures found (empty entries between folder groups) and the page.
    void LoadImages(const QString& folder, const QColor& background);
    // Modal; the chosen file, empty when none.
    QString ChooseImage();

    const QStringList& Images() const { return FImages; }
    QTextBrowser* Page = nullptr;

private:
    void Chosen(const QUrl& link);

    TIniFile32* FPositions;
    QStringList FImages;
    QString FChoice;
};
