// SPDX-License-Identifier: GPL-3.0-or-later
// The scrolling content of the preset browser's grid: it holds the preset
// tiles, their delete buttons and name labels, placed by the browser, on
// black. It has no state of its own.
#pragma once

#include <QWidget>

class PresetCategoryListDocView : public QWidget {
    Q_OBJECT

  public:
    explicit PresetCategoryListDocView(QWidget* parent = nullptr);
};
