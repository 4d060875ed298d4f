// The skin applied to common controls: tab pages, splitters, flat and
// shadowed buttons, header and gradient panels, trees and border shapes.
// Each sets only the control's own look (palette or its own selectors), so
// controls placed inside keep theirs.
#pragma once
#include "foundation/FtwColors.h"

class QAbstractButton;
class QAbstractItemView;
class QFrame;
class QTabBar;
class QTabWidget;
class QWidget;
class TSkin;

void SkinTabSheet(QWidget* sheet, const TSkin& skin);
// The tab bar and every page.
void SkinPageControl(QTabWidget* pages, const TSkin& skin);
// A tab strip of its own, as the page control's tab bar.
void SkinTabBar(QTabBar* tabs, const TSkin& skin);
// A splitter handle: the edge colour, with the snap button's dots and face.
void SkinSplitter(QWidget* handle, const TSkin& skin);
void SkinToolbarButton(QAbstractButton* button, const TSkin& skin);
void SkinPanelButton(QAbstractButton* button, const TSkin& skin);
// Flips a checkable button: released it turns transparent with text that
// reads on colour, pressed it shows its own face.
void ToggleSkinButton(QAbstractButton* button, TColor colour);
void SkinHeaderPanel(QWidget* panel, const TSkin& skin);
void SkinTree(QAbstractItemView* tree, const TSkin& skin);
void SkinGradientPanel(QWidget* panel, const TSkin& skin);
void SkinShapeBorder(QFrame* shape, const TSkin& skin);
void SkinShadowButton(QAbstractButton* button, const TSkin& skin);

// White on a dark colour, black otherwise.
TColor ContrastingText(TColor colour);
