/*
 * Shows the panel texts as a row of labels, one per panel of the model. Update hands each text to
 * the model, then copies the model's panels to the labels.
 */
#include "shell/forms/FStatusPanels.h"

#include <QHBoxLayout>
#include <QLabel>

TStatusPanelsBar::TStatusPanelsBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusPanels"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(6);
    for (int i = 0; i < TStatusPanels::Count; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(i == 0 ? 100 : 60);
        layout->addWidget(label, i == 0 ? 1 : 0);
        FLabels[size_t(i)] = label;
    }
}

void TStatusPanelsBar::Update(int kind, const QString& text)
{
    // The model decides where a text goes; when it reports no change, no label is touched.
    if (!FPanels.Update(kind, text))
        return;
    for (int i = 0; i < TStatusPanels::Count; ++i)
        FLabels[size_t(i)]->setText(FPanels.Panel(i));
}
